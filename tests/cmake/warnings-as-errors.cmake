# Whether qo_warnings (cmake/QoFlags.cmake) makes warnings errors: by default
# everywhere but on Apple, where QO_WARNINGS_AS_ERRORS=ON asks for it. Each case
# configures a project of no language that takes the flags, for Linux or Darwin.
#   cmake -DQO_SOURCE=<source dir> -DQO_WORK=<folder> -P warnings-as-errors.cmake
file(REMOVE_RECURSE ${QO_WORK})
file(WRITE ${QO_WORK}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.24)
project(flags NONE)
include(${QO_SOURCE}/cmake/QoFlags.cmake)
get_target_property(options qo_warnings INTERFACE_COMPILE_OPTIONS)
message(STATUS \"qo_warnings: \${options}\")
")

# check(<case> <options> <system> [-D...]): configures and compares qo_warnings' options.
function(check case expected system)
  string(MAKE_C_IDENTIFIER "${case}" build)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${QO_WORK}/project -B ${QO_WORK}/${build} -DCMAKE_SYSTEM_NAME=${system} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output MATCHES "-- qo_warnings: ([^\n]*)\n")
    message(SEND_ERROR "${case}: the configure failed:\n${output}")
  elseif(NOT CMAKE_MATCH_1 STREQUAL expected)
    message(SEND_ERROR "${case}: qo_warnings has ${CMAKE_MATCH_1}, not ${expected}")
  else()
    message(STATUS "${case}: ${expected}")
  endif()
endfunction()

check("Linux by default" "-Wall;-Wextra;-Werror" Linux)
check("Apple by default" "-Wall;-Wextra" Darwin)
check("Apple on request" "-Wall;-Wextra;-Werror" Darwin -DQO_WARNINGS_AS_ERRORS=ON)
