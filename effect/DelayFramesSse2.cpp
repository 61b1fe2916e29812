/*
 * Runs the delay frame loop with the Dsp::Sse2Lanes instantiation of RunDelayFrames.
 */
#include "effect/DelayFrames.h"

void ProcessDelayFramesSse2(DelayWork& work)
{
  RunDelayFrames<Dsp::Sse2Lanes>(work);
}
