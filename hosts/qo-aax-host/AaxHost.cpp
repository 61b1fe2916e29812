/*
 * Loads an AAX module binary, resolves its seven ACF exports and starts it, then stands in for the
 * host around it. The recorder classes take the description calls a module makes (effects,
 * components, fields, property maps, procedures) and keep them for later checks, with named calls
 * made to fail on request. HostInstance turns one recorded effect and component into a running
 * instance: it makes the parameters object through the recorded create procedure, lays out a
 * render record from the component's fields and calls the render procedure on host-owned buffers.
 * The controller, automation, transport and view objects answer the module with scripted values
 * and log what it asks. HostInstance keeps references to the effect and component recorders, so
 * those must outlive it.
 */
#include "hosts/qo-aax-host/AaxHost.h"

#include <algorithm>
#include <cstring>

namespace qoaax {

namespace {

#if defined(_WIN32)
// On Windows the bundle binary lies in a fixed architecture folder with the bundle's own suffix;
// elsewhere both come from the shared host constants.
constexpr const char* kArchFolder = "x64";
constexpr const char* kBinarySuffix = ".aaxplugin";
#else
constexpr const char* kArchFolder = qohost::kLinuxArchFolder;
constexpr const char* kBinarySuffix = qohost::kLinuxBinarySuffix;
#endif

}  // namespace

std::string AaxModule::BinaryOf(const std::string& path)
{
  return qohost::BundleBinary(path, kArchFolder, kBinarySuffix);
}

std::unique_ptr<AaxModule> AaxModule::Load(const std::string& path, std::string& error)
{
  std::unique_ptr<AaxModule> module(new AaxModule);
  module->mBinary = qohost::Binary::Load(BinaryOf(path), error);
  // A null binary means Binary::Load has already written the reason into error.
  if (!module->mBinary) return nullptr;
  const qohost::Binary& binary = *module->mBinary;
  module->RegisterPlugin = binary.FunctionNamed<ACFRegisterPluginProc>("ACFRegisterPlugin");
  module->RegisterComponent = binary.FunctionNamed<ACFRegisterComponentProc>("ACFRegisterComponent");
  module->GetClassFactory = binary.FunctionNamed<ACFGetClassFactoryProc>("ACFGetClassFactory");
  module->CanUnloadNow = binary.FunctionNamed<ACFCanUnloadNowProc>("ACFCanUnloadNow");
  module->Startup = binary.FunctionNamed<ACFStartupProc>("ACFStartup");
  module->Shutdown = binary.FunctionNamed<ACFShutdownProc>("ACFShutdown");
  module->GetSDKVersion = binary.FunctionNamed<ACFGetSDKVersionProc>("ACFGetSDKVersion");
  // ACFRegisterPlugin is the only export required here; the other six may stay null and
  // MissingExports reports them.
  if (!module->RegisterPlugin)
  {
    error = "the module exports no ACFRegisterPlugin";
    return nullptr;
  }
  // Without an ACFStartup export the module is never marked started, so the destructor will not
  // call ACFShutdown either.
  if (module->Startup)
  {
    const AAX_Result started = module->Startup();
    if (started != AAX_SUCCESS)
    {
      error = "ACFStartup answered " + std::to_string(started);
      // Returning null destroys the module while mStarted is still false, so no ACFShutdown
      // follows a failed ACFStartup.
      return nullptr;
    }
    module->mStarted = true;
  }
  return module;
}

AaxModule::~AaxModule()
{
  // Shutdown runs only after a successful Startup and only if the module exports it.
  if (mStarted && Shutdown) Shutdown();
}

std::vector<std::string> AaxModule::MissingExports() const
{
  // mBinary is never null here, because Load returns only modules whose binary loaded.
  return mBinary->Missing({"ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                           "ACFStartup", "ACFShutdown", "ACFGetSDKVersion"});
}

AAX_Result PropertyRecorder::AddProperty(int32_t property, AAX_CPropertyValue value)
{
  for (const Property& p : mProperties)
  {
    // A repeated id is still appended and only flagged; PropertyValue and HasProperty later see
    // the first entry with that id.
    if (p.id == property) mRepeated = true;
  }
  mProperties.push_back({property, value});
  return AAX_SUCCESS;
}

AAX_Result ComponentRecorder::AddField(AAX_CFieldIndex field, FieldRecord record)
{
  // Valid indices run from 0 to AAX_kMaxRenderFields minus 1; a refused duplicate leaves the first
  // record in place and is noted in mRefused.
  if (field < 0 || field >= AAX_kMaxRenderFields || mFields.count(field))
  {
    mRefused.push_back("field " + std::to_string(field) + " given twice or out of range");
    return CollectionRecorder::kFailure;
  }
  mFields[field] = std::move(record);
  return AAX_SUCCESS;
}

AAX_Result ComponentRecorder::AddAudioIn(AAX_CFieldIndex field)
{
  return AddField(field, FieldRecord{FieldRecord::kAudioIn});
}

AAX_Result ComponentRecorder::AddAudioOut(AAX_CFieldIndex field)
{
  return AddField(field, FieldRecord{FieldRecord::kAudioOut});
}

AAX_Result ComponentRecorder::AddAudioBufferLength(AAX_CFieldIndex field)
{
  return AddField(field, FieldRecord{FieldRecord::kBufferLength});
}

AAX_Result ComponentRecorder::AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* name,
                                          uint32_t channelMask)
{
  FieldRecord record{FieldRecord::kMidiNode};
  record.nodeType = nodeType;
  record.name = name ? name : "";
  record.mask = channelMask;
  return AddField(field, record);
}

AAX_Result ComponentRecorder::AddPrivateData(AAX_CFieldIndex field, int32_t size, uint32_t)
{
  FieldRecord record{FieldRecord::kPrivateData};
  record.size = size;
  // A negative size is refused here, before AddField, so it leaves no entry in mRefused.
  if (size < 0) return CollectionRecorder::kFailure;
  return AddField(field, record);
}

AAX_Result ComponentRecorder::AddMeters(AAX_CFieldIndex field, const AAX_CTypeID*, uint32_t count)
{
  FieldRecord record{FieldRecord::kMeters};
  // The meter ids are not kept; only their count, which BuildRecord uses as the length of the
  // meter buffer.
  record.size = static_cast<int32_t>(count);
  return AddField(field, record);
}

AAX_Result ComponentRecorder::AddAuxOutputStem(AAX_CFieldIndex, int32_t stemFormat, const char* name)
{
  // The field index is ignored: aux stems are not entered in mFields and get no slot in the render
  // record.
  mAuxStems.emplace_back(stemFormat, name ? name : "");
  return AAX_SUCCESS;
}

AAX_IPropertyMap* ComponentRecorder::NewPropertyMap()
{
  // The component owns every map it makes, so the returned pointer stays valid as long as the
  // component recorder.
  mMaps.push_back(std::make_unique<PropertyRecorder>());
  return mMaps.back().get();
}

AAX_Result ComponentRecorder::AddProcessProc_Native(AAX_RenderProc render, AAX_IPropertyMap* properties, AAX_InitProc,
                                                    AAX_BackgroundProc)
{
  const PropertyRecorder* map = nullptr;
  // Only a map made by this component's NewPropertyMap is accepted; a second successful call
  // replaces both the render procedure and the map.
  for (const auto& made : mMaps)
  {
    if (made.get() == properties) map = made.get();
  }
  if (!render || !map)
  {
    mRefused.emplace_back("a process procedure without procedure or with a foreign property map");
    return CollectionRecorder::kFailure;
  }
  mRender = render;
  mProperties = map;
  return AAX_SUCCESS;
}

int32_t ComponentRecorder::PropertyValue(int32_t id, int32_t fallback) const
{
  if (!mProperties) return fallback;
  for (const Property& p : mProperties->mProperties)
  {
    // The first property with this id wins when the module gave it twice.
    if (p.id == id) return p.value;
  }
  return fallback;
}

bool ComponentRecorder::HasProperty(int32_t id) const
{
  if (!mProperties) return false;
  return std::any_of(mProperties->mProperties.begin(), mProperties->mProperties.end(),
                     [id](const Property& p) { return p.id == id; });
}

AAX_IComponentDescriptor* EffectRecorder::NewComponentDescriptor()
{
  // The effect owns its component descriptors; AddComponent accepts only these.
  mMade.push_back(std::make_unique<ComponentRecorder>());
  return mMade.back().get();
}

AAX_Result EffectRecorder::AddComponent(AAX_IComponentDescriptor* component)
{
  for (const auto& made : mMade)
  {
    // Adding the same component twice lists it twice in mComponents.
    if (made.get() == component)
    {
      mComponents.push_back(made.get());
      return AAX_SUCCESS;
    }
  }
  return CollectionRecorder::kFailure;
}

AAX_Result EffectRecorder::AddName(const char* name)
{
  mNames.emplace_back(name ? name : "");
  return AAX_SUCCESS;
}

AAX_Result EffectRecorder::AddCategory(uint32_t category)
{
  mCategories.push_back(category);
  return AAX_SUCCESS;
}

AAX_Result EffectRecorder::AddProcPtr(AAX_ProcPtr proc, int32_t procId)
{
  if (!proc) return CollectionRecorder::kFailure;
  // A later procedure with the same procId replaces the earlier one.
  mProcs[procId] = proc;
  return AAX_SUCCESS;
}

namespace {
// An effect descriptor whose calls fail as its collection says.
class FailingEffectRecorder : public EffectRecorder
{
public:
  // It keeps a reference to the collection, so names added to mFailing after the descriptor was
  // made still fail its later calls.
  explicit FailingEffectRecorder(const CollectionRecorder& collection) : mCollection(collection) {}
  AAX_Result AddName(const char* name) override
  {
    return Fails("AddName") ? CollectionRecorder::kFailure : EffectRecorder::AddName(name);
  }
  AAX_Result AddCategory(uint32_t category) override
  {
    return Fails("AddCategory") ? CollectionRecorder::kFailure : EffectRecorder::AddCategory(category);
  }
  AAX_Result AddProcPtr(AAX_ProcPtr proc, int32_t procId) override
  {
    return Fails("AddProcPtr") ? CollectionRecorder::kFailure : EffectRecorder::AddProcPtr(proc, procId);
  }
  AAX_IComponentDescriptor* NewComponentDescriptor() override
  {
    return Fails("NewComponentDescriptor") ? nullptr : EffectRecorder::NewComponentDescriptor();
  }

private:
  bool Fails(const char* call) const
  {
    return std::find(mCollection.mFailing.begin(), mCollection.mFailing.end(), call) != mCollection.mFailing.end();
  }
  const CollectionRecorder& mCollection;
};
}  // namespace

bool CollectionRecorder::Fails(const char* call) const
{
  return std::find(mFailing.begin(), mFailing.end(), call) != mFailing.end();
}

AAX_IEffectDescriptor* CollectionRecorder::NewDescriptor()
{
  // Every effect descriptor is made as a FailingEffectRecorder, so mFailing controls its calls as
  // well as the collection's own.
  if (Fails("NewDescriptor")) return nullptr;
  mMade.push_back(std::make_unique<FailingEffectRecorder>(*this));
  return mMade.back().get();
}

AAX_Result CollectionRecorder::AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor)
{
  // The failure check comes first, so a failing AddEffect records nothing even for a descriptor
  // made here.
  if (Fails("AddEffect")) return kFailure;
  for (const auto& made : mMade)
  {
    if (made.get() == descriptor)
    {
      // Duplicate effect ids are kept in order; Effect returns the first one added.
      mEffects.emplace_back(effectId ? effectId : "", made.get());
      return AAX_SUCCESS;
    }
  }
  return kFailure;
}

AAX_Result CollectionRecorder::AddPackageName(const char* name)
{
  mPackageNames.emplace_back(name ? name : "");
  return AAX_SUCCESS;
}

AAX_Result CollectionRecorder::SetManufacturerName(const char* name)
{
  mManufacturerNames.emplace_back(name ? name : "");
  return AAX_SUCCESS;
}

AAX_Result CollectionRecorder::SetPackageVersion(uint32_t version)
{
  mPackageVersion = version;
  return AAX_SUCCESS;
}

const EffectRecorder* CollectionRecorder::Effect(const std::string& id) const
{
  for (const auto& [effectId, effect] : mEffects)
  {
    if (effectId == id) return effect;
  }
  return nullptr;
}

AAX_Result HostController::GetSampleRate(float* rate) const
{
  *rate = mRate;
  return AAX_SUCCESS;
}

AAX_Result HostController::GetInputStemFormat(int32_t* format) const
{
  *format = mInputFormat;
  return AAX_SUCCESS;
}

AAX_Result HostController::GetOutputStemFormat(int32_t* format) const
{
  *format = mOutputFormat;
  return AAX_SUCCESS;
}

AAX_Result HostController::SetSignalLatency(int32_t samples)
{
  mLatency = samples;
  return AAX_SUCCESS;
}

AAX_Result HostAutomation::PostTouchRequest(const char* parameterId)
{
  std::lock_guard<std::mutex> lock(mMutex);
  // Touch and release requests are only logged; only set requests also wait in mPending.
  mLog.push_back({'t', parameterId ? parameterId : "", 0.0});
  return AAX_SUCCESS;
}

AAX_Result HostAutomation::PostSetValueRequest(const char* parameterId, double normalized)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mLog.push_back({'s', parameterId ? parameterId : "", normalized});
  // The set request is queued and not applied now; the parameters see it only when ApplyPending
  // runs.
  mPending.emplace_back(parameterId ? parameterId : "", normalized);
  return AAX_SUCCESS;
}

