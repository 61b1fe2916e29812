// qo-aax-host render: runs a WAV file through an instance of a component and
// writes the result as 32-bit float WAV, the samples the render record carries.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "hosts/qo-aax-host/Commands.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/Report.h"
#include "hosts/shared/Wav.h"

namespace qoaax {

namespace {

// What qo-aax-host's render adds to the shared options.
struct AaxOptions
{
  std::string chunk;
  int32_t component = -1;  // -1: the last one described
  std::vector<std::pair<std::string, double>> params;
  bool bypass = false;
};

bool ReadAaxOption(const std::vector<std::string>& args, size_t& i, AaxOptions& o, std::string& error)
{
  const std::string& a = args[i];
  const bool hasValue = i + 1 < args.size();
  double number = 0;
  if (a == "--bypass")
  {
    o.bypass = true;
  }
  else if (a == "--chunk")
  {
    if (!hasValue)
      error = "--chunk needs a file";
    else
      o.chunk = args[++i];
  }
  else if (a == "--component")
  {
    if (!hasValue || !qohost::ParseNumber(args[++i], number))
      error = "--component needs a number";
    else
      o.component = static_cast<int32_t>(number);
  }
  else if (a == "--param")
  {
    const std::string setting = hasValue ? args[++i] : "";
    const size_t eq = setting.find('=');
    if (eq == std::string::npos || eq == 0 || !qohost::ParseNumber(setting.substr(eq + 1), number))
      error = "--param needs ID=NORMALIZED, not \"" + setting + "\"";
    else
      o.params.emplace_back(setting.substr(0, eq), number);
  }
  else
  {
    return false;
  }
  return true;
}

int Fail(const std::string& message)
{
  std::fprintf(stderr, "qo-aax-host render: %s\n", message.c_str());
  return 1;
}

// The chunk first, then the parameters, then bypass, as the host applies them.
bool ApplySettings(HostInstance& instance, const AaxOptions& o, std::string& error)
{
  AAX_IEffectParameters* p = instance.Parameters();
  if (!o.chunk.empty())
  {
    std::ifstream file(o.chunk, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AAX_CTypeID id = 0;
    p->StateChunkId(0, &id);
    const std::vector<uint8_t> chunk = MakeChunk(id, data.data(), static_cast<int32_t>(data.size()));
    const AAX_Result result = file ? p->ReadStateChunk(id, AsChunk(chunk)) : AAX_ERROR_NULL_OBJECT;
    if (result != AAX_SUCCESS)
    {
      error = "the chunk of " + o.chunk + " was refused with " + std::to_string(result);
      return false;
    }
    instance.Automation().ApplyPending(p);
  }
  for (const auto& [id, value] : o.params)
  {
    if (p->ApplyHostParameterChange(id.c_str(), value) != AAX_SUCCESS)
    {
      error = "--param: the instance has no parameter " + id;
      return false;
    }
  }
  if (o.bypass)
  {
    char id[64] = {};
    p->GetMasterBypassParameter(id, sizeof id);
    if (p->ApplyHostParameterChange(id, 1.0) != AAX_SUCCESS)
    {
      error = "--bypass: the instance has no master bypass parameter";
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
  const auto readAax = [&aax](const std::vector<std::string>& words, size_t& i, std::string& why) {
    return ReadAaxOption(words, i, aax, why);
  };
  if (!qohost::ParseRenderOptions(args, readAax, o, error))
  {
    std::fprintf(stderr, "qo-aax-host render: %s\n", error.c_str());
    return 2;
  }
  qohost::Audio in;
  if (!qohost::ReadWav(o.in, in, error)) return Fail(error);
  // The module prints on standard output; the host's own lines go to standard error.
  qohost::SeparateModuleOutput();
  std::unique_ptr<DescribedModule> d = LoadAndDescribe(o.module, error);
  if (!d) return Fail(error);
  if (!d->effect || d->effect->mComponents.empty()) return Fail("the module describes no component");
  const auto& components = d->effect->mComponents;
  const int32_t k = aax.component < 0 ? static_cast<int32_t>(components.size()) - 1 : aax.component;
  if (k >= static_cast<int32_t>(components.size())) return Fail("--component: no component " + std::to_string(k));
  const double rate = o.rate > 0 ? o.rate : in.rate;
  std::unique_ptr<HostInstance> instance =
    HostInstance::Create(*d->effect, *components[static_cast<size_t>(k)], static_cast<float>(rate), error);
  if (!instance) return Fail(error);
  instance->Transport().mTempo = o.tempo;
  if (!ApplySettings(*instance, aax, error)) return Fail(error);

  qohost::Audio out;
  out.channels = instance->OutputChannels();
  out.rate = static_cast<int>(rate);
  if (out.channels < 1) return Fail("the component has no audio output");
  const size_t total = in.FrameCount();
  out.frames.resize(total * static_cast<size_t>(out.channels));
  for (size_t at = 0; at < total; at += static_cast<size_t>(o.block))
  {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(o.block), total - at));
    for (int32_t c = 0; c < instance->InputChannels(); ++c) qohost::ReadChannel(in, c, at, n, instance->Input(c, n));
    instance->Transport().mSampleLocation = static_cast<int64_t>(at);
    instance->Render(n);
    for (int32_t c = 0; c < out.channels; ++c) qohost::WriteChannel(out, c, at, n, instance->Output(c, n));
  }
  if (!qohost::WriteWav(o.out, out, false, error)) return Fail(error);
  std::fprintf(stderr, "rendered %zu frames at %.0f Hz, %d to %d channels, %d-frame blocks, float32: %s\n", total, rate,
               in.channels, out.channels, o.block, o.out.c_str());
  return 0;
}

}  // namespace qoaax
