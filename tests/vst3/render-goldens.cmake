# The module's renders through qo-host against hashes of the x86 targets'
# renders: every processor must give the same file, bit for bit. Arguments:
# QO_PYTHON, QO_EMULATOR (a list, empty natively), QO_HOST, QO_VST3,
# QO_SOURCE, QO_WORK.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/QoRenderScript.cmake)

set(failed "")
# name, expected SHA-256 of the output file, then qo-host's render options.
function(expect_render name sha256)
  set(out ${QO_WORK}/${name}.wav)
  render(${QO_HOST} ${QO_VST3} ${out} ${ARGN})
  file(SHA256 ${out} actual)
  if(actual STREQUAL sha256)
    message(STATUS "${name}: the x86 render")
  else()
    message(STATUS "${name}: ${actual}, not the x86 render's ${sha256}")
    set(failed "${failed} ${name}" PARENT_SCOPE)
  endif()
endfunction()

# Programs 2 and 7 are vintage presets (program 0 is "Default").
expect_render(program-2-float32 ad3ef940ce29e911af9c5c3ac4dabc68989a81756d94cef83d8d6d6a28ab5f6f --float32 --preset 2)
expect_render(program-7-float64-44k dcb4115be162b2a56f6654777710027a1a9006b66b3790ab19404efecc27a2f3
  --float64 --preset 7 --rate 44100 --block 300)
# A random setting, as a host sends plain values.
expect_render(random-float32 f61858e331cbfc7c86d46cece8f22c501f59f81fe7a5ef17b005c5f2a18d6181 --float32 --block 128
  --param 0=731.5 --param 1=64.25 --param 3=93 --param 4=17 --param 6=0 --param 7=3 --param 8=3.7 --param 9=41
  --param 10=1 --param 11=-4.5 --param 12=63 --param 13=-37 --param 14=88 --param 15=12 --param 16=-71)
if(failed)
  message(FATAL_ERROR "renders that differ from the x86 renders:${failed}")
endif()
