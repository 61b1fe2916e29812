#pragma once
// qo-aax-host's side of the AAX interfaces: the loaded module, a collection
// that records the description, and an instance of a described component
// with its controller, automation, transport, render record and editor view.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hosts/shared/Binary.h"
#include "platform/aaxsdk/AAX_Interfaces.h"

namespace qoaax {

// A loaded module and its seven exports.
class AaxModule
{
public:
  // Loads a module file, or a bundle X.aaxplugin whose binary lies in
  // Contents/x64/X.aaxplugin (Windows) or Contents/<processor>-linux/X.so (Linux),
  // and calls ACFStartup. Null with a reason when a step fails.
  static std::unique_ptr<AaxModule> Load(const std::string& path, std::string& error);
  // The binary that Load loads for path.
  static std::string BinaryOf(const std::string& path);
  AaxModule(const AaxModule&) = delete;
  AaxModule& operator=(const AaxModule&) = delete;
  // Calls ACFShutdown and unloads the binary.
  ~AaxModule();

  const std::string& BinaryPath() const { return mBinary->Path(); }
  // The names of the seven exports that the binary lacks.
  std::vector<std::string> MissingExports() const;

  ACFRegisterPluginProc RegisterPlugin = nullptr;
  ACFRegisterComponentProc RegisterComponent = nullptr;
  ACFGetClassFactoryProc GetClassFactory = nullptr;
  ACFCanUnloadNowProc CanUnloadNow = nullptr;
  ACFStartupProc Startup = nullptr;
  ACFShutdownProc Shutdown = nullptr;
  ACFGetSDKVersionProc GetSDKVersion = nullptr;

private:
  AaxModule() = default;

  std::unique_ptr<qohost::Binary> mBinary;
  bool mStarted = false;
};

struct FieldRecord
{
  enum Kind
  {
    kAudioIn,
    kAudioOut,
    kBufferLength,
    kMidiNode,
    kPrivateData,
    kMeters,
  };
  explicit FieldRecord(Kind k = kAudioIn) : kind(k) {}
  Kind kind;
  int32_t size = 0;  // private data bytes, meter count
  int32_t nodeType = 0;
  std::string name;
  uint32_t mask = 0;
};

struct Property
{
  int32_t id;
  int32_t value;
};

class PropertyRecorder final : public AAX_IPropertyMap
{
public:
  AAX_Result AddProperty(int32_t property, AAX_CPropertyValue value) override;
  std::vector<Property> mProperties;
  // A property the module gives twice.
  bool mRepeated = false;
};

class ComponentRecorder final : public AAX_IComponentDescriptor
{
public:
  AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* name, uint32_t channelMask) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, uint32_t options) override;
  AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* ids, uint32_t count) override;
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, int32_t stemFormat, const char* name) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProc_Native(AAX_RenderProc render, AAX_IPropertyMap* properties, AAX_InitProc init,
                                   AAX_BackgroundProc background) override;

  // The value of a property of the process procedure; fallback when absent.
  int32_t PropertyValue(int32_t id, int32_t fallback) const;
  bool HasProperty(int32_t id) const;
  int32_t InputChannels() const { return AAX_StemChannelCount(PropertyValue(AAX_eProperty_InputStemFormat, 0)); }
  int32_t OutputChannels() const { return AAX_StemChannelCount(PropertyValue(AAX_eProperty_OutputStemFormat, 0)); }

  std::map<AAX_CFieldIndex, FieldRecord> mFields;
  std::vector<std::pair<int32_t, std::string>> mAuxStems;
  AAX_RenderProc mRender = nullptr;
  const PropertyRecorder* mProperties = nullptr;
  // Calls the host refused: a field given twice or out of range, a foreign property map.
  std::vector<std::string> mRefused;

private:
  AAX_Result AddField(AAX_CFieldIndex field, FieldRecord record);
  std::vector<std::unique_ptr<PropertyRecorder>> mMaps;
};

class EffectRecorder : public AAX_IEffectDescriptor
{
public:
  virtual ~EffectRecorder() = default;
  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddCategory(uint32_t category) override;
  AAX_Result AddProcPtr(AAX_ProcPtr proc, int32_t procId) override;

  std::vector<std::string> mNames;
  std::vector<uint32_t> mCategories;
  std::vector<const ComponentRecorder*> mComponents;
  std::map<int32_t, AAX_ProcPtr> mProcs;

private:
  std::vector<std::unique_ptr<ComponentRecorder>> mMade;
};

// Records a description. Calls named in failing answer kFailure instead.
class CollectionRecorder : public AAX_ICollection
{
public:
  static constexpr AAX_Result kFailure = -1;

  AAX_IEffectDescriptor* NewDescriptor() override;
  AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;

  // The descriptor of the effect added under id, null when none was.
  const EffectRecorder* Effect(const std::string& id) const;

  std::vector<std::pair<std::string, const EffectRecorder*>> mEffects;
  std::vector<std::string> mPackageNames;
  std::vector<std::string> mManufacturerNames;
  uint32_t mPackageVersion = 0;
  std::vector<std::string> mFailing;  // "NewDescriptor", "AddName", "AddCategory", ...

private:
  friend class EffectRecorder;
  bool Fails(const char* call) const;
  std::vector<std::unique_ptr<EffectRecorder>> mMade;
};

class HostController : public AAX_IController
{
public:
  AAX_Result GetSampleRate(float* rate) const override;
  AAX_Result GetInputStemFormat(int32_t* format) const override;
  AAX_Result GetOutputStemFormat(int32_t* format) const override;
  AAX_Result SetSignalLatency(int32_t samples) override;