AAX_Result HostAutomation::PostReleaseRequest(const char* parameterId)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mLog.push_back({'r', parameterId ? parameterId : "", 0.0});
  return AAX_SUCCESS;
}

std::vector<HostAutomation::Call> HostAutomation::TakeLog()
{
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<Call> log;
  // Swapping under the lock hands the caller every call in order and leaves the log empty for the
  // next round.
  log.swap(mLog);
  return log;
}

void HostAutomation::ApplyPending(AAX_IEffectParameters* parameters)
{
  std::vector<std::pair<std::string, double>> pending;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The queue is taken under the lock and applied after it is released, so a set request posted
    // during ApplyHostParameterChange does not block on the mutex and waits for the next
    // ApplyPending.
    pending.swap(mPending);
  }
  for (const auto& [id, value] : pending) parameters->ApplyHostParameterChange(id.c_str(), value);
}

AAX_Result HostTransport::GetCurrentNativeSampleLocation(int64_t* location) const
{
  *location = mSampleLocation;
  return AAX_SUCCESS;
}

AAX_Result HostTransport::GetCurrentTempo(double* bpm) const
{
  *bpm = mTempo;
  return AAX_SUCCESS;
}

AAX_Result HostTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
  *numerator = mNumerator;
  *denominator = mDenominator;
  return AAX_SUCCESS;
}

