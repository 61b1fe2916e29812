// Built for AVX on x86-64 and called only where ProcessorHasAvx(); nothing
// here may be shared with code that runs on any processor (see Lanes.h).
#include "effect/DelayFrames.h"

void ProcessDelayFramesAvx(DelayWork& work)
{
#ifdef __AVX__
  RunDelayFrames<Dsp::AvxLanes>(work);
#else
  ProcessDelayFramesTwoLanes(work);
#endif
}
