# For the test scripts that render through the test hosts: QO_WORK made, run(),
# which stops the script with the command's errors when it fails, render(),
# and the audio they render, ${in} (made with QO_PYTHON by QO_SOURCE's
# tests/support/make-input-wav.py). Every file a script reads is removed before
# the program that writes it runs, so that a program writing nothing cannot
# pass on an earlier run's file.
file(MAKE_DIRECTORY ${QO_WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${errors}")
  endif()
endfunction()

# ${in} through a test host (under QO_EMULATOR) and a module into out, with the
# host's render options after them.
function(render host module out)
  file(REMOVE ${out})
  run(${QO_EMULATOR} ${host} render ${module} ${in} ${out} ${ARGN})
  if(NOT EXISTS ${out})
    message(FATAL_ERROR "${host} wrote no ${out}")
  endif()
endfunction()

set(in ${QO_WORK}/input.wav)
file(REMOVE ${in})
run(${QO_PYTHON} ${QO_SOURCE}/tests/support/make-input-wav.py ${in})