AAX_Result HostTransport::IsTransportPlaying(bool* playing) const
{
  *playing = mPlaying;
  return AAX_SUCCESS;
}

AAX_Result HostTransport::GetCurrentTickPosition(int64_t* ticks) const
{
  *ticks = mTicks;
  return AAX_SUCCESS;
}

AAX_Result HostTransport::GetCurrentLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const
{
  *looping = mLooping;
  *startTicks = mLoopStart;
  *endTicks = mLoopEnd;
  return AAX_SUCCESS;
}

AAX_Result HostViewContainer::SetViewSize(const AAX_Point& size)
{
  // Size requests are only recorded; nothing is resized.
  mSizeRequests.push_back(size);
  return AAX_SUCCESS;
}

AAX_Result HostViewContainer::GetModifiers(uint32_t* modifiers)
{
  *modifiers = mModifiers;
  return AAX_SUCCESS;
}

AAX_Result HostViewContainer::HandleParameterMouseDown(const char* parameterId, uint32_t modifiers)
{
  mMouseDowns.emplace_back(parameterId ? parameterId : "", modifiers);
  // The answer is scripted through mMouseDownAnswer, whatever the parameter.
  return mMouseDownAnswer;
}

HostInstance::HostInstance(const EffectRecorder& effect, const ComponentRecorder& component)
    : mEffect(effect), mComponent(component)
{}

