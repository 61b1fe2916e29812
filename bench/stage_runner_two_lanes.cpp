/*
 * Runs the stage bench in the generic two-lane width.
 */
#include "bench/StageRunner.h"

bool RunStageTwoLanes(Stage stage, DelayWork& work, int32_t repeats)
{
  return RunStageLanes<Dsp::TwoLanes>(stage, work, repeats);
}
