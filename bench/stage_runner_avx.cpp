// Built for AVX on x86-64, like effect/DelayFramesAvx.cpp.
#include "bench/StageRunner.h"

bool RunStageAvx(Stage stage, DelayWork& work, int32_t repeats)
{
#ifdef __AVX__
  return RunStageLanes<Dsp::AvxLanes>(stage, work, repeats);
#else
  return RunStageTwoLanes(stage, work, repeats);
#endif
}
