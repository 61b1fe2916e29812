# The macOS bundle built on Linux: Debian's clang 16 and lld 16 against an Apple
# SDK folder, named by QO_MACOS_SDK (a cache entry or the environment; on a Mac,
# what `xcrun --show-sdk-path` names). The project's Apple branch does the rest.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(llvm /usr/lib/llvm-16/bin)

# Set once by the top-level configure; try_compile projects get it passed on.
if(NOT CMAKE_OSX_SYSROOT)
  if(NOT QO_MACOS_SDK)
    set(QO_MACOS_SDK "$ENV{QO_MACOS_SDK}")
  endif()
  if(NOT QO_MACOS_SDK OR NOT IS_DIRECTORY "${QO_MACOS_SDK}/System/Library/Frameworks")
    message(FATAL_ERROR "QO_MACOS_SDK must name an Apple SDK folder (on a Mac: xcrun --show-sdk-path), not '${QO_MACOS_SDK}'")
  endif()
  get_filename_component(QO_MACOS_SDK "${QO_MACOS_SDK}" ABSOLUTE)
  set(QO_MACOS_SDK "${QO_MACOS_SDK}" CACHE PATH "The Apple SDK folder the bundle is built against" FORCE)
  execute_process(
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/../../tools/macos-sdk-links.py ${QO_MACOS_SDK} ${CMAKE_BINARY_DIR}/macos-sdk-links
    OUTPUT_VARIABLE sysroot OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE links_result)
  if(NOT links_result EQUAL 0)
    message(FATAL_ERROR "reading the SDK folder ${QO_MACOS_SDK} failed")
  endif()
  set(CMAKE_OSX_SYSROOT "${sysroot}" CACHE PATH "The SDK as the compiler reads it" FORCE)
endif()

foreach(lang C CXX OBJC OBJCXX ASM)
  set(CMAKE_${lang}_COMPILER_TARGET x86_64-apple-macos)
endforeach()
set(CMAKE_C_COMPILER ${llvm}/clang)
set(CMAKE_OBJC_COMPILER ${llvm}/clang)
set(CMAKE_ASM_COMPILER ${llvm}/clang)
set(CMAKE_CXX_COMPILER ${llvm}/clang++)
set(CMAKE_OBJCXX_COMPILER ${llvm}/clang++)
set(CMAKE_INSTALL_NAME_TOOL ${llvm}/llvm-install-name-tool)
set(CMAKE_LIPO ${llvm}/llvm-lipo)

# clang joins the slices of a universal compile or link with a program named
# lipo, which it looks for in its -B folder.
set(tools ${CMAKE_CURRENT_LIST_DIR}/macos-bin)
# The SDK's libc++ headers, even where Debian's are installed.
set(cxx_headers "-stdlib++-isystem ${CMAKE_OSX_SYSROOT}/usr/include/c++/v1")
foreach(lang C OBJC ASM)
  set(CMAKE_${lang}_FLAGS_INIT "-B${tools}/")
endforeach()
foreach(lang CXX OBJCXX)
  set(CMAKE_${lang}_FLAGS_INIT "-B${tools}/ ${cxx_headers}")
endforeach()
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld")
endforeach()

# Universal objects go into universal archives, as Apple's libtool makes them.
foreach(lang C CXX OBJC OBJCXX ASM)
  set(CMAKE_${lang}_CREATE_STATIC_LIBRARY "${llvm}/llvm-libtool-darwin -static -no_warning_for_no_symbols -o <TARGET> <OBJECTS>")
endforeach()

# Libraries and headers from the SDK and the roots the project adds, never Linux's.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_OSX_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
