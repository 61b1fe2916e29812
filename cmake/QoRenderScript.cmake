# For the test scripts that render through the test hosts: QO_WORK made and
# run(), which stops the script with the command's errors when it fails.
file(MAKE_DIRECTORY ${QO_WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${errors}")
  endif()
endfunction()