std::unique_ptr<HostInstance> HostInstance::Create(const EffectRecorder& effect, const ComponentRecorder& component,
                                                   float rate, std::string& error)
{
  const auto proc = effect.mProcs.find(AAX_eProcPtrID_Create_EffectParameters);
  // Without the create-parameters procedure there is no instance to build.
  if (proc == effect.mProcs.end())
  {
    error = "the effect registers no procedure 0";
    return nullptr;
  }
  std::unique_ptr<HostInstance> instance(new HostInstance(effect, component));
  // Rate and stem formats are set before Initialize so the module can read them from the
  // controller during it; a component lacking the stem properties gives AAX_eStemFormat_None.
  instance->mController.mRate = rate;
  instance->mController.mInputFormat = component.PropertyValue(AAX_eProperty_InputStemFormat, AAX_eStemFormat_None);
  instance->mController.mOutputFormat = component.PropertyValue(AAX_eProperty_OutputStemFormat, AAX_eStemFormat_None);
  instance->mParameters = reinterpret_cast<AAX_CreateEffectParametersProc>(proc->second)();
  if (!instance->mParameters)
  {
    error = "procedure 0 made no parameters object";
    return nullptr;
  }
  const AAX_Result initialized = instance->mParameters->Initialize(&instance->mController, &instance->mAutomation);
  // On failure the instance is destroyed, and its destructor deletes the parameters object already
  // made.
  if (initialized != AAX_SUCCESS)
  {
    error = "Initialize answered " + std::to_string(initialized);
    return nullptr;
  }
  if (!instance->BuildRecord(error)) return nullptr;
  return instance;
}

