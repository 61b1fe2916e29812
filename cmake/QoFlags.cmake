# Compiler settings shared by every target of the project.
set(QO_SANITIZE "" CACHE STRING "Sanitizers for the Linux build (address,undefined or thread)")
option(QO_GNUSTEP "Build the macOS editor and bundle with GNUstep's AppKit" OFF)

# The macOS build: its pixel layout, text size and trace names.
if(APPLE OR QO_GNUSTEP)
  set(QO_MAC ON)
  add_compile_definitions(QO_MAC)
endif()

# Audio results must not depend on contraction or fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(QO_SANITIZE)
  add_compile_options(-fsanitize=${QO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QO_SANITIZE})
endif()

# Our own code builds warning-free; third-party code does not link this. A
# warning stops the build where CI builds with the same compilers; on a Mac a
# new SDK's deprecations would stop a user's first build, so there on request.
set(werror_default ON)
if(APPLE)
  set(werror_default OFF)
endif()
option(QO_WARNINGS_AS_ERRORS "Stop the build on a warning in our own code (-Werror)" ${werror_default})
add_library(qo_warnings INTERFACE)
target_compile_options(qo_warnings INTERFACE -Wall -Wextra)
if(QO_WARNINGS_AS_ERRORS)
  target_compile_options(qo_warnings INTERFACE -Werror)
endif()

# The folder of dist/ that a target's deliverables go to.
if(QO_GNUSTEP)
  set(QO_TARGET_NAME macos-gnustep)
elseif(APPLE)
  set(QO_TARGET_NAME macos)
elseif(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QO_TARGET_NAME win64)
elseif(WIN32)
  set(QO_TARGET_NAME win32)
else()
  set(QO_TARGET_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
# The folder of a Linux bundle's Contents that holds its binary, named after
# the processor (x86_64-linux, aarch64-linux); hosts look there.
set(QO_LINUX_BUNDLE_ARCH ${CMAKE_SYSTEM_PROCESSOR}-linux)

# Compiles the given sources of the calling folder for AVX (without FMA) on
# x86-64; their callers choose them at run time with ProcessorHasAvx().
function(qo_avx_sources)
  if(APPLE)
    # Whether one command compiles every slice (Ninja) or each architecture has
    # its own (Xcode), the flag reaches the x86_64 slice alone; an arm64 compile
    # leaves it unused, which must not fail the build.
    set_source_files_properties(${ARGN} PROPERTIES
      COMPILE_OPTIONS "-Xarch_x86_64;-mavx;-Wno-unused-command-line-argument")
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    set(avx_flags -mavx)
    if(WIN32)
      # The Windows x64 stack is only 16-byte aligned and GCC may spill
      # 32-byte registers with aligned moves; make every vector move unaligned.
      list(APPEND avx_flags -Wa,-muse-unaligned-vector-move)
    endif()
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${avx_flags}")
  endif()
endfunction()
