# For the test scripts that render through the test hosts: QO_WORK made,
# QO_EMULATOR ("|"-separated on the command line) as a list, and run(), which
# stops the script with the command's errors when it fails.
file(MAKE_DIRECTORY ${QO_WORK})
string(REPLACE "|" ";" QO_EMULATOR "${QO_EMULATOR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${errors}")
  endif()
endfunction()
