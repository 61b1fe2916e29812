/*
 * Binds host channel buffers to the plugin's per-channel pointer slots, runs one block through
 * them and hands the results back. The bind methods give each connected channel in a range the
 * next host pointer. Unconnected channels and null host pointers leave the slot on the channel's
 * scratch buffer. For float hosts, inputs are widened into the double scratch buffers and outputs
 * are processed into scratch. ConvertOutputsToHost then narrows or adds them into the recorded
 * host float pointers. Frame counts are clamped to the size set by SetMaxBlockSize, so that call
 * must come before binding and processing.
 */
#include "core/ConsoleOutput.h"
#include "core/PlugBase.h"
#include "core/LatencyDelayLine.h"
#include "core/SampleConversion.h"

#include <cstring>

namespace {
// "attaching channel %d ..." without the formatting library: the line is
// printed for every channel of every 32-bit block.
void PrintAttaching(int32_t channel)
{
  const char head[] = "attaching channel ";
  // sizeof head counts the terminating zero, so the 16 extra bytes hold up to ten digits plus "
  // ..." and its zero with room to spare.
  char text[sizeof head + 16];
  std::memcpy(text, head, sizeof head - 1);
  char* at = text + sizeof head - 1;
  char digits[12];
  int32_t count = 0;
  // Digits are taken from the unsigned value; the do-while yields "0" for zero.
  uint32_t value = static_cast<uint32_t>(channel);
  do
  {
    // Digits come out lowest first, e.g. 42 gives '2' then '4', and are copied back in reverse
    // below.
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *at++ = digits[--count];
  // Five bytes: the four characters and the terminating zero.
  std::memcpy(at, " ...", 5);
  ConsolePrint(text);
}

// Zeroes channels first up to end; nothing happens when first >= end or nFrames <= 0.
template <class Sample>
void ZeroChannels(Sample** channels, int32_t first, int32_t end, int32_t nFrames)
{
  if (nFrames <= 0) return;
  for (int32_t i = first; i < end; ++i) std::memset(channels[i], 0, sizeof(Sample) * static_cast<size_t>(nFrames));
}

// Copies the shared channels and zeroes the outputs beyond the inputs. An
// output may be the same buffer as its input.
template <class Sample>
void CopyInputsToOutputs(Sample** inputs, Sample** outputs, int32_t nInputs, int32_t nOutputs, int32_t nFrames)
{
  if (nFrames <= 0) return;
  // With 2 inputs and 6 outputs, outputs 0-1 get copies and outputs 2-5 are zeroed.
  const int32_t shared = nInputs < nOutputs ? nInputs : nOutputs;
  for (int32_t i = 0; i < shared; ++i)
  {
    // In-place channels are skipped; memmove also allows partly overlapping buffers.
    if (outputs[i] != inputs[i]) std::memmove(outputs[i], inputs[i], sizeof(Sample) * static_cast<size_t>(nFrames));
  }
  ZeroChannels(outputs, shared, nOutputs, nFrames);
}

// A connected channel takes the next host pointer even when it is null, so
// that the channels after it keep theirs. A null one is unconnected for the
// block: an input reads silence from its scratch buffer, for the block's
// frames alone.
double* SilentScratch(InputChannel* channel, int32_t frames)
{
  double* scratch = channel->mScratchBuffer.Get();
  // frames comes through BlockFrames, so it never exceeds the size SetMaxBlockSize gave the
  // scratch buffer.
  if (frames > 0) std::memset(scratch, 0, sizeof(double) * static_cast<size_t>(frames));
  return scratch;
}

// The channels from first up to first + count that exist.
int32_t RangeStart(int32_t first)
{
  return first > 0 ? first : 0;
}

int32_t RangeEnd(int32_t first, int32_t count, int32_t records)
{
  // Summed in 64 bits so a large count cannot overflow; first 2, count 4, 5 records gives channels
  // 2 to 4.
  const int64_t end = static_cast<int64_t>(first) + count;
  return end < records ? static_cast<int32_t>(end) : records;
}
}  // namespace

// Clamps into 0..mMaxBlockFrames: with a maximum of 512, 1024 gives 512 and -3 gives 0.
int32_t PlugBase::BlockFrames(int32_t nFrames) const
{
  if (nFrames < 0) return 0;
  return nFrames < mMaxBlockFrames ? nFrames : mMaxBlockFrames;
}

void PlugBase::ProcessBlockDouble(double** inputs, double** outputs, int32_t nFrames)
{
  CopyInputsToOutputs(inputs, outputs, mInputChannels.GetSize(), mOutputChannels.GetSize(), nFrames);
}

void PlugBase::ProcessBlockFloat(float** inputs, float** outputs, int32_t nFrames)
{
  CopyInputsToOutputs(inputs, outputs, mInputChannels.GetSize(), mOutputChannels.GetSize(), nFrames);
}

// Every scratch buffer is resized and cleared, and unconnected slots are pointed at it again so no
// slot keeps a pointer from before the resize.
void PlugBase::SetMaxBlockSize(int32_t frames)
{
  if (frames < 0) frames = 0;
  // An unchanged size leaves buffers and their contents as they are.
  if (frames == mMaxBlockFrames) return;
  for (int32_t i = 0; i < mInputChannels.GetSize(); ++i)
  {
    InputChannel* channel = mInputChannels.Get(i);
    channel->mScratchBuffer.Resize(frames);
    ClearScratch(&channel->mScratchBuffer);
    if (!channel->mIsConnected) *channel->mSlot = channel->mScratchBuffer.Get();
  }
  for (int32_t i = 0; i < mOutputChannels.GetSize(); ++i)
  {
    OutputChannel* channel = mOutputChannels.Get(i);
    channel->mScratchBuffer.Resize(frames);
    ClearScratch(&channel->mScratchBuffer);
    if (!channel->mIsConnected) *channel->mSlot = channel->mScratchBuffer.Get();
  }
  mMaxBlockFrames = frames;
}

// Negative latencies become 0, and a zero latency makes PassThroughBoundBuffers copy straight
// through.
void PlugBase::SetLatencySamples(int32_t frames)
{
  mLatencyFrames = frames > 0 ? frames : 0;
  if (mLatencyDelay) mLatencyDelay->SetDelay(mLatencyFrames);
}

void PlugBase::ClearScratchBuffers()
{
  for (int32_t i = 0; i < mInputChannels.GetSize(); ++i) ClearScratch(&mInputChannels.Get(i)->mScratchBuffer);
  for (int32_t i = 0; i < mOutputChannels.GetSize(); ++i) ClearScratch(&mOutputChannels.Get(i)->mScratchBuffer);
}

// buffers holds one pointer per connected channel in the range: with channel 1 unconnected and
// buffers {a, b, c}, channels 0, 2 and 3 get a, b and c, and channel 1's slot is left as it was.
void PlugBase::BindInputBuffers(int32_t first, int32_t count, double** buffers, int32_t nFrames)
{
  const int32_t frames = BlockFrames(nFrames);
  const int32_t end = RangeEnd(first, count, mInputChannels.GetSize());
  for (int32_t i = RangeStart(first); i < end; ++i)
  {
    InputChannel* channel = mInputChannels.Get(i);
    if (!channel->mIsConnected) continue;
    double* host = *buffers++;
    *channel->mSlot = host ? host : SilentScratch(channel, frames);
  }
}

// Same pointer walk as the double version, but the slot always ends on the scratch buffer, filled
// with the widened host samples or with silence.
void PlugBase::BindInputBuffers(int32_t first, int32_t count, float** buffers, int32_t nFrames)
{
  const int32_t frames = BlockFrames(nFrames);
  const int32_t end = RangeEnd(first, count, mInputChannels.GetSize());
  for (int32_t i = RangeStart(first); i < end; ++i)
  {
    // Printed for every channel in the range, connected or not, and closed by the "done" line
    // below.
    PrintAttaching(i);
    InputChannel* channel = mInputChannels.Get(i);
    if (channel->mIsConnected)
    {
      const float* host = *buffers++;
      if (host)
      {
        WidenSamples(host, channel->mScratchBuffer.Get(), frames);
        *channel->mSlot = channel->mScratchBuffer.Get();
      }
      else
      {
        *channel->mSlot = SilentScratch(channel, frames);
      }
    }
    ConsolePrint("done\n");
  }
}

void PlugBase::BindOutputBuffers(int32_t first, int32_t count, double** buffers)
{
  const int32_t end = RangeEnd(first, count, mOutputChannels.GetSize());
  for (int32_t i = RangeStart(first); i < end; ++i)
  {
    OutputChannel* channel = mOutputChannels.Get(i);
    if (!channel->mIsConnected) continue;
    // An output without a host buffer is processed into its scratch buffer.
    double* host = *buffers++;
    *channel->mSlot = host ? host : channel->mScratchBuffer.Get();
  }
}

// Connected outputs always process into their double scratch; the host float pointer, null or not,
// is kept for ConvertOutputsToHost.
void PlugBase::BindOutputBuffers(int32_t first, int32_t count, float** buffers)
{
  const int32_t end = RangeEnd(first, count, mOutputChannels.GetSize());
  for (int32_t i = RangeStart(first); i < end; ++i)
  {
    OutputChannel* channel = mOutputChannels.Get(i);
    if (channel->mIsConnected)
    {
      *channel->mSlot = channel->mScratchBuffer.Get();
      channel->mHostFloatBuffer = *buffers++;
    }
  }
}

// Walks every output, not only a bound range, reading from each slot after processing.
void PlugBase::ConvertOutputsToHost(int32_t nFrames, bool accumulate)
{
  for (int32_t i = 0; i < mOutputChannels.GetSize(); ++i)
  {
    const OutputChannel* channel = mOutputChannels.Get(i);
    float* host = channel->mHostFloatBuffer;
    // An output the host gave a null pointer for stays in its scratch buffer.
    if (!channel->mIsConnected || !host) continue;
    const double* out = *channel->mSlot;
    // Accumulating adds the narrowed samples to what the host buffer already holds; otherwise they
    // replace it.
    if (accumulate)
    {
      for (int32_t s = 0; s < nFrames; ++s) host[s] += static_cast<float>(out[s]);
    }
    else
    {
      NarrowSamples(out, host, nFrames);
    }
  }
}

// The unnamed double only selects this overload; the block is clamped before processing.
void PlugBase::ProcessBoundBuffers(double, int32_t nFrames)
{
  ProcessBlockDouble(mInputPointers.Get(), mOutputPointers.Get(), BlockFrames(nFrames));
}

void PlugBase::ProcessBoundBuffers(float, int32_t nFrames)
{
  // Processing runs in double on the scratch buffers; the results are then narrowed into the
  // host's float buffers.
  ProcessBoundBuffers(0.0, nFrames);
  ConvertOutputsToHost(BlockFrames(nFrames), false);
}

void PlugBase::ProcessBoundBuffersAccumulating(float, int32_t nFrames)
{
  ProcessBoundBuffers(0.0, nFrames);
  ConvertOutputsToHost(BlockFrames(nFrames), true);
}

void PlugBase::PassThroughBoundBuffers(double, int32_t nFrames)
{
  const int32_t frames = BlockFrames(nFrames);
  double** inputs = mInputPointers.Get();
  double** outputs = mOutputPointers.Get();
  // With a latency and a delay line, the passed-through signal is delayed by mLatencyFrames
  // instead of copied.
  if (mLatencyFrames != 0 && mLatencyDelay)
  {
    mLatencyDelay->ProcessBlock(inputs, outputs, frames);
    // Outputs the delay line does not write get silence.
    const int32_t delayed = mLatencyDelay->InputCount() < mLatencyDelay->OutputCount() ? mLatencyDelay->InputCount()
                                                                                       : mLatencyDelay->OutputCount();
    ZeroChannels(outputs, delayed, mOutputChannels.GetSize(), frames);
  }
  else
  {
    // The qualified call runs this class's copy-through even where ProcessBlockDouble is replaced.
    PlugBase::ProcessBlockDouble(inputs, outputs, frames);
  }
}

void PlugBase::PassThroughBoundBuffers(float, int32_t nFrames)
{
  PassThroughBoundBuffers(0.0, nFrames);
  ConvertOutputsToHost(BlockFrames(nFrames), false);
}
