/*
 * Runs the stage bench in two SSE2 lanes.
 */
#include "bench/StageRunner.h"

bool RunStageSse2(Stage stage, DelayWork& work, int32_t repeats)
{
  return RunStageLanes<Dsp::Sse2Lanes>(stage, work, repeats);
}
