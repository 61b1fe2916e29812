#pragma once

#include "core/PlugBase.h"

#include <vector>

enum class HostCallKind
{
  BeginInform,
  Inform,
  EndInform,
  PresetChange,
  ResizeEditor,
  MidiSent,
  ContextMenu,  // index: the parameter, extra: x, value: y
  // Recorded by test subclasses that watch the plug-in's own hooks.
  ParamChanged,
};

struct HostCall
{
  HostCallKind kind;
  int32_t index;  // parameter index, or the editor width
  int32_t extra;  // editor height
  double value;   // normalised value
  bool lockHeld;  // the instance lock was held (only when mCheckLock is set)
};

// A host interface without a host: implements PlugBase's pure operations,
// records what it is told and reports the transport that tests set. Like the
// real host interfaces it connects every channel and owns a latency line.
class TestHostPlug : public PlugBase
{
public:
  explicit TestHostPlug(int32_t nParams = 0, const char* channelIOString = "1-1 2-2", int32_t nPresets = 0,
                        const char* pluginName = "TestPlug", const char* productTitle = "Test Product",
                        const char* makerName = "Test Maker", int32_t version = 0x10300,
                        int32_t pluginCode = 0x54706c31, int32_t makerCode = 0x5473746d, int32_t latencyFrames = 0,
                        bool wantsMidi = false, bool doesStateChunks = false, bool isInstrument = false,
                        int32_t apiId = ApiVST3);

  void BeginInformHostOfParamChange(int32_t paramIdx) override;
  void InformHostOfParamChange(int32_t paramIdx, double normalized) override;
  void EndInformHostOfParamChange(int32_t paramIdx) override;
  void InformHostOfPresetChange() override;
  int32_t HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int32_t* numerator, int32_t* denominator) override;
  void HostTransport(TransportInfo* info) override;
  void ResizeEditor(int32_t width, int32_t height) override;
  void ShowHostContextMenu(int32_t paramIdx, int32_t x, int32_t y) override;
  bool SendMidiToHost(const MidiMessage* message) override;

  void RecordCall(HostCallKind kind, int32_t index, int32_t extra = 0, double value = 0.0);
  // True when another thread holds the instance lock (probed from a second thread).
  bool LockHeld();

  std::vector<HostCall> mCalls;
  std::vector<MidiMessage> mSentMidi;
  bool mSendMidiResult = true;
  bool mCheckLock = false;
  TransportInfo mTransport;

  using PlugBase::mApiId;
  using PlugBase::mBypassed;
  using PlugBase::mChannelIOPairs;
  using PlugBase::mCurrentPreset;
  using PlugBase::mDoesStateChunks;
  using PlugBase::mEditorGraphics;
  using PlugBase::mHostId;
  using PlugBase::mHostVersionCode;
  using PlugBase::mInputBusNames;
  using PlugBase::mInputChannels;
  using PlugBase::mInputPointers;
  using PlugBase::mLatencyDelay;
  using PlugBase::mLatencyFrames;
  using PlugBase::mMakerName;
  using PlugBase::mOutputBusNames;
  using PlugBase::mOutputChannels;
  using PlugBase::mOutputPointers;
  using PlugBase::mPluginName;
  using PlugBase::mPlugLock;
  using PlugBase::mPresetSlots;
  using PlugBase::mProductTitle;
  using PlugBase::mSampleRateHz;
  using PlugBase::ReadBankImage;
  using PlugBase::ReadProgramImage;
  using PlugBase::WriteBankImage;
  using PlugBase::WriteProgramImage;
};
