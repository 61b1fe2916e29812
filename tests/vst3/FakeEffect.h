#pragma once
// A small effect over PlugVST3 that records what the host interface tells it.

#include "core/MidiMessage.h"
#include "vst3/PlugVST3.h"

#include <vector>

// Parameters of the fake effect by index; kHidden is never defined, so it has no type.
enum FakeParam : int32_t
{
  kGain = 0,  // double, -24 to 12 dB, default 0, shape 1
  kTime,      // double, 10 to 5000 ms, default 500, shape 2, group "Delay"
  kMode,      // enum of 4 with texts for 0, 1 and 3, default 1, group "Delay"
  kHidden,    // no type
  kTone,      // bool, group "Tone", not automatable
  kFakeParamCount
};

struct FakeOptions
{
  int32_t paramCount = kFakeParamCount;  // further parameters are plain doubles 0..1
  const char* channelIO = "1-1 2-2";
  int32_t presets = 3;
  int32_t latency = 0;
  bool midi = false;
  bool instrument = false;
  int32_t sideChain = 0;
};

class FakeEffect : public PlugVST3
{
public:
  explicit FakeEffect(const FakeOptions& options = FakeOptions());

  void ResetProcessing() override;
  void ParamChanged(int32_t paramIdx, bool fromStateRestore) override;
  // Each output is its input times the gain in dB, plus 1000 times the output index.
  void ProcessBlockDouble(double** inputs, double** outputs, int32_t nFrames) override;
  void ReceiveMidi(const MidiMessage* message) override { mMidi.push_back(*message); }
  void HostSetupDone() override { ++mHostSetups; }
  void EditorResizeDone() override { ++mResizesDone; }
  void EditorOpened() override { ++mEditorOpens; }
  void EditorClosed() override { ++mEditorCloses; }
  void ActiveStateChanged(bool active) override { mActive.push_back(active); }

  struct Change
  {
    int32_t idx;
    bool fromRestore;
    double plain;
  };
  std::vector<Change> mChanges;
  std::vector<int32_t> mBlocks;  // frames of each processed block
  std::vector<MidiMessage> mMidi;
  std::vector<bool> mActive;
  int32_t mResets = 0;
  int32_t mHostSetups = 0;
  int32_t mResizesDone = 0;
  int32_t mEditorOpens = 0;
  int32_t mEditorCloses = 0;
  TransportInfo mLastTransport;

  using PlugBase::mBypassed;
  using PlugBase::mEditorGraphics;
  using PlugBase::mHostId;
  using PlugBase::mInputChannels;
  using PlugBase::mInputPointers;
  using PlugBase::mLatencyFrames;
  using PlugBase::mMaxBlockFrames;
  using PlugBase::mOutputChannels;
  using PlugBase::mOutputPointers;
  using PlugBase::mParamGroupNames;
  using PlugBase::mPlugLock;
  using PlugBase::mSampleRateHz;
  using PlugVST3::mSideChainChannels;
  using PlugVST3::mViews;
  using SingleComponentEffect::mAudioInputs;
  using SingleComponentEffect::mAudioOutputs;
  using SingleComponentEffect::mEventInputs;
};
