// qo-aax-host info: the module's description, and the parameters and chunk of
// an instance of each component.

#include <cstdio>

#include "hosts/qo-aax-host/Commands.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/Print.h"
#include "hosts/shared/Report.h"

namespace qoaax {

namespace {

// Names a field kind for the listing; any kind outside the six cases prints as ?.
const char* FieldKind(const FieldRecord& field)
{
  switch (field.kind)
  {
    case FieldRecord::kAudioIn: return "audio input";
    case FieldRecord::kAudioOut: return "audio output";
    case FieldRecord::kBufferLength: return "buffer length";
    case FieldRecord::kMidiNode: return "MIDI node";
    case FieldRecord::kPrivateData: return "private data";
    case FieldRecord::kMeters: return "meters";
  }
  return "?";
}

// Lists each parameter the instance publishes, read through its parameter interface, then the id
// and size of the state chunk it writes.
void PrintInstance(FILE* out, HostInstance& instance)
{
  AAX_IEffectParameters* p = instance.Parameters();
  for (const std::string& id : instance.ParameterIds())
  {
    // Zeroed so that a name or text the module leaves unfilled prints as empty; each call is given
    // the buffer's size.
    char name[64] = {};
    char text[64] = {};
    int32_t steps = 0;
    int32_t type = 0;
    double value = 0.0;
    p->GetParameterName(id.c_str(), name, sizeof name);
    p->GetParameterNumberOfSteps(id.c_str(), &steps);
    p->GetParameterType(id.c_str(), &type);
    p->GetParameterNormalizedValue(id.c_str(), &value);
    // The text is derived from the parameter's current normalized value, so it shows how that
    // value displays.
    p->GetParameterStringFromValue(id.c_str(), value, text, sizeof text);
    qohost::PrintFormat(out, "    parameter %-15s %-24s steps %3d %-10s %.6f \"%s\"\n", id.c_str(), name, steps,
                        type == AAX_eParameterType_Discrete ? "discrete" : "continuous", value, text);
  }
  AAX_Result result = AAX_SUCCESS;
  const std::vector<uint8_t> chunk = instance.WriteChunk(result);
  // An empty chunk stands for a refusal, and the module's result code is printed with it.
  if (chunk.empty())
    qohost::PrintFormat(out, "    chunk: refused with %d\n", result);
  else
    qohost::PrintFormat(out, "    chunk %s: %d bytes\n", CodeText(AsChunk(chunk)->fChunkID).c_str(),
                        AsChunk(chunk)->fSize);
}

}  // namespace

int RunInfo(const std::vector<std::string>& args)
{
  std::string path;
  std::string error;
  // Takes no options and one positional MODULE path.
  if (!qohost::ReadCommandLine(args, {{}, {{"MODULE", &path}}}, error))
    return qohost::UsageError("qo-aax-host info", error);
  FILE* out = qohost::SeparateModuleOutput();
  std::unique_ptr<DescribedModule> d = LoadAndDescribe(path, error);
  if (!d) return qohost::Failure("qo-aax-host info", error);
  const CollectionRecorder& c = d->collection;
  // The description result is printed whatever it is, and the listing goes on even after a failed
  // registration.
  qohost::PrintFormat(out, "module: %s\ndescription result: %d\n", d->module->BinaryPath().c_str(), d->described);
  for (const std::string& name : c.mPackageNames) qohost::PrintFormat(out, "package name: %s\n", name.c_str());
  for (const std::string& name : c.mManufacturerNames) qohost::PrintFormat(out, "manufacturer: %s\n", name.c_str());
  qohost::PrintFormat(out, "package version: 0x%X\n", c.mPackageVersion);
  for (const auto& [id, effect] : c.mEffects)
  {
    qohost::PrintFormat(out, "effect %s\n", id.c_str());
    for (const std::string& name : effect->mNames) qohost::PrintFormat(out, "  name: %s\n", name.c_str());
    for (uint32_t category : effect->mCategories) qohost::PrintFormat(out, "  category: %u\n", category);
    // Only procedure ids are listed, not what they point to.
    for (const auto& [procId, proc] : effect->mProcs) qohost::PrintFormat(out, "  procedure %d\n", procId);
    int index = 0;
    for (const ComponentRecorder* component : effect->mComponents)
    {
      // Components are numbered from 0 within each effect.
      qohost::PrintFormat(out, "  component %d: %d in, %d out\n", index++, component->InputChannels(),
                          component->OutputChannels());
      for (const auto& [field, record] : component->mFields)
      {
        qohost::PrintFormat(out, "    field %d: %s", field, FieldKind(record));
        if (record.kind == FieldRecord::kMidiNode)
          qohost::PrintFormat(out, " type %d \"%s\" mask 0x%X", record.nodeType, record.name.c_str(), record.mask);
        if (record.kind == FieldRecord::kPrivateData) qohost::PrintFormat(out, " %d bytes", record.size);
        qohost::PrintFormat(out, "\n");
      }
      if (component->mProperties)
      {
        for (const Property& p : component->mProperties->mProperties)
          qohost::PrintFormat(out, "    property %d = %s\n", p.id, CodeText(static_cast<uint32_t>(p.value)).c_str());
      }
      // Each component gets its own instance at 48000 Hz, destroyed at the end of the iteration; a
      // failure is printed and the listing continues.
      std::unique_ptr<HostInstance> instance = HostInstance::Create(*effect, *component, 48000.0f, error);
      if (instance)
        PrintInstance(out, *instance);
      else
        qohost::PrintFormat(out, "    no instance: %s\n", error.c_str());
    }
  }
  // The exit status is 0 once the module loads, whatever the description or the instances
  // reported.
  return 0;
}

}  // namespace qoaax
