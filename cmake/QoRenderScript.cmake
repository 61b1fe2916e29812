# For the test scripts that render through the test hosts: QO_WORK made, run(),
# which stops the script with the command's errors when it fails, and the
# audio they render, ${in} (made with QO_PYTHON by QO_SOURCE's
# tests/support/make-input-wav.py).
file(MAKE_DIRECTORY ${QO_WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${errors}")
  endif()
endfunction()

set(in ${QO_WORK}/input.wav)
run(${QO_PYTHON} ${QO_SOURCE}/tests/support/make-input-wav.py ${in})
