#pragma once
// The interfaces between a module and its host. The host implements the
// description interfaces (collection, effect, component, property map), the
// controller, the automation delegate, the transport and its MIDI node, and
// the view container; the module implements the effect parameters and the GUI.
// Texts cross as NUL-terminated UTF-8; an object a call returns stays owned by
// its maker.

#include "platform/aaxsdk/AAX.h"

class AAX_IEffectParameters;
class AAX_IEffectGUI;

// The procedures a module registers.
using AAX_ProcPtr = void (*)();
using AAX_CreateEffectParametersProc = AAX_IEffectParameters* (*)();
using AAX_CreateEffectGUIProc = AAX_IEffectGUI* (*)();
// Renders the instances whose records lie from first up to end; each record
// is a row of pointer-sized fields.
using AAX_RenderProc = void (*)(void* const* first, void* const* end);
using AAX_InitProc = AAX_Result (*)(const void* instance);
using AAX_BackgroundProc = AAX_Result (*)();

class AAX_IPropertyMap
{
public:
  virtual AAX_Result AddProperty(int32_t property, AAX_CPropertyValue value) = 0;

protected:
  ~AAX_IPropertyMap() = default;
};

class AAX_IComponentDescriptor
{
public:
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* name, uint32_t channelMask) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, uint32_t options) = 0;
  virtual AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* ids, uint32_t count) = 0;
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, int32_t stemFormat, const char* name) = 0;
  // A new property map, owned by this descriptor; null when none can be made.
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  virtual AAX_Result AddProcessProc_Native(AAX_RenderProc render, AAX_IPropertyMap* properties, AAX_InitProc init,
                                           AAX_BackgroundProc background) = 0;

protected:
  ~AAX_IComponentDescriptor() = default;
};

class AAX_IEffectDescriptor
{
public:
  // A new component descriptor, owned by this descriptor; null when none can be made.
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t category) = 0;
  virtual AAX_Result AddProcPtr(AAX_ProcPtr proc, int32_t procId) = 0;

protected:
  ~AAX_IEffectDescriptor() = default;
};

class AAX_ICollection
{
public:
  // A new effect descriptor, owned by the collection; null when none can be made.
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;

protected:
  ~AAX_ICollection() = default;
};

// The host's side of one instance.
class AAX_IController
{
public:
  virtual AAX_Result GetSampleRate(float* rate) const = 0;
  virtual AAX_Result GetInputStemFormat(int32_t* format) const = 0;
  virtual AAX_Result GetOutputStemFormat(int32_t* format) const = 0;
  virtual AAX_Result SetSignalLatency(int32_t samples) = 0;

protected:
  ~AAX_IController() = default;
};

// Where the module's edits go: the host answers a set request by applying the
// value through AAX_IEffectParameters::ApplyHostParameterChange.
class AAX_IAutomationDelegate
{
public:
  virtual AAX_Result PostTouchRequest(const char* parameterId) = 0;
  virtual AAX_Result PostSetValueRequest(const char* parameterId, double normalized) = 0;
  virtual AAX_Result PostReleaseRequest(const char* parameterId) = 0;

protected:
  ~AAX_IAutomationDelegate() = default;
};

class AAX_ITransport
{
public:
  virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* location) const = 0;
  virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;
  virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
  // 960000 ticks make one quarter note.
  virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
  virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const = 0;

protected:
  ~AAX_ITransport() = default;
};
constexpr double AAX_kTicksPerQuarter = 960000.0;

// A MIDI node field of a render record points to one of these.
class AAX_IMIDINode
{
public:
  virtual AAX_ITransport* GetTransport() = 0;

protected:
  ~AAX_IMIDINode() = default;
};

// Modifier bits of parameter mouse-downs.
enum AAX_EModifiers : uint32_t
{
  AAX_eModifiers_Shift = 1,
  AAX_eModifiers_Control = 8,
  AAX_eModifiers_Option = 4,
  AAX_eModifiers_SecondaryButton = 16,
};

// The host's view that the module's editor opens in.
class AAX_IViewContainer
{
public:
  // The native window (an HWND on Windows); null when there is none.
  virtual void* GetPtr() = 0;
  virtual AAX_Result SetViewSize(const AAX_Point& size) = 0;
  virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
  // 0 when the host takes the mouse-down.
  virtual AAX_Result HandleParameterMouseDown(const char* parameterId, uint32_t modifiers) = 0;

protected:
  ~AAX_IViewContainer() = default;
};

// An instance, as its host drives it. Texts are copied into text of size
// characters (with the end), cut when longer.
class AAX_IEffectParameters
{
public:
  virtual ~AAX_IEffectParameters() = default;
  virtual AAX_Result Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation) = 0;

  virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
  virtual AAX_Result GetMasterBypassParameter(char* text, int32_t size) const = 0;
  virtual AAX_Result GetParameterIDFromIndex(int32_t index, char* text, int32_t size) const = 0;
  virtual AAX_Result GetParameterName(const char* id, char* text, int32_t size) const = 0;
  virtual AAX_Result GetParameterNumberOfSteps(const char* id, int32_t* steps) const = 0;
  virtual AAX_Result GetParameterType(const char* id, int32_t* type) const = 0;
  virtual AAX_Result GetParameterIsAutomatable(const char* id, bool* automatable) const = 0;
  virtual AAX_Result GetParameterNormalizedValue(const char* id, double* normalized) const = 0;
  virtual AAX_Result GetParameterDefaultNormalizedValue(const char* id, double* normalized) const = 0;
  virtual AAX_Result GetParameterStringFromValue(const char* id, double normalized, char* text, int32_t size) const = 0;
  // The host sets a parameter's normalised value.
  virtual AAX_Result ApplyHostParameterChange(const char* id, double normalized) = 0;
  virtual AAX_Result GetNumberOfChanges(int32_t* changes) const = 0;

  // Fills private-data field index of a new instance's render record.
  virtual AAX_Result InitPrivateDataField(AAX_CFieldIndex index, void* destination, uint32_t size) = 0;

  virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;
  virtual AAX_Result StateChunkId(int32_t index, AAX_CTypeID* id) = 0;
  // Bytes of data (without the header).
  virtual AAX_Result StateChunkSize(AAX_CTypeID id, int32_t* size) = 0;
  // chunk holds room for the size StateChunkSize gave.
  virtual AAX_Result WriteStateChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result ReadStateChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result CompareStateChunk(const AAX_SPlugInChunk* chunk, bool* equal) = 0;
};

// An instance's editor host, created apart from the instance and deleted before it.
class AAX_IEffectGUI
{
public:
  virtual ~AAX_IEffectGUI() = default;
  virtual AAX_Result Initialize(AAX_IEffectParameters* parameters) = 0;
  // Null takes the view away.
  virtual AAX_Result SetViewContainer(AAX_IViewContainer* container) = 0;
  virtual AAX_Result GetViewSize(AAX_Point* size) = 0;
};

// The module's exports, plain C functions under these names.
extern "C" {
using ACFRegisterPluginProc = AAX_Result (*)(AAX_ICollection* collection);
using ACFRegisterComponentProc = AAX_Result (*)(uint32_t index, void** component);
using ACFGetClassFactoryProc = AAX_Result (*)(const uint8_t* classId, void** factory);
using ACFCanUnloadNowProc = AAX_Result (*)();
using ACFStartupProc = AAX_Result (*)();
using ACFShutdownProc = AAX_Result (*)();
using ACFGetSDKVersionProc = AAX_Result (*)(uint64_t* version);
}
constexpr uint64_t AAX_kLayerVersion = 0x0001000000000000ull;
