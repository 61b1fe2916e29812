// description.*, instances.* and unload.*: the exports, what the module
// describes, and the life of its objects.

#include <algorithm>
#include <set>

#include "hosts/qo-aax-host/Validate.h"

namespace qoaax {

namespace {

// Joins with a comma and a space: {a, b} gives a, b; an empty list gives an empty string.
std::string Join(const std::vector<std::string>& texts)
{
  std::string joined;
  for (const std::string& t : texts) joined += (joined.empty() ? "" : ", ") + t;
  return joined;
}

// What a component needs to be rendered; empty when it has it all.
std::string ComponentFault(const ComponentRecorder& c)
{
  // True when index holds a recorded field of that kind.
  auto is = [&c](AAX_CFieldIndex index, FieldRecord::Kind kind) {
    const auto found = c.mFields.find(index);
    return found != c.mFields.end() && found->second.kind == kind;
  };
  // The checks run in order and the first fault found is returned; a refusal the recorder kept
  // comes first.
  if (!c.mRefused.empty()) return c.mRefused.front();
  if (!c.mRender) return "no render procedure";
  if (c.mProperties->mRepeated) return "a property given twice";
  if (c.InputChannels() < 1 || c.OutputChannels() < 1) return "no input or output stem format";
  int audioIn = 0, audioOut = 0, lengths = 0, pointerFields = 0;
  for (const auto& [index, field] : c.mFields)
  {
    audioIn += field.kind == FieldRecord::kAudioIn;
    audioOut += field.kind == FieldRecord::kAudioOut;
    lengths += field.kind == FieldRecord::kBufferLength;
    // A private-data field counts only if it can hold a pointer, at least 8 bytes on a 64-bit
    // build.
    pointerFields += field.kind == FieldRecord::kPrivateData && field.size >= static_cast<int32_t>(sizeof(void*));
  }
  if (audioIn != 1 || audioOut != 1 || lengths != 1) return "not one audio input, output and buffer length field";
  if (pointerFields < 1) return "no private-data field that holds a pointer";
  // Rejected only when neither index 0 holds the audio input nor index 1 holds the audio output.
  if (!is(0, FieldRecord::kAudioIn) && !is(1, FieldRecord::kAudioOut)) return "audio fields at unusual places";
  return {};
}

}  // namespace

bool CheckDescription(ModuleUnderTest& m)
{
  DescribedModule& d = m.Module();
  const std::vector<std::string> missing = d.module->MissingExports();
  // The detail names each missing export, separated by commas.
  m.Check("description.exports", "the seven ACF exports", missing.empty(), "missing " + Join(missing));
  uint64_t version = 0;
  // A module lacking the export gets AAX_ERROR_NULL_OBJECT as its result instead of a call.
  const AAX_Result versioned = d.module->GetSDKVersion ? d.module->GetSDKVersion(&version) : AAX_ERROR_NULL_OBJECT;
  m.Check("description.sdk-version", "ACFGetSDKVersion gives a version", versioned == AAX_SUCCESS && version != 0,
          "result " + std::to_string(versioned));
  m.Check("description.register", "ACFRegisterPlugin describes the module without error", d.described == AAX_SUCCESS,
          "result " + std::to_string(d.described));
  const CollectionRecorder& c = d.collection;
  m.Check("description.effect", "one effect under an identifier, with names",
          c.mEffects.size() == 1 && !d.effectId.empty() && d.effect && !d.effect->mNames.empty(),
          std::to_string(c.mEffects.size()) + " effects");
  // With no effect nothing further can be checked, and returning false keeps the other areas from
  // running.
  if (!d.effect) return false;
  // The package names must equal the effect's names exactly.
  m.Check("description.package", "package names, manufacturer and version",
          c.mPackageNames == d.effect->mNames && !c.mManufacturerNames.empty() && c.mPackageVersion != 0);
  m.Check("description.procedures", "the parameters and GUI procedures (0 and 1)",
          d.effect->mProcs.count(AAX_eProcPtrID_Create_EffectParameters) &&
            d.effect->mProcs.count(AAX_eProcPtrID_Create_EffectGUI));
  bool componentsOk = m.ComponentCount() > 0;
  std::string fault = componentsOk ? "" : "no component";
  std::set<int32_t> typeIds;
  // The loop stops at the first faulty component; for example, component 2 with no render
  // procedure gives component 2: no render procedure.
  for (int32_t k = 0; k < m.ComponentCount() && componentsOk; ++k)
  {
    fault = ComponentFault(m.Component(k));
    componentsOk = fault.empty();
    if (!fault.empty()) fault = "component " + std::to_string(k) + ": " + fault;
    typeIds.insert(m.Component(k).PropertyValue(AAX_eProperty_PlugInID_Native, 0));
  }
  // Three components with type ids A, A and B leave a set of two, which flags a shared id; this is
  // checked only when every component passed.
  if (componentsOk && typeIds.size() != static_cast<size_t>(m.ComponentCount()))
  {
    componentsOk = false;
    fault = "two components share a native type id";
  }
  m.Check("description.components", "every component can be rendered, each under its own type id", componentsOk, fault);
  // Also requires the parameters procedure, which the description.procedures check reports but
  // does not enforce.
  return componentsOk && d.effect->mProcs.count(AAX_eProcPtrID_Create_EffectParameters);
}

void CheckInstances(ModuleUnderTest& m)
{
  // Instances are kept alive in this vector so that ACFCanUnloadNow is asked while all of them
  // exist.
  std::vector<std::unique_ptr<HostInstance>> instances;
  for (int32_t k = 0; k < m.ComponentCount(); ++k)
  {
    std::unique_ptr<HostInstance> instance = m.MakeInstance(k);
    // MakeInstance has already reported the failure; the remaining components and the unload
    // question are skipped.
    if (!instance) return;
    int32_t count = 0;
    instance->Parameters()->GetNumberOfParameters(&count);
    const void* const* record = instance->Record();
    // Render record slots are scanned from index 0 to the highest recorded field index, for
    // example five slots for fields 0 to 4; any non-null slot passes.
    m.Check("instances.create." + std::to_string(k),
            "an instance of component " + std::to_string(k) + " with host parameters and a filled render record",
            count > 0 && std::any_of(record, record + m.Component(k).mFields.rbegin()->first + 1,
                                     [](const void* field) { return field != nullptr; }));
    instances.push_back(std::move(instance));
  }
  AaxModule& module = *m.Module().module;
  if (!module.CanUnloadNow)
  {
    m.Skip("instances.unload-while-alive", "no ACFCanUnloadNow");
    return;
  }
  // A nonzero answer means the module refuses to unload.
  m.Check("instances.unload-while-alive", "ACFCanUnloadNow refuses while instances live", module.CanUnloadNow() != 0);
}

void CheckUnload(ModuleUnderTest& m)
{
  // Runs after every other area, once their instances have been destroyed; zero from
  // ACFCanUnloadNow means unloading is allowed.
  AaxModule& module = *m.Module().module;
  if (!module.CanUnloadNow)
  {
    m.Skip("unload.can-unload", "no ACFCanUnloadNow");
    return;
  }
  m.Check("unload.can-unload", "ACFCanUnloadNow allows unloading once every object is deleted",
          module.CanUnloadNow() == 0);
}

}  // namespace qoaax