HostInstance::~HostInstance()
{
  // The instance owns the parameters object from the create procedure.
  delete mParameters;
}

bool HostInstance::BuildRecord(std::string& error)
{
  if (!mComponent.mRender)
  {
    error = "the component has no render procedure";
    return false;
  }
  // Channel counts come from the stem formats; a negative count is clamped to zero channels.
  mInputs.resize(static_cast<size_t>(std::max(0, mComponent.InputChannels())));
  mOutputs.resize(static_cast<size_t>(std::max(0, mComponent.OutputChannels())));
  mInputPointers.resize(mInputs.size());
  mOutputPointers.resize(mOutputs.size());
  AAX_CFieldIndex last = 0;
  for (const auto& [index, field] : mComponent.mFields) last = std::max(last, index);
  // The record has one slot per index up to the highest field, with gaps left null: fields 0, 2
  // and 5 give six slots, 1, 3 and 4 null. With no fields at all it is one null slot.
  mRecord.assign(static_cast<size_t>(last) + 1, nullptr);
  mPrivateBlocks.reserve(mComponent.mFields.size());
  for (const auto& [index, field] : mComponent.mFields)
  {
    void*& slot = mRecord[static_cast<size_t>(index)];
    switch (field.kind)
    {
      // Audio slots point at the pointer arrays, not the buffers; Render fills those arrays before
      // each call.
      case FieldRecord::kAudioIn: slot = mInputPointers.data(); break;
      case FieldRecord::kAudioOut: slot = mOutputPointers.data(); break;
      case FieldRecord::kBufferLength: slot = &mBufferLength; break;
      // The MIDI slot holds the transport seen through its AAX_IMIDINode base, whose GetTransport
      // leads back to the same object.
      case FieldRecord::kMidiNode: slot = static_cast<AAX_IMIDINode*>(&mTransport); break;
      case FieldRecord::kMeters:
        mMeters.resize(static_cast<size_t>(field.size));
        slot = mMeters.data();
        break;
      case FieldRecord::kPrivateData: {
        // The block is filled with a non-zero byte before InitPrivateDataField, so bytes the
        // module leaves unwritten are not zero.
        mPrivateBlocks.emplace_back(static_cast<size_t>(field.size), uint8_t{0xA5});
        slot = mPrivateBlocks.back().data();
        const AAX_Result result = mParameters->InitPrivateDataField(index, slot, static_cast<uint32_t>(field.size));
        if (result != AAX_SUCCESS)
        {
          error = "InitPrivateDataField(" + std::to_string(index) + ") answered " + std::to_string(result);
          return false;
        }
        break;
      }
    }
  }
  return true;
}

float* HostInstance::Input(int32_t channel, int32_t frames)
{
  // channel must lie below InputChannels(); buffers only grow, and growing may move them, so an
  // earlier pointer can go stale.
  std::vector<float>& buffer = mInputs[static_cast<size_t>(channel)];
  if (buffer.size() < static_cast<size_t>(frames)) buffer.resize(static_cast<size_t>(frames));
  return buffer.data();
}

float* HostInstance::Output(int32_t channel, int32_t frames)
{
  std::vector<float>& buffer = mOutputs[static_cast<size_t>(channel)];
  if (buffer.size() < static_cast<size_t>(frames)) buffer.resize(static_cast<size_t>(frames));
  return buffer.data();
}

