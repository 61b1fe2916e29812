#include "effect/DelayFrames.h"

void ProcessDelayFramesSse2(DelayWork& work)
{
  RunDelayFrames<Dsp::Sse2Lanes>(work);
}

bool ProcessorHasAvx()
{
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx");
#else
  return false;  // 32-bit builds keep to SSE2
#endif
}
