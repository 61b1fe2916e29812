/*
 * Runs the delay frame loop with Dsp::TwoLanes; the AVX entry falls back here without __AVX__.
 */
#include "effect/DelayFrames.h"

void ProcessDelayFramesTwoLanes(DelayWork& work)
{
  RunDelayFrames<Dsp::TwoLanes>(work);
}
