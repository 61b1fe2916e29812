# Compiler settings shared by every target of the project.
set(QO_SANITIZE "" CACHE STRING "Sanitizers for the Linux build (address,undefined or thread)")

# Audio results must not depend on contraction or fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(QO_SANITIZE)
  add_compile_options(-fsanitize=${QO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QO_SANITIZE})
endif()

# Our own code builds warning-free; third-party code does not link this.
add_library(qo_warnings INTERFACE)
target_compile_options(qo_warnings INTERFACE -Wall -Wextra -Werror)

if(WIN32)
  set(QO_TARGET_NAME win${CMAKE_SIZEOF_VOID_P}0)
  string(REPLACE "win80" "win64" QO_TARGET_NAME ${QO_TARGET_NAME})
  string(REPLACE "win40" "win32" QO_TARGET_NAME ${QO_TARGET_NAME})
else()
  set(QO_TARGET_NAME linux-x86_64)
endif()

# Compiles the given sources of the calling folder for AVX (without FMA) on
# x86-64; their callers choose them at run time with ProcessorHasAvx().
function(qo_avx_sources)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    set(avx_flags -mavx)
    if(WIN32)
      # The Windows x64 stack is only 16-byte aligned and GCC may spill
      # 32-byte registers with aligned moves; make every vector move unaligned.
      list(APPEND avx_flags -Wa,-muse-unaligned-vector-move)
    endif()
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${avx_flags}")
  endif()
endfunction()
