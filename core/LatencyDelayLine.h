#pragma once

#include "platform/containers/CoreHeapBuf.h"

#include <cstdint>

// Delays bypassed audio by the reported latency: one ring of float64 samples
// per input channel.
class LatencyDelayLine
{
public:
  LatencyDelayLine(int32_t inputCount, int32_t outputCount, int32_t delayFrames);

  // Restarts the line with silence; a negative delay counts as 0.
  void SetDelay(int32_t delayFrames);
  // Writes the channels below both counts; inputs and outputs may be the same buffers.
  void ProcessBlock(double** inputs, double** outputs, int32_t nFrames);

  int32_t InputCount() const { return mInputCount; }
  int32_t OutputCount() const { return mOutputCount; }

private:
  CoreTypedBuf<double> mSamples;
  unsigned long mWritePos = 0;
  int32_t mInputCount;
  int32_t mOutputCount;
  unsigned long mDelayFrames = 0;
};