void HostInstance::Render(int32_t frames)
{
  // At least one frame of room keeps every buffer non-empty: Render(0) still gives one-float
  // buffers while the module is told a length of 0.
  const int32_t room = std::max(frames, 1);
  // Pointers are refreshed on every render because Input and Output may have moved a buffer while
  // growing it.
  for (int32_t c = 0; c < InputChannels(); ++c) mInputPointers[static_cast<size_t>(c)] = Input(c, room);
  for (int32_t c = 0; c < OutputChannels(); ++c) mOutputPointers[static_cast<size_t>(c)] = Output(c, room);
  mBufferLength = frames;
  void* record = mRecord.data();
  // The render procedure takes a range of record pointers; one instance passes its own record as a
  // one-element range.
  mComponent.mRender(&record, &record + 1);
}

std::vector<std::string> HostInstance::ParameterIds() const
{
  std::vector<std::string> ids;
  int32_t count = 0;
  // The returned result is ignored: if the count is not written it stays 0 and the list is empty;
  // ids whose lookup fails are skipped.
  mParameters->GetNumberOfParameters(&count);
  for (int32_t i = 0; i < count; ++i)
  {
    char id[64] = {};
    if (mParameters->GetParameterIDFromIndex(i, id, sizeof id) == AAX_SUCCESS) ids.emplace_back(id);
  }
  return ids;
}

double HostInstance::NormalizedValue(const std::string& id) const
{
  // The value stays -1 when the parameters object does not write it.
  double value = -1.0;
  mParameters->GetParameterNormalizedValue(id.c_str(), &value);
  return value;
}

std::vector<uint8_t> HostInstance::WriteChunk(AAX_Result& result)
{
  AAX_CTypeID id = 0;
  // The chunk is sized by its id, built as header plus data by MakeChunk, and then written in
  // place by the module.
  result = mParameters->StateChunkId(0, &id);
  if (result != AAX_SUCCESS) return {};
  int32_t size = 0;
  result = mParameters->StateChunkSize(id, &size);
  if (result != AAX_SUCCESS || size < 0) return {};
  std::vector<uint8_t> bytes = MakeChunk(id, nullptr, size);
  result = mParameters->WriteStateChunk(id, reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()));
  if (result != AAX_SUCCESS) return {};
  return bytes;
}

AAX_IEffectGUI* HostInstance::MakeGUI(AAX_Result& result)
{
  const auto proc = mEffect.mProcs.find(AAX_eProcPtrID_Create_EffectGUI);
  // The result is preset so both the missing procedure and a null GUI return with the null-object
  // error.
  result = AAX_ERROR_NULL_OBJECT;
  if (proc == mEffect.mProcs.end()) return nullptr;
  AAX_IEffectGUI* gui = reinterpret_cast<AAX_CreateEffectGUIProc>(proc->second)();
  if (!gui) return nullptr;
  // The GUI is returned even when Initialize fails; the caller reads result and takes the GUI.
  result = gui->Initialize(mParameters);
  return gui;
}

std::vector<uint8_t> MakeChunk(AAX_CTypeID id, const uint8_t* data, int32_t size)
{
  // The buffer holds the header plus max(size, 0) zeroed bytes while fSize keeps size as given:
  // size 10 gives AAX_kChunkHeaderSize + 10 bytes, and a null data leaves the data part zero.
  std::vector<uint8_t> bytes(static_cast<size_t>(AAX_kChunkHeaderSize + std::max(size, 0)), 0);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
  chunk->fSize = size;
  chunk->fChunkID = id;
  if (data && size > 0) std::memcpy(chunk->fData, data, static_cast<size_t>(size));
  return bytes;
}

const AAX_SPlugInChunk* AsChunk(const std::vector<uint8_t>& bytes)
{
  // bytes must hold at least a full header for the fields to be read.
  return reinterpret_cast<const AAX_SPlugInChunk*>(bytes.data());
}

std::string CodeText(uint32_t code)
{
  char text[16];
  bool printable = true;
  // All four bytes, most significant first, must be printable ASCII (0x20 to 0x7E) for the quoted
  // form: 0x41424344 gives 'ABCD', while 1 gives 0x00000001.
  for (int shift = 24; shift >= 0; shift -= 8)
  {
    const unsigned c = (code >> shift) & 0xFF;
    printable = printable && c >= 0x20 && c < 0x7F;
  }
  if (printable)
    std::snprintf(text, sizeof text, "'%c%c%c%c'", static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                  static_cast<char>(code >> 8), static_cast<char>(code));
  else
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace qoaax
