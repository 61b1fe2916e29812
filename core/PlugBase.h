#pragma once

#include "core/ChannelRecords.h"
#include "core/ChunkBuffer.h"
#include "core/HostId.h"
#include "core/IParam.h"
#include "core/MidiMessage.h"
#include "core/PresetSlot.h"
#include "core/RelaxedAtomic.h"
#include "platform/containers/CoreHeapBuf.h"
#include "platform/containers/CoreMutex.h"
#include "platform/containers/CorePtrList.h"
#include "platform/containers/CoreString.h"

#include <cstdint>

class IGraphics;
class LatencyDelayLine;

// The host interface of a build.
enum PluginApi : int32_t
{
  ApiVST2 = 0,
  ApiVST3 = 1,
  ApiAU = 2,
  ApiRTAS = 3,
  ApiAAX = 4,
  ApiStandalone = 5,
};

// Tempo, position and time signature as the host reports them.
struct TransportInfo
{
  double mBeatsPerMinute = 0.0;
  double mSamplePosition = 0.0;
  double mQuarterNotePos = 0.0;
  double mBarStartPos = 0.0;
  double mLoopStartPos = 0.0;
  double mLoopEndPos = 0.0;
  int32_t mTimeSigNumerator = 0;
  int32_t mTimeSigDenominator = 0;
  bool mIsPlaying = false;
  bool mIsLooping = false;
};

// Room for the plug-in, product and maker names, each with its end.
constexpr int kPlugNameSize = 128;
// Room for a version text, at most "v65535.255.255".
constexpr int kVersionTextSize = 16;

// Packed versions: major in bits 16-31, minor in 8-15, revision in 0-7.
int32_t SplitVersion(int32_t version, int32_t* major, int32_t* minor, int32_t* revision);
int32_t VersionToDecimal(int32_t version);
void FormatVersion(int32_t version, char* text);

// The plug-in object every host interface class derives from.
class PlugBase
{
public:
  PlugBase(int32_t nParams, const char* channelIOString, int32_t nPresets, const char* pluginName,
           const char* productTitle, const char* makerName, int32_t version, int32_t pluginCode, int32_t makerCode,
           int32_t latencyFrames, bool wantsMidi, bool doesStateChunks, bool isInstrument, int32_t apiId);
  PlugBase(const PlugBase&) = delete;
  PlugBase& operator=(const PlugBase&) = delete;

  // Hooks, in slot order. "Lock" defaults take the instance lock and release
  // it at once, waiting for a block or state transfer on another thread.
  virtual ~PlugBase();
  virtual void ResetProcessing();
  virtual void ParamChanged(int32_t paramIdx, bool fromStateRestore);
  virtual void ProcessBlockDouble(double** inputs, double** outputs, int32_t nFrames);
  virtual void ProcessBlockFloat(float** inputs, float** outputs, int32_t nFrames);
  virtual void EditorOpened() {}
  virtual void EditorClosed() {}
  virtual void SpareHook1() {}
  virtual void ActiveStateChanged(bool active);
  virtual void ReceiveMidi(const MidiMessage* message);
  virtual void SpareHook2() {}
  virtual bool SpareTextQuery(int32_t index, char* text);
  // Appends the state to chunk (the parameter values by default).
  virtual bool WriteState(ChunkBuffer* chunk);
  // Reads a state at startPos; returns the position after it or -1.
  virtual int32_t ReadState(const ChunkBuffer* chunk, int32_t startPos);
  // Whether the parameters equal the stored values that start firstValue
  // values into data, which holds dataSize bytes; data too short for them
  // (or a negative size) does not match.
  virtual bool StateMatches(const uint8_t* data, int64_t dataSize, int32_t firstValue);
  // Whether dataSize bytes hold every parameter's value after firstValue values.
  bool HoldsState(int64_t dataSize, int32_t firstValue) const;
  virtual void EditorResizeDone() {}
  virtual bool SpareFlag1() { return false; }
  virtual void HostSetupDone() {}
  virtual void ShowHostContextMenu(int32_t /*paramIdx*/, int32_t /*x*/, int32_t /*y*/) {}
  virtual void SetParameterFromGUI(int32_t paramIdx, double normalized);
  virtual void BeginInformHostOfParamChange(int32_t paramIdx) = 0;
  virtual void InformHostOfParamChange(int32_t paramIdx, double normalized) = 0;
  virtual void EndInformHostOfParamChange(int32_t paramIdx) = 0;
  virtual void InformHostOfPresetChange() = 0;
  virtual bool IsOfflineRendering() { return false; }
  virtual int32_t HostSamplePosition() = 0;
  virtual double HostTempo() = 0;
  virtual void HostTimeSignature(int32_t* numerator, int32_t* denominator) = 0;
  virtual void HostTransport(TransportInfo* info) = 0;
  virtual int32_t CurrentHost();
  virtual int32_t CurrentApi();
  virtual void ResizeEditor(int32_t width, int32_t height) = 0;
  virtual void SpareHook3() {}
  virtual void AttachEditor(IGraphics* graphics);
  virtual void SetLatencySamples(int32_t frames);
  virtual bool SendMidiToHost(const MidiMessage* message) = 0;
  virtual bool SpareFlag2() { return false; }
  virtual void RefreshParamControls();
  virtual void NoteStateChangeForHost() {}
  virtual void PresetApplied() {}
  virtual void SetMaxBlockSize(int32_t frames);

