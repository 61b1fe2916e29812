/*
 * Keeps bypassed audio in step with the reported latency. SetDelay sizes one flat buffer holding a
 * ring of delayFrames samples per input channel. ProcessBlock swaps each incoming sample with the
 * one stored delayFrames frames earlier, and every channel shares one write position.
 */
#include "core/LatencyDelayLine.h"

#include <cstring>

LatencyDelayLine::LatencyDelayLine(int32_t inputCount, int32_t outputCount, int32_t delayFrames)
    : mInputCount(inputCount > 0 ? inputCount : 0), mOutputCount(outputCount > 0 ? outputCount : 0)
{
  SetDelay(delayFrames);
}

void LatencyDelayLine::SetDelay(int32_t delayFrames)
{
  if (delayFrames < 0) delayFrames = 0;
  const int64_t count = static_cast<int64_t>(delayFrames) * mInputCount;
  mWritePos = 0;
  mDelayFrames = 0;
  // If the size would pass the int range or the resize fails, the delay stays 0, and ProcessBlock
  // then writes nothing.
  if (count > INT32_MAX || !mSamples.Resize(static_cast<int>(count))) return;
  if (count > 0) std::memset(mSamples.Get(), 0, sizeof(double) * static_cast<size_t>(count));
  mDelayFrames = static_cast<unsigned long>(delayFrames);
}

void LatencyDelayLine::ProcessBlock(double** inputs, double** outputs, int32_t nFrames)
{
  if (mDelayFrames == 0) return;
  const int32_t channels = mInputCount < mOutputCount ? mInputCount : mOutputCount;
  double* ring = mSamples.Get();
  for (int32_t i = 0; i < nFrames; ++i)
  {
    for (int32_t j = 0; j < channels; ++j)
    {
      // Channel j's ring starts at j times the delay; with a delay of 3, channel 1 uses entries 3
      // to 5.
      double& stored = ring[j * mDelayFrames + mWritePos];
      const double in = inputs[j][i];  // read first: the output may be the same buffer
      outputs[j][i] = stored;
      stored = in;
    }
    mWritePos = (mWritePos + 1) % mDelayFrames;
  }
}
