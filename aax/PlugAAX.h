#pragma once

#include "core/PlugBase.h"
#include "platform/aaxsdk/AAX_CEffectParameters.h"
#include "platform/containers/CorePtrList.h"
#include "platform/containers/CoreString.h"

#include <cstdint>

// The render record the host fills for one instance: field i is its i-th pointer.
struct AAXRenderRecord
{
  float** mAudioInputs;           // 0
  float** mAudioOutputs;          // 1
  void* mUnused2;                 // 2
  int32_t* mBufferLength;         // 3
  void* mUnused4;                 // 4
  void* mInputMidiNode;           // 5: 4 bytes of private data here
  void* mGlobalMidiNode;          // 6: 4 bytes of private data here
  AAX_IMIDINode* mTransportNode;  // 7
  void* mPrivateData;             // 8: holds the instance's AAX_CPlugParameters*
  void* mMeters;                  // 9: 4 bytes of private data here
};

enum AAXRenderField : AAX_CFieldIndex
{
  kAudioInputsField = 0,
  kAudioOutputsField = 1,
  kBufferLengthField = 3,
  kInputMidiField = 5,
  kGlobalMidiField = 6,
  kTransportField = 7,
  kPrivateDataField = 8,
  kMetersField = 9,
};
static_assert(sizeof(AAXRenderRecord) == 10 * sizeof(void*), "one pointer per field");

// The largest block a render call processes at once.
constexpr int32_t kAAXMaxBlockFrames = 1024;

struct AAXEffectSetup;
class AAX_CPlugEffectGUI;

// The framework's parameters object: the description and render procedures
// and the private-data field that leads a render record to its instance.
class AAX_CPlugParameters : public AAX_CEffectParameters
{
public:
  static AAX_Result DescribeComponent(AAX_IEffectDescriptor* effect, const AAXEffectSetup& setup);
  static void RenderCallback(void* const* first, void* const* end);

  // Field 8 takes this object's pointer; others are the base's.
  AAX_Result InitPrivateDataField(AAX_CFieldIndex index, void* destination, uint32_t size) override;
  virtual void ProcessAAXBlock(AAXRenderRecord*) {}
};

// Maps normalised values onto [min, max] with IParam's power law.
template <class T>
class AAX_CPlugTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
  AAX_CPlugTaperDelegate(T minValue, T maxValue, T shape)
      : mMinValue(minValue), mMaxValue(maxValue), mShapeExponent(shape)
  {}
  AAX_ITaperDelegate<T>* Duplicate() const override { return new AAX_CPlugTaperDelegate(*this); }
  T UpperBound() const override { return mMaxValue; }
  T LowerBound() const override { return mMinValue; }
  T Clamp(T value) const override;
  // x is clamped to [0, 1] first; not-a-number gives the minimum.
  T ToPlainValue(double x) const override;
  // Equal bounds give 0.
  double ToNormalizedValue(T value) const override;

  T mMinValue;
  T mMaxValue;
  T mShapeExponent;
};

// The empty instance information of the AAX constructor.
struct PlugInstanceInfo
{};

// The host interface of the AAX module.
class PlugAAX : public PlugBase, public AAX_CPlugParameters
{
public:
  PlugAAX(const PlugInstanceInfo& info, int32_t nParams, const char* channelIOString, int32_t nPresets,
          const char* pluginName, const char* productTitle, const char* makerName, int32_t version, int32_t pluginCode,
          int32_t makerCode, int32_t latencyFrames, bool wantsMidi, bool doesStateChunks, bool isInstrument);
  ~PlugAAX() override;

  // Core hooks.
  void BeginInformHostOfParamChange(int32_t paramIdx) override;
  void InformHostOfParamChange(int32_t paramIdx, double normalized) override;
  void EndInformHostOfParamChange(int32_t paramIdx) override;
  void InformHostOfPresetChange() override {}
  // Without a transport (before the first render call): position 0, tempo 0, 4/4, stopped.
  int32_t HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int32_t* numerator, int32_t* denominator) override;
  void HostTransport(TransportInfo* info) override;
  void ResizeEditor(int32_t width, int32_t height) override;
  void SetLatencySamples(int32_t frames) override;
  bool SendMidiToHost(const MidiMessage*) override { return false; }
  void NoteStateChangeForHost() override { ++mNumPlugInChanges; }

  // Parameters object.
  AAX_Result DeclareHostParameters() override;
  AAX_Result ApplyHostParameterChange(const char* id, double normalized) override;
  void ProcessAAXBlock(AAXRenderRecord* record) override;

  // The one chunk: the parameter state under the plug-in code.
  AAX_Result StateChunkId(int32_t index, AAX_CTypeID* id) override;
  AAX_Result StateChunkSize(AAX_CTypeID id, int32_t* size) override;
  AAX_Result WriteStateChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) override;
  // A data size below the state's refuses the chunk with nothing changed.
  AAX_Result ReadStateChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
  // A chunk too short for the state does not match.
  AAX_Result CompareStateChunk(const AAX_SPlugInChunk* chunk, bool* equal) override;

  // The host parameter identifier of a parameter; null outside the list or
  // before the host parameters exist.
  const char* HostParamId(int32_t paramIdx) const;

  // The GUI objects linked to this instance; each forgets it when it goes
  // first. False when the list cannot grow.
  bool LinkGUI(AAX_CPlugEffectGUI* gui);
  void UnlinkGUI(AAX_CPlugEffectGUI* gui);

protected:
  AAX_IParameter* mMasterBypass = nullptr;
  AAX_ITransport* mTransport = nullptr;
  CorePtrList<CoreString> mParamIds;

private:
  AAX_IParameter* MakeHostParameter(const IParam* param, const char* id) const;
  // One sub-block of at most kAAXMaxBlockFrames frames, from offset on.
  void ProcessSubBlock(const AAXRenderRecord* record, int32_t hostInputs, int32_t hostOutputs, int32_t offset,
                       int32_t frames, bool bypassed);

  // The host's buffers from a sub-block's offset on.
  CoreTypedBuf<float*> mSubBlockInputs;
  CoreTypedBuf<float*> mSubBlockOutputs;
  CorePtrList<AAX_CPlugEffectGUI> mGUIs;
};

// The instance factory of the AAX module, under a process-wide lock; null
// when the effect cannot be made. The module source defines MakePlug.
PlugAAX* CreatePlugInstance();
PlugAAX* MakePlug();