  // Channel configuration and connections.
  bool LegalIO(int32_t nIn, int32_t nOut);
  void SetInputConnections(int32_t first, int32_t count, bool connected);
  void SetOutputConnections(int32_t first, int32_t count, bool connected);
  // Connects the first inputs and outputs and disconnects the rest.
  void ConnectFirstChannels(int32_t inputs, int32_t outputs);
  void ConnectFirstInputs(int32_t inputs);
  bool InputConnected(int32_t idx) const;
  bool OutputConnected(int32_t idx) const;
  void ResetExtraChannelConnections();
  void SetInputChannelName(int32_t idx, const char* name);
  void SetOutputChannelName(int32_t idx, const char* name);
  void SetInputBusName(int32_t idx, const char* name);
  void SetOutputBusName(int32_t idx, const char* name);

  // Host, host interface and versions.
  void SetHost(const char* hostName, int32_t hostVersion);
  int32_t HostVersion(bool decimal);
  void FormatHostVersion(char* text);
  int32_t PluginVersion(bool decimal) const;
  void FormatPluginVersion(char* text) const;
  const char* ApiName();
  static const char* ArchitectureName();

  // Parameters, editor and processing set-up.
  IParam* Param(int32_t idx) const { return mParamList.Get(idx); }
  int32_t ParamCount() const { return mParamList.GetSize(); }
  int32_t PresetCount() const { return mPresetSlots.GetSize(); }
  int32_t CurrentPresetIndex() const { return mCurrentPreset; }
  double SampleRate() const { return mSampleRateHz; }
  int32_t BlockSize() const { return mMaxBlockFrames; }
  IGraphics* Editor() const { return mEditorGraphics; }
  bool BypassActive() const { return mBypassed; }
  void StoreSampleRate(double rate) { mSampleRateHz = rate; }
  double BeatLengthInSamples();
  void NotifyAllParamsChanged(bool fromStateRestore = false);
  void InformHostOfAllParams();
  bool SendMidiList(const MidiMessage* messages, int32_t count);

  // Parameter state: every parameter's plain value as a little-endian
  // float64, in index order.
  bool SerializeParamValues(ChunkBuffer* chunk);
  int32_t UnserializeParams(const ChunkBuffer* chunk, int32_t startPos);

  // Preset slots. Operations that change slots hold the instance lock; making
  // a preset takes the first free slot and does nothing when none is free.
  void AddCurrentStatePresets(const char* name, int32_t count);
  void MakePresetFromBlob(const char* name, const char* base64Text, int32_t chunkSize);
  void AddPresetFromChunk(const char* name, const ChunkBuffer* chunk);
  // One value per parameter: int for boolean, integer and list parameters,
  // double for the others.
  void AddPresetFromValues(const char* name, ...);
  // nPairs pairs of an int parameter index and its value (typed as above;
  // an index outside the list takes a double and is ignored).
  void MakePresetFromNamedParams(const char* name, int32_t nPairs, ...);
  void FillUnusedPresets();
  void RemoveUnusedPresets();
  bool ApplyPreset(int32_t idx);
  bool ApplyPresetByName(const char* name);
  const char* PresetName(int32_t idx) const;
  void ModifyCurrentPreset(const char* name);

