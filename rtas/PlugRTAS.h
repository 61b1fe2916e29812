#pragma once

#include "core/PlugBase.h"

#include <cstdint>

class PlugProcess;

// What the library knows of an instance when it is made; nothing of it is used.
struct PlugInstanceInfo
{};

// The host interface of the RTAS module. The library's objects stay apart
// from it: the process object owns the effect and drives it through this class.
class PlugRTAS : public PlugBase
{
public:
  PlugRTAS(PlugInstanceInfo instanceInfo, int32_t nParams, const char* channelIOString, int32_t nPresets,
           const char* pluginName, const char* productTitle, const char* makerName, int32_t version, int32_t pluginCode,
           int32_t makerCode, int32_t latencyFrames, bool wantsMidi, bool doesStateChunks, bool isInstrument,
           int32_t sideChainChannels = 0);
  ~PlugRTAS() override;

  void BeginInformHostOfParamChange(int32_t paramIdx) override;
  // Sends the parameter's current value; normalized is not used.
  void InformHostOfParamChange(int32_t paramIdx, double normalized) override;
  void EndInformHostOfParamChange(int32_t paramIdx) override;
  void InformHostOfPresetChange() override;
  int32_t HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int32_t* numerator, int32_t* denominator) override;
  void HostTransport(TransportInfo* info) override;
  int32_t CurrentHost() override;
  void ResizeEditor(int32_t width, int32_t height) override;
  bool SendMidiToHost(const MidiMessage*) override { return false; }
  void NoteStateChangeForHost() override;
  int32_t LatencyFrames() const { return mLatencyFrames; }

  void AttachProcess(PlugProcess* process);
  // Blocks longer than the scratch buffers are processed in sub-blocks; a
  // channel the host gives no buffer for is left unconnected.
  void ProcessAudio(float** inputs, float** outputs, int32_t nFrames);
  void ProcessAudioBypassed(float** inputs, float** outputs, int32_t nFrames);
  void SetNumConnections(int32_t inputs, int32_t outputs);
  void SetSideChainConnected(bool connected);
  // A host change of a control: its value into the parameter of the control.
  void SetParameterFromHost(int32_t controlIndex);

protected:
  bool mHasSideChain;
  // Changed by the library on the render thread between blocks.
  bool mSideChainConnected = false;
  PlugProcess* mProcess = nullptr;

private:
  template <bool kBypassed>
  void RenderSubBlocks(float** inputs, float** outputs, int32_t nFrames);
  // The control value of parameter p's current value; false without a control.
  bool ControlValueOfParam(int32_t paramIdx, int32_t* controlValue);

  int32_t mConnectedInputs = 0;
  int32_t mConnectedOutputs = 0;
  // The host's channel pointers advanced to the sub-block being processed.
  CoreTypedBuf<float*> mSubBlockInputs;
  CoreTypedBuf<float*> mSubBlockOutputs;
};