  float mRate = 48000.0f;
  int32_t mInputFormat = AAX_eStemFormat_None;
  int32_t mOutputFormat = AAX_eStemFormat_None;
  int32_t mLatency = 0;
};

// The host's automation: every gesture is logged; set requests wait until
// the host applies them, as a host does after its own bookkeeping.
class HostAutomation : public AAX_IAutomationDelegate
{
public:
  struct Call
  {
    char kind;  // 't' touch, 's' set, 'r' release
    std::string id;
    double value;
  };

  AAX_Result PostTouchRequest(const char* parameterId) override;
  AAX_Result PostSetValueRequest(const char* parameterId, double normalized) override;
  AAX_Result PostReleaseRequest(const char* parameterId) override;

  std::vector<Call> TakeLog();
  // Applies the waiting set requests to parameters in order.
  void ApplyPending(AAX_IEffectParameters* parameters);

private:
  std::mutex mMutex;
  std::vector<Call> mLog;
  std::vector<std::pair<std::string, double>> mPending;
};

class HostTransport : public AAX_ITransport, public AAX_IMIDINode
{
public:
  AAX_Result GetCurrentNativeSampleLocation(int64_t* location) const override;
  AAX_Result GetCurrentTempo(double* bpm) const override;
  AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
  AAX_Result IsTransportPlaying(bool* playing) const override;
  AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
  AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const override;
  AAX_ITransport* GetTransport() override { return this; }

  int64_t mSampleLocation = 0;
  double mTempo = 120.0;
  int32_t mNumerator = 4;
  int32_t mDenominator = 4;
  bool mPlaying = false;
  int64_t mTicks = 0;
  bool mLooping = false;
  int64_t mLoopStart = 0;
  int64_t mLoopEnd = 0;
};

// The host's view: a native window, scripted modifier keys and answers to
// parameter mouse-downs, and a log of what the module asked of it.
class HostViewContainer final : public AAX_IViewContainer
{
public:
  void* GetPtr() override { return mWindow; }
  AAX_Result SetViewSize(const AAX_Point& size) override;
  AAX_Result GetModifiers(uint32_t* modifiers) override;
  AAX_Result HandleParameterMouseDown(const char* parameterId, uint32_t modifiers) override;

  void* mWindow = nullptr;
  uint32_t mModifiers = 0;
  AAX_Result mMouseDownAnswer = 1;  // 0 takes the press
  std::vector<std::pair<std::string, uint32_t>> mMouseDowns;
  std::vector<AAX_Point> mSizeRequests;
};

// One instance of a described component, rendered through its render record.
class HostInstance
{
public:
  // Creates the parameters object through procedure 0 and initialises it;
  // null with a reason when that fails.
  static std::unique_ptr<HostInstance> Create(const EffectRecorder& effect, const ComponentRecorder& component,
                                              float rate, std::string& error);
  HostInstance(const HostInstance&) = delete;
  HostInstance& operator=(const HostInstance&) = delete;
  ~HostInstance();

  AAX_IEffectParameters* Parameters() const { return mParameters; }
  const ComponentRecorder& Component() const { return mComponent; }
  HostController& Controller() { return mController; }
  HostAutomation& Automation() { return mAutomation; }
  HostTransport& Transport() { return mTransport; }

  int32_t InputChannels() const { return static_cast<int32_t>(mInputs.size()); }
  int32_t OutputChannels() const { return static_cast<int32_t>(mOutputs.size()); }
  // Buffers of frames samples each (grown on demand) that the next render reads and writes.
  float* Input(int32_t channel, int32_t frames);
  float* Output(int32_t channel, int32_t frames);
  // One render call of frames frames through the component's render procedure.
  void Render(int32_t frames);
  // The render record as the module sees it.
  void* const* Record() const { return mRecord.data(); }

  // Parameter identifiers in the order the instance lists them.
  std::vector<std::string> ParameterIds() const;
  double NormalizedValue(const std::string& id) const;

  // The chunk of index 0 as header and data; empty after a failure, with its result.
  std::vector<uint8_t> WriteChunk(AAX_Result& result);

  // Through procedure 1; null when the module has none or it fails.
  AAX_IEffectGUI* MakeGUI(AAX_Result& result);

private:
  HostInstance(const EffectRecorder& effect, const ComponentRecorder& component);
  bool BuildRecord(std::string& error);

  const EffectRecorder& mEffect;
  const ComponentRecorder& mComponent;
  AAX_IEffectParameters* mParameters = nullptr;
  HostController mController;
  HostAutomation mAutomation;
  HostTransport mTransport;
  std::vector<std::vector<float>> mInputs;
  std::vector<std::vector<float>> mOutputs;
  std::vector<float*> mInputPointers;
  std::vector<float*> mOutputPointers;
  std::vector<std::vector<uint8_t>> mPrivateBlocks;
  std::vector<float> mMeters;
  int32_t mBufferLength = 0;
  std::vector<void*> mRecord;
};

// A chunk record of data size bytes (header and data), its size and id set.
std::vector<uint8_t> MakeChunk(AAX_CTypeID id, const uint8_t* data, int32_t size);
const AAX_SPlugInChunk* AsChunk(const std::vector<uint8_t>& bytes);

// A four-character code as text, with any other value in hexadecimal.
std::string CodeText(uint32_t code);

}  // namespace qoaax