  // The whole preset list, and source text that rebuilds presets.
  bool SerializePresets(ChunkBuffer* chunk);
  int32_t UnserializePresets(const ChunkBuffer* chunk, int32_t startPos);
  void WriteNamedParamsSource(const char* path, const char** paramIdNames);
  void WriteCurrentPresetBlobSource(const char* path);
  void WriteAllPresetBlobsSource(const char* path);

  // Program and bank files (big-endian records). A refused file changes nothing.
  bool SaveProgramFile(const CoreString* path);
  bool LoadProgramFile(const CoreString* path);
  bool SaveBankFile(const CoreString* path);
  bool LoadBankFile(const CoreString* path);

  // Binding host buffers and processing a block; every block is cut to
  // mMaxBlockFrames frames.
  void BindInputBuffers(int32_t first, int32_t count, double** buffers, int32_t nFrames);
  void BindInputBuffers(int32_t first, int32_t count, float** buffers, int32_t nFrames);
  void BindOutputBuffers(int32_t first, int32_t count, double** buffers);
  void BindOutputBuffers(int32_t first, int32_t count, float** buffers);
  void ProcessBoundBuffers(double tag, int32_t nFrames);
  void ProcessBoundBuffers(float tag, int32_t nFrames);
  void PassThroughBoundBuffers(double tag, int32_t nFrames);
  void PassThroughBoundBuffers(float tag, int32_t nFrames);
  void ProcessBoundBuffersAccumulating(float tag, int32_t nFrames);
  void ClearScratchBuffers();

protected:
  CorePtrList<ChannelIOPair> mChannelIOPairs;
  CoreMutex mPlugLock;
  char mPluginName[kPlugNameSize];
  char mProductTitle[kPlugNameSize];
  char mMakerName[kPlugNameSize];
  int32_t mPluginCode;
  int32_t mMakerCode;
  int32_t mPluginVersion;
  int32_t mApiId;
  int32_t mHostId = HostNotDetected;
  int32_t mHostVersionCode = 0;
  bool mDoesStateChunks;
  bool mIsInstrument;
  bool mWantsMidi;
  // Set by the audio thread, read by the host's user-interface thread.
  RelaxedAtomic<bool> mBypassed{false};
  // Set by the audio thread (the host's preset parameter), read by the preset menu.
  RelaxedAtomic<int32_t> mCurrentPreset{0};
  double mSampleRateHz = 44100.0;
  int32_t mMaxBlockFrames = 0;
  int32_t mLatencyFrames;
  int32_t mTailFrames = 0;
  LatencyDelayLine* mLatencyDelay = nullptr;
  CorePtrList<const char> mParamGroupNames;
  IGraphics* mEditorGraphics = nullptr;
  CorePtrList<IParam> mParamList;
  CorePtrList<PresetSlot> mPresetSlots;
  CoreTypedBuf<double*> mInputPointers;
  CoreTypedBuf<double*> mOutputPointers;
  CorePtrList<InputChannel> mInputChannels;
  CorePtrList<OutputChannel> mOutputChannels;
  CorePtrList<CoreString> mInputBusNames;
  CorePtrList<CoreString> mOutputBusNames;

  // The images of program and bank files, as the file operations write and read them.
  bool WriteProgramImage(ChunkBuffer* image);
  bool ReadProgramImage(const ChunkBuffer* image);
  bool WriteBankImage(ChunkBuffer* image);
  bool ReadBankImage(const ChunkBuffer* image);

private:
  // The first free slot, now in use under name with an empty state; null when none is free.
  PresetSlot* TakeFreeSlot(const char* name);
  // Reads a state at pos; when it does not read whole, the parameters take back
  // their values and the result is false.
  bool ReadStateOrRestore(const ChunkBuffer* chunk, int32_t pos);
  // One normalised value per parameter, in index order.
  void SetNormalizedValues(const double* normalized);
  void ParseChannelIOString(const char* channelIOString, int32_t* maxInputs, int32_t* maxOutputs);
  int32_t BlockFrames(int32_t nFrames) const;
  void ConvertOutputsToHost(int32_t nFrames, bool accumulate);
};
