# The same WAV through the VST 3 module (float32) and the AAX module, with the
# default state and with a factory preset chosen by index: the outputs must be
# the same file. Arguments: QO_PYTHON, QO_EMULATOR (a list, empty natively),
# QO_HOST, QO_AAX_HOST, QO_VST3, QO_AAX, QO_SOURCE, QO_WORK.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/QoRenderScript.cmake)

function(expect_same a b what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ")
  endif()
  message(STATUS "${what}: the same")
endfunction()

# Factory preset 3 of the table is program 4 of the VST 3 module: program 0 is "Default".
set(preset ${QO_WORK}/preset.bin)
file(REMOVE ${preset})
run(${QO_PYTHON} ${QO_SOURCE}/tools/gen-factory-presets.py --state 3 ${preset})

render(${QO_HOST} ${QO_VST3} ${QO_WORK}/vst3-default.wav --float32)
# Blocks of 1500 frames: above the 1024 the AAX module processes at once.
render(${QO_AAX_HOST} ${QO_AAX} ${QO_WORK}/aax-default.wav --block 1500)
expect_same(${QO_WORK}/vst3-default.wav ${QO_WORK}/aax-default.wav "default state")

render(${QO_HOST} ${QO_VST3} ${QO_WORK}/vst3-preset.wav --float32 --preset 4)
render(${QO_AAX_HOST} ${QO_AAX} ${QO_WORK}/aax-preset.wav --chunk ${preset})
expect_same(${QO_WORK}/vst3-preset.wav ${QO_WORK}/aax-preset.wav "factory preset 3")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${QO_WORK}/vst3-default.wav ${QO_WORK}/vst3-preset.wav
  RESULT_VARIABLE differ)
if(differ EQUAL 0)
  message(FATAL_ERROR "the preset changed nothing")
endif()
