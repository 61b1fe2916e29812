# Passes when a module's export table names each of some functions undecorated.
#   cmake -DQO_OBJDUMP=<objdump> -DQO_FILE=<module> -DQO_EXPORTS=<name>[;<name>...] -P expect-exports.cmake
execute_process(COMMAND ${QO_OBJDUMP} -p ${QO_FILE} OUTPUT_VARIABLE table RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${QO_OBJDUMP} -p ${QO_FILE} failed")
endif()
foreach(name IN LISTS QO_EXPORTS)
  if(NOT table MATCHES "\\[ *[0-9]+\\] ${name}\n")
    message(SEND_ERROR "${QO_FILE} does not export ${name}")
  endif()
endforeach()
