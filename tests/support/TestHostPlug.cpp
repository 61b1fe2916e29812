/*
 * Implements the host side of PlugBase for tests. The parameter, preset, resize, context-menu and
 * MIDI notifications each append a HostCall to mCalls through RecordCall, while the transport
 * queries answer from the mTransport record a test fills in beforehand. The constructor builds a
 * latency delay line and connects all input and output channels. When mCheckLock is set, each
 * recorded call also notes whether the instance lock was held at that moment.
 */
#include "tests/support/TestHostPlug.h"

#include "core/LatencyDelayLine.h"

#include <thread>

TestHostPlug::TestHostPlug(int32_t nParams, const char* channelIOString, int32_t nPresets, const char* pluginName,
                           const char* productTitle, const char* makerName, int32_t version, int32_t pluginCode,
                           int32_t makerCode, int32_t latencyFrames, bool wantsMidi, bool doesStateChunks,
                           bool isInstrument, int32_t apiId)
    : PlugBase(nParams, channelIOString, nPresets, pluginName, productTitle, makerName, version, pluginCode, makerCode,
               latencyFrames, wantsMidi, doesStateChunks, isInstrument, apiId)
{
  const int32_t nInputs = mInputChannels.GetSize();
  const int32_t nOutputs = mOutputChannels.GetSize();
  // The latency line is only created when there is at least one input; a layout with zero inputs
  // gets none.
  if (nInputs > 0) mLatencyDelay = new LatencyDelayLine(nInputs, nOutputs, mLatencyFrames);
  SetInputConnections(0, nInputs, true);
  SetOutputConnections(0, nOutputs, true);
}

void TestHostPlug::RecordCall(HostCallKind kind, int32_t index, int32_t extra, double value)
{
  // The lock probe runs only when mCheckLock is set, because each probe starts and joins a thread.
  mCalls.push_back({kind, index, extra, value, mCheckLock && LockHeld()});
}

bool TestHostPlug::LockHeld()
{
  bool taken = false;
  // Trying from a separate thread makes a hold by the calling thread count as held, whatever the
  // lock allows its own holder.
  std::thread probe([&] {
    taken = mPlugLock.TryEnter();
    // A successful try is undone at once, so the probe leaves the lock as it found it.
    if (taken) mPlugLock.Leave();
  });
  probe.join();
  return !taken;
}

void TestHostPlug::BeginInformHostOfParamChange(int32_t paramIdx)
{
  RecordCall(HostCallKind::BeginInform, paramIdx);
}

void TestHostPlug::InformHostOfParamChange(int32_t paramIdx, double normalized)
{
  RecordCall(HostCallKind::Inform, paramIdx, 0, normalized);
}

void TestHostPlug::EndInformHostOfParamChange(int32_t paramIdx)
{
  RecordCall(HostCallKind::EndInform, paramIdx);
}

void TestHostPlug::InformHostOfPresetChange()
{
  // A preset change names no parameter, so -1 goes in the index.
  RecordCall(HostCallKind::PresetChange, -1);
}

int32_t TestHostPlug::HostSamplePosition()
{
  // The sample position is narrowed to 32 bits here, while HostTransport hands over the full
  // record.
  return static_cast<int32_t>(mTransport.mSamplePosition);
}

double TestHostPlug::HostTempo()
{
  return mTransport.mBeatsPerMinute;
}

void TestHostPlug::HostTimeSignature(int32_t* numerator, int32_t* denominator)
{
  *numerator = mTransport.mTimeSigNumerator;
  *denominator = mTransport.mTimeSigDenominator;
}

void TestHostPlug::HostTransport(TransportInfo* info)
{
  *info = mTransport;
}

void TestHostPlug::ResizeEditor(int32_t width, int32_t height)
{
  RecordCall(HostCallKind::ResizeEditor, width, height);
}

void TestHostPlug::ShowHostContextMenu(int32_t paramIdx, int32_t x, int32_t y)
{
  RecordCall(HostCallKind::ContextMenu, paramIdx, x, y);
}

bool TestHostPlug::SendMidiToHost(const MidiMessage* message)
{
  // The message is copied before the call is recorded, and the answer is whatever the test put in
  // mSendMidiResult, so a failed send can be played.
  mSentMidi.push_back(*message);
  RecordCall(HostCallKind::MidiSent, message->mStatusByte);
  return mSendMidiResult;
}
