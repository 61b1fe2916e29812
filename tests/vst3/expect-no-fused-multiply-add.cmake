# Passes when an arm64 binary holds no fused multiply-add instruction, scalar
# (fmadd, fmsub, fnmadd, fnmsub) or vector (fmla, fmls): -ffp-contract=off held.
#   cmake -DQO_OBJDUMP=<objdump> -DQO_FILE=<file> -P expect-no-fused-multiply-add.cmake
execute_process(COMMAND ${QO_OBJDUMP} -d --no-show-raw-insn ${QO_FILE} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${QO_OBJDUMP} failed on ${QO_FILE}")
endif()
string(REGEX MATCHALL "\t(fn?m(add|sub)|fml[as])\t[^\n]*" fused "${listing}")
list(LENGTH fused count)
if(count GREATER 0)
  list(GET fused 0 first)
  message(FATAL_ERROR "${QO_FILE} holds ${count} fused multiply-adds, such as:${first}")
endif()
string(REGEX MATCHALL "\tfmul\t" products "${listing}")
list(LENGTH products count)
message(STATUS "${QO_FILE}: no fused multiply-add among its ${count} multiplications")
