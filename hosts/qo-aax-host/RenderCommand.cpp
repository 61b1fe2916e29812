// qo-aax-host render: runs a WAV file through an instance of a component and
// writes the result as 32-bit float WAV, the samples the render record carries.

#include <algorithm>
#include <climits>
#include <cstdio>

#include "hosts/qo-aax-host/Commands.h"
#include "hosts/shared/File.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/OutputFile.h"
#include "hosts/shared/Print.h"
#include "hosts/shared/Report.h"
#include "hosts/shared/Wav.h"

namespace qoaax {

namespace {

const char kWho[] = "qo-aax-host render";

// What qo-aax-host's render adds to the shared options.
struct AaxOptions
{
  std::string chunk;
  std::vector<uint8_t> state;  // what the chunk file holds
  int32_t component = -1;      // -1: the last one described
  std::vector<std::pair<std::string, double>> params;
  bool bypass = false;
};

qohost::CommandLine AaxCommandLine(qohost::RenderOptions& o, AaxOptions& aax)
{
  qohost::CommandLine line = qohost::RenderCommandLine(o, true);
  line.options.push_back(qohost::WholeNumber<int32_t>("--component", 0, aax.component));
  line.options.push_back(
    qohost::Setting("--param", "ID=NORMALIZED (0 to 1)", [&aax](const std::string& id, double value) {
      if (value < 0 || value > 1) return false;
      // A decimal id by its number (01 is 1), as the module writes it; any other as written.
      long long number = 0;
      aax.params.emplace_back(qohost::ParseWhole(id, 0, LLONG_MAX, number) ? std::to_string(number) : id, value);
      return true;
    }));
  line.options.push_back(qohost::Text("--chunk", "a file", aax.chunk));
  line.options.push_back(qohost::Flag("--bypass", aax.bypass));
  return line;
}

// The usage error when the file cannot be read to its end (a folder, for one)
// or holds more than a state may; empty when bytes holds it. Reads one byte
// past the limit at most, so an endless file is refused too.
std::string ReadChunk(const std::string& path, std::vector<uint8_t>& bytes)
{
  qohost::File file;
  bytes.resize(kMaxChunkBytes + 1);
  const int64_t got = file.OpenToRead(path) ? file.Read(bytes.data(), kMaxChunkBytes + 1) : -1;
  if (got < 0) return "--chunk: cannot read " + path;
  if (got > kMaxChunkBytes)
    return "--chunk: " + path + " holds more than " + std::to_string(kMaxChunkBytes) + " bytes, the most it takes";
  bytes.resize(static_cast<size_t>(got));
  return {};
}

int Fail(const std::string& message)
{
  return qohost::Failure(kWho, message);
}

// What the options name that the instance lacks: a parameter, the master
// bypass, or a state of the chunk's size. Empty when it has them all.
std::string MissingFromInstance(HostInstance& instance, const AaxOptions& o)
{
  AAX_IEffectParameters* p = instance.Parameters();
  const std::vector<std::string> ids = instance.ParameterIds();
  for (const auto& param : o.params)
  {
    if (std::find(ids.begin(), ids.end(), param.first) == ids.end())
      return "--param: the module has no parameter " + param.first;
  }
  char bypass[64] = {};
  if (o.bypass && p->GetMasterBypassParameter(bypass, sizeof bypass) != AAX_SUCCESS)
    return "--bypass: the module has no master bypass parameter";
  AAX_CTypeID id = 0;
  int32_t size = -1;
  if (!o.chunk.empty() && p->StateChunkId(0, &id) == AAX_SUCCESS && p->StateChunkSize(id, &size) == AAX_SUCCESS &&
      static_cast<size_t>(size) != o.state.size())
  {
    return "--chunk: " + o.chunk + " holds " + std::to_string(o.state.size()) + " bytes; the module's state is " +
           std::to_string(size);
  }
  return {};
}

// The chunk first, then the parameters, then bypass, as the host applies them.
bool ApplySettings(HostInstance& instance, const AaxOptions& o, std::string& error)
{
  AAX_IEffectParameters* p = instance.Parameters();
  if (!o.chunk.empty())
  {
    AAX_CTypeID id = 0;
    p->StateChunkId(0, &id);
    const std::vector<uint8_t> chunk = MakeChunk(id, o.state.data(), static_cast<int32_t>(o.state.size()));
    const AAX_Result result = p->ReadStateChunk(id, AsChunk(chunk));
    if (result != AAX_SUCCESS)
    {
      error = "the chunk of " + o.chunk + " was refused with " + std::to_string(result);
      return false;
    }
    instance.Automation().ApplyPending(p);
  }
  for (const auto& [id, value] : o.params)
  {
    const AAX_Result result = p->ApplyHostParameterChange(id.c_str(), value);
    if (result != AAX_SUCCESS)
    {
      error = "--param: parameter " + id + " refused the change with " + std::to_string(result);
      return false;
    }
  }
  if (o.bypass)
  {
    char id[64] = {};
    p->GetMasterBypassParameter(id, sizeof id);
    const AAX_Result result = p->ApplyHostParameterChange(id, 1.0);
    if (result != AAX_SUCCESS)
    {
      error = "--bypass: the master bypass refused the change with " + std::to_string(result);
      return false;
    }
  }
  return true;
}

}  // namespace

int RunRender(const std::vector<std::string>& args)
{
  qohost::RenderOptions o;
  AaxOptions aax;
  std::string error;
  if (!qohost::ReadCommandLine(args, AaxCommandLine(o, aax), error)) return qohost::UsageError(kWho, error);
  const std::string same = qohost::SameFileError(
    "OUT.wav", o.out, {{"IN.wav", o.in}, {"MODULE", AaxModule::BinaryOf(o.module)}, {"--chunk", aax.chunk}},
    {"MODULE", o.module});
  if (!same.empty()) return qohost::UsageError(kWho, same);
  const std::string unread = aax.chunk.empty() ? std::string() : ReadChunk(aax.chunk, aax.state);
  if (!unread.empty()) return qohost::UsageError(kWho, unread);
  qohost::OutputFile file;
  if (!file.Prepare(o.out, "WAV", error)) return Fail(error);
  qohost::WavReader in;
  if (!in.Open(o.in, error)) return Fail(error);
  // The module prints on standard output; the host's own lines go to standard error.
  qohost::SeparateModuleOutput();
  std::unique_ptr<DescribedModule> d = LoadAndDescribe(o.module, error);
  if (!d) return Fail(error);
  if (!d->effect || d->effect->mComponents.empty()) return Fail("the module describes no component");
  const auto& components = d->effect->mComponents;
  const int32_t k = aax.component < 0 ? static_cast<int32_t>(components.size()) - 1 : aax.component;
  if (k >= static_cast<int32_t>(components.size()))
  {
    return qohost::UsageError(kWho, "--component: the module has no component " + std::to_string(k));
  }
  const int32_t rate = o.rate > 0 ? o.rate : in.Rate();
  std::unique_ptr<HostInstance> instance =
    HostInstance::Create(*d->effect, *components[static_cast<size_t>(k)], static_cast<float>(rate), error);
  if (!instance) return Fail(error);
  instance->Transport().mTempo = o.tempo;
  const std::string missing = MissingFromInstance(*instance, aax);
  if (!missing.empty()) return qohost::UsageError(kWho, missing);
  if (!ApplySettings(*instance, aax, error)) return Fail(error);

  if (instance->OutputChannels() < 1) return Fail("the component has no audio output");
  std::vector<float*> inputs;
  for (int32_t c = 0; c < instance->InputChannels(); ++c) inputs.push_back(instance->Input(c, o.block));
  std::vector<const float*> outputs;
  for (int32_t c = 0; c < instance->OutputChannels(); ++c) outputs.push_back(instance->Output(c, o.block));
  qohost::WavWriter out;
  if (!file.Create(error) || !out.Open(file, instance->OutputChannels(), rate, false, in.Frames(), error))
    return Fail(error);
  int32_t n = 0;
  while ((n = in.Read(o.block, inputs, error)) > 0)
  {
    instance->Transport().mSampleLocation = out.Written();
    instance->Render(n);
    if (!out.Write(n, outputs, error)) return Fail(error);
  }
  const long long total = out.Written();
  if (n < 0 || !out.Close(error)) return Fail(error);
  qohost::PrintFormat(stderr, "rendered %lld frames at %d Hz, %d to %d channels, %d-frame blocks, float32: %s\n", total,
                      rate, in.Channels(), instance->OutputChannels(), o.block, o.out.c_str());
  return 0;
}

}  // namespace qoaax
