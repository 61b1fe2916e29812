/*
 * Two adapters let the library's process objects drive the effect: PlugProcessRTAS for real-time
 * playback and PlugProcessAS for offline rendering. Each constructor attaches itself to the effect
 * that PlugProcess made. PlugProcessRTAS reads tempo, meter and position from the host's MIDI
 * client and forwards buffered MIDI. PlugProcessAS reports a fixed 120 BPM 4/4 transport and
 * builds channel pointer arrays from the library's connections. Both tell the effect its
 * connection counts before each block, then pick the bypassed or normal render path.
 */
#include "rtas/PlugProcessRTAS.h"

#include "core/MidiMessage.h"
#include "rtas/PlugRTAS.h"

#include <cstring>

using namespace rtas;

PlugProcessRTAS::PlugProcessRTAS(int32_t plugInId) : PlugProcess(plugInId)
{
  // Attaching here, not in PlugProcess's constructor, lets AttachProcess's BlockSize call reach
  // this class's override.
  if (mPlug) mPlug->AttachProcess(this);
}

int32_t PlugProcessRTAS::BlockSize()
{
  return MaximumRTBlock();
}

double PlugProcessRTAS::Tempo()
{
  return mMidiClient ? mMidiClient->Tempo() : 0.0;
}

void PlugProcessRTAS::TimeSignature(int32_t* numerator, int32_t* denominator)
{
  if (mMidiClient) mMidiClient->Meter(numerator, denominator);
}

int32_t PlugProcessRTAS::SamplePosition()
{
  // Only the low 32 bits of the 64-bit location are kept, so 0x100000010 reports as 16.
  return mMidiClient ? static_cast<int32_t>(mMidiClient->CurrentLocation() & 0xFFFFFFFF) : 0;
}

void PlugProcessRTAS::Transport(double* samplePosition, double* tempo, double* quarterNotePos, double* barStartPos,
                                int32_t* numerator, int32_t* denominator, double* loopStartPos, double* loopEndPos,
                                bool* playing, bool* looping)
{
  // Without a client every output is left as the caller set it.
  if (!mMidiClient) return;
  const int64_t current = mMidiClient->CurrentLocation();
  *samplePosition = static_cast<double>(current);
  *tempo = mMidiClient->Tempo();
  mMidiClient->Meter(numerator, denominator);
  *playing = mMidiClient->IsPlaying();
  // While stopped, the musical position comes from the stopped location rather than the current
  // one.
  const int64_t location = *playing ? current : mMidiClient->StoppedLocation();
  *quarterNotePos = static_cast<double>(mMidiClient->LocationToTicks(location)) / 960000.0;
  *barStartPos = 0.0;
  *looping = false;
  *loopStartPos = 0.0;
  *loopEndPos = 0.0;
}

void PlugProcessRTAS::RenderAudio(float** inputs, float** outputs, int32_t frames)
{
  if (!mPlug) return;
  // Connection counts are sent on every block, so a side-chain change between blocks applies to
  // the next one.
  mPlug->SetNumConnections(InputCount(), OutputCount());
  if (IsBypassed())
    mPlug->ProcessAudioBypassed(inputs, outputs, frames);
  else
    mPlug->ProcessAudio(inputs, outputs, frames);
}

int32_t PlugProcessRTAS::IsControlAutomatable(int32_t controlIndex, int16_t* result)
{
  if (AnyNull(result)) return kChunkRangeErr;
  // Parameter i is control i + 2, so control 2 maps to parameter 0.
  IParam* param = mPlug ? mPlug->Param(controlIndex - kFirstParamControl) : nullptr;
  *result = controlIndex == kMasterBypassControl || (param && param->mAutomatable) ? 1 : 0;
  return kNoErr;
}

int32_t PlugProcessRTAS::LatencySamples(int32_t* samples)
{
  if (AnyNull(samples)) return kChunkRangeErr;
  *samples = mPlug ? mPlug->LatencyFrames() : 0;
  return kNoErr;
}

void PlugProcessRTAS::DeliverMidi()
{
  if (!mMidiClient || !mPlug) return;
  int32_t count = 0;
  const uint8_t* records = mMidiClient->BufferedPackets(&count);
  // A null packet pointer skips the loop, whatever count says.
  for (int32_t i = 0; records && i < count; ++i)
  {
    // Each packet is kMidiPacketSize bytes. The sample offset is read from its first bytes, and
    // status and data sit at bytes 8 to 10.
    const uint8_t* record = records + i * kMidiPacketSize;
    MidiMessage message;
    message.mSampleOffset = ReadInt32(record);
    message.mStatusByte = record[8];
    message.mDataByte1 = record[9];
    message.mDataByte2 = record[10];
    mPlug->ReceiveMidi(&message);
  }
}

PlugProcessAS::PlugProcessAS(int32_t plugInId) : PlugProcess(plugInId)
{
  if (mPlug) mPlug->AttachProcess(this);
  // The trailing () zero-fills both arrays, so an unused channel starts as null.
  mInputs = new float*[kMaxChannels]();
  mOutputs = new float*[kMaxChannels]();
}

PlugProcessAS::~PlugProcessAS()
{
  delete[] mInputs;
  delete[] mOutputs;
}

void PlugProcessAS::TimeSignature(int32_t* numerator, int32_t* denominator)
{
  *numerator = 4;
  *denominator = 4;
}

void PlugProcessAS::Transport(double* samplePosition, double* tempo, double* quarterNotePos, double* barStartPos,
                              int32_t* numerator, int32_t* denominator, double* loopStartPos, double* loopEndPos,
                              bool* playing, bool* looping)
{
  *samplePosition = 0.0;
  *tempo = 120.0;
  *quarterNotePos = 0.0;
  *barStartPos = 0.0;
  *numerator = 4;
  *denominator = 4;
  *loopStartPos = 0.0;
  *loopEndPos = 0.0;
  *playing = false;
  *looping = false;
}

int32_t PlugProcessAS::RenderAudio(bool bypassed)
{
  AudioConnection* first = InputConnection(0);
  // Every channel is rendered with the length of input connection 0. With no input 0, zero frames
  // are rendered.
  const int32_t frames = first ? first->length : 0;
  // At most kMaxChannels (8) channels get pointers; wider outputs are ignored.
  const int32_t channels = OutputCount() < kMaxChannels ? OutputCount() : kMaxChannels;
  for (int32_t i = 0; i < channels; ++i)
  {
    // Both slots are reset first, so a channel with no output connection passes null pointers to
    // the effect.
    mInputs[i] = nullptr;
    mOutputs[i] = nullptr;
    AudioConnection* output = OutputConnection(i);
    if (!output) continue;
    mOutputs[i] = output->buffer;
    output->length = frames;
    if (AudioConnection* input = InputConnection(i))
    {
      mInputs[i] = input->buffer;
      // The input's length is set to 0 once its buffer has been taken.
      input->length = 0;
    }
  }
  // Without an effect, the outputs' lengths are still set and the frame count is still returned.
  if (!mPlug) return frames;
  mPlug->SetNumConnections(InputCount(), OutputCount());
  if (bypassed)
    mPlug->ProcessAudioBypassed(mInputs, mOutputs, frames);
  else
    mPlug->ProcessAudio(mInputs, mOutputs, frames);
  return frames;
}
