# Runs qo-host validate on a faulty module and passes only when it exits
# non-zero with a FAIL line for every expected check.
#   cmake -DQO_COMMAND=<command list> -DQO_EXPECT=<check names> -P expect-validate-failures.cmake
execute_process(COMMAND ${QO_COMMAND} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "qo-host validate passed a faulty module")
endif()
foreach(expected IN LISTS QO_EXPECT)
  string(FIND "${out}" "FAIL  ${expected}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "no FAIL line for: ${expected}")
  endif()
endforeach()
