# The Cocoa code with Apple's compiler and SDK: Objective-C++ with manual
# reference counting, as on GNUstep.
enable_language(OBJCXX)
set(CMAKE_OBJCXX_STANDARD 17)
set(CMAKE_OBJCXX_STANDARD_REQUIRED ON)
set(CMAKE_OBJCXX_EXTENSIONS OFF)
# The Cocoa classes keep their selectors with unnamed parts (createIPopupMenu::).
add_compile_options($<$<COMPILE_LANGUAGE:OBJCXX>:-Wno-missing-selector-name>)

# FreeType and libpng come from Homebrew (/opt/homebrew, /usr/local) or MacPorts
# (/opt/local), prefixes that CMake searches on macOS. Their static archives come
# first where they exist, so that the bundle needs none of those prefixes on the
# Macs it is installed on.
list(PREPEND CMAKE_FIND_LIBRARY_SUFFIXES .a)

# A static FreeType leaves the libraries it was built with (libpng, zlib, bzip2,
# brotli, as the case may be) to the link: pkg-config lists them. libm is part
# of libSystem, which every link has, and not every SDK carries its own stub.
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
set(linked ${FREETYPE_LIBRARIES} ${PNG_LIBRARIES})
if(FREETYPE_LIBRARY MATCHES "\\.a$")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QO_FREETYPE REQUIRED freetype2)
  foreach(name IN LISTS QO_FREETYPE_STATIC_LIBRARIES)
    if(NOT name MATCHES "^(freetype|m)$")
      find_library(QO_FREETYPE_NEEDS_${name} NAMES ${name} HINTS ${QO_FREETYPE_STATIC_LIBRARY_DIRS} REQUIRED)
      set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${QO_FREETYPE_NEEDS_${name}})
      list(APPEND linked ${QO_FREETYPE_NEEDS_${name}})
    endif()
  endforeach()
endif()

# The bundle's architectures, before any target takes them: a normal variable,
# so that the next configure tells the user's choice (cache or environment)
# from this default again.
include(QoAppleArchitectures)
list(REMOVE_DUPLICATES linked)
qo_apple_architectures(CMAKE_OSX_ARCHITECTURES NATIVE ${CMAKE_HOST_SYSTEM_PROCESSOR}
  ASKED ${CMAKE_OSX_ARCHITECTURES} LIBRARIES ${linked})
