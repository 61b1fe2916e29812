# The Cocoa code on GNUstep: Objective-C++ through g++, with manual reference
# counting (gcc's Objective-C has no ARC, blocks or literals).
# CMake would take any Objective-C++ compiler it finds first (clang++ where installed).
if(NOT CMAKE_OBJCXX_COMPILER)
  set(CMAKE_OBJCXX_COMPILER ${CMAKE_CXX_COMPILER})
endif()
enable_language(OBJCXX)

find_program(QO_GNUSTEP_CONFIG gnustep-config REQUIRED)
execute_process(COMMAND ${QO_GNUSTEP_CONFIG} --objc-flags OUTPUT_VARIABLE objc_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(objc_flags UNIX_COMMAND "${objc_flags}")

# gnustep-config's flags without its own warnings, optimisation, debugging and
# dependency files; its headers as system headers.
add_library(qo_gnustep INTERFACE)
foreach(flag IN LISTS objc_flags)
  if(flag MATCHES "^-I(/.+)$")
    if(IS_DIRECTORY ${CMAKE_MATCH_1})
      target_include_directories(qo_gnustep SYSTEM INTERFACE ${CMAKE_MATCH_1})
    endif()
  elseif(flag MATCHES "^-D(.+)$")
    target_compile_definitions(qo_gnustep INTERFACE ${CMAKE_MATCH_1})
  elseif(flag MATCHES "^-f(constant-string-class=.*|objc-exceptions|no-strict-aliasing)$")
    target_compile_options(qo_gnustep INTERFACE $<$<COMPILE_LANGUAGE:OBJCXX>:${flag}>)
  endif()
endforeach()
# CMake knows no language standards of g++'s Objective-C++: the C++ one of the tree.
target_compile_options(qo_gnustep INTERFACE $<$<COMPILE_LANGUAGE:OBJCXX>:-std=c++17>)

# Overrides of Cocoa's methods keep the argument names of their signatures
# even where they ignore them.
target_compile_options(qo_gnustep INTERFACE $<$<COMPILE_LANGUAGE:OBJCXX>:-Wno-unused-parameter>)

# The compiler driver finds its own Objective-C runtime.
find_package(Threads REQUIRED)
target_link_libraries(qo_gnustep INTERFACE gnustep-gui gnustep-base objc Threads::Threads)
