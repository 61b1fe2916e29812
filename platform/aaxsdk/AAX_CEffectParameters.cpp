/*
 * Supplies the shared behaviour of an instance's parameters object and the module-wide count of
 * live objects. A host query looks a parameter up in the manager, by index or by identifier, and
 * copies its text or value out. An unknown id is reported before a null output. Host changes go
 * through ApplyHostParameterChange, which updates the value and raises both the dirty and the
 * change counters. The effect's own edits go to the automation delegate when Initialize was given
 * one. State chunks get neutral defaults that refuse every index and id.
 */
#include "platform/aaxsdk/AAX_CEffectParameters.h"

#include <atomic>
#include <cstring>

namespace {
// This counter is shared by every parameters and GUI object in the module across host threads, and
// ACFCanUnloadNow reads it.
std::atomic<int32_t> gLiveObjects{0};
}  // namespace

int32_t AAX_LiveObjectCount()
{
  return gLiveObjects.load();
}

void AAX_CountObject(int32_t change)
{
  gLiveObjects.fetch_add(change);
}

bool AAX_CopyText(const char* text, char* out, int32_t size)
{
  // A null or empty buffer is the only failure; a null text is written as an empty string.
  if (!out || size < 1) return false;
  // snprintf cuts the text to size - 1 characters and always ends it, so size 4 with "Gain" gives
  // "Gai".
  std::snprintf(out, static_cast<size_t>(size), "%s", text ? text : "");
  return true;
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const
{
  // Any index out of range, negative ones included, gives null rather than an error.
  return index >= 0 && index < NumParameters() ? mParameters[static_cast<size_t>(index)].get() : nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(const char* identifier) const
{
  for (const auto& parameter : mParameters)
  {
    // This is a linear search by text equality, and when identifiers repeat, the first one added
    // wins.
    if (parameter->Identifier() == identifier) return parameter.get();
  }
  return nullptr;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(const char*)
{
  // The call only counts; the identifier is not kept.
  ++mDirty;
  return AAX_SUCCESS;
}

AAX_CEffectParameters::AAX_CEffectParameters()
{
  AAX_CountObject(1);
}

AAX_CEffectParameters::~AAX_CEffectParameters()
{
  AAX_CountObject(-1);
}

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation)
{
  if (!controller) return AAX_ERROR_NULL_OBJECT;
  // A second call would declare every host parameter again.
  if (mInitialized) return AAX_ERROR_INITIALIZED;
  mInitialized = true;
  mController = controller;
  mAutomation = automation;
  // The flag is set before DeclareHostParameters runs, so a declaration that fails still blocks
  // any later call.
  return DeclareHostParameters();
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
  if (!count) return AAX_ERROR_NULL_OBJECT;
  *count = mParameterManager.NumParameters();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(char* text, int32_t size) const
{
  // The fixed identifier text is copied, and a buffer too small for it gets the text cut rather
  // than an error.
  return AAX_CopyText(MasterBypassID(), text, size) ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, char* text, int32_t size) const
{
  const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  return AAX_CopyText(parameter->Identifier().Get(), text, size) ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

namespace {
// Runs the lookup shared by the typed getters. The id is checked before out, so a null out
// together with an unknown id reports the unknown id.
template <class Out, class Read>
AAX_Result Query(const AAX_CParameterManager& manager, const char* id, Out* out, Read read)
{
  const AAX_IParameter* parameter = id ? manager.GetParameterByID(id) : nullptr;
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!out) return AAX_ERROR_NULL_OBJECT;
  *out = read(*parameter);
  return AAX_SUCCESS;
}
}  // namespace

AAX_Result AAX_CEffectParameters::GetParameterName(const char* id, char* text, int32_t size) const
{
  const AAX_IParameter* parameter = id ? mParameterManager.GetParameterByID(id) : nullptr;
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  return AAX_CopyText(parameter->Name().Get(), text, size) ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(const char* id, int32_t* steps) const
{
  return Query(mParameterManager, id, steps, [](const AAX_IParameter& p) { return p.GetNumberOfSteps(); });
}

AAX_Result AAX_CEffectParameters::GetParameterType(const char* id, int32_t* type) const
{
  return Query(mParameterManager, id, type, [](const AAX_IParameter& p) { return p.GetType(); });
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(const char* id, bool* automatable) const
{
  return Query(mParameterManager, id, automatable, [](const AAX_IParameter& p) { return p.Automatable(); });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(const char* id, double* normalized) const
{
  return Query(mParameterManager, id, normalized, [](const AAX_IParameter& p) { return p.GetNormalizedValue(); });
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(const char* id, double* normalized) const
{
  return Query(mParameterManager, id, normalized,
               [](const AAX_IParameter& p) { return p.GetNormalizedDefaultValue(); });
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(const char* id, double normalized, char* text,
                                                              int32_t size) const
{
  const AAX_IParameter* parameter = id ? mParameterManager.GetParameterByID(id) : nullptr;
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  AAX_CString value;
  // The display is asked about the given value, not the stored one. A display with no text for
  // that value leaves an empty string, which is still reported as success.
  parameter->GetValueString(normalized, &value);
  return AAX_CopyText(value.Get(), text, size) ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectParameters::ApplyHostParameterChange(const char* id, double normalized)
{
  AAX_IParameter* parameter = id ? mParameterManager.GetParameterByID(id) : nullptr;
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->UpdateNormalizedValue(normalized);
  // Both counters rise on every call with a known id, and the dispatcher's result is returned only
  // after the change counter is raised.
  const AAX_Result result = mPacketDispatcher.SetDirty(id);
  ++mNumPlugInChanges;
  return result;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* changes) const
{
  if (!changes) return AAX_ERROR_NULL_OBJECT;
  *changes = mNumPlugInChanges;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::InitPrivateDataField(AAX_CFieldIndex, void* destination, uint32_t size)
{
  // A null destination is accepted, and nothing is written.
  if (destination) std::memset(destination, 0, size);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
  if (!count) return AAX_ERROR_NULL_OBJECT;
  *count = 1;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::StateChunkId(int32_t, AAX_CTypeID* id)
{
  if (id) *id = 0;
  // Every index is refused, and the id output is set to 0.
  return AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result AAX_CEffectParameters::StateChunkSize(AAX_CTypeID, int32_t* size)
{
  if (size) *size = 0;
  // Every id is refused, and the size output is set to 0.
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::WriteStateChunk(AAX_CTypeID, AAX_SPlugInChunk*)
{
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::ReadStateChunk(AAX_CTypeID, const AAX_SPlugInChunk*)
{
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::CompareStateChunk(const AAX_SPlugInChunk*, bool* equal)
{
  // Any chunk, null included, is reported as equal.
  if (equal) *equal = true;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(const char* id)
{
  // Without an automation delegate, a touch does nothing and still succeeds.
  return mAutomation ? mAutomation->PostTouchRequest(id) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(const char* id, double normalized)
{
  // With a delegate, the value goes through the host, which applies it through
  // ApplyHostParameterChange and so raises the counters. Without one, the value is set directly
  // and neither counter moves.
  if (mAutomation) return mAutomation->PostSetValueRequest(id, normalized);
  AAX_IParameter* parameter = id ? mParameterManager.GetParameterByID(id) : nullptr;
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->UpdateNormalizedValue(normalized);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(const char* id)
{
  return mAutomation ? mAutomation->PostReleaseRequest(id) : AAX_SUCCESS;
}
