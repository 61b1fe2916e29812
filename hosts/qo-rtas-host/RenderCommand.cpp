// qo-rtas-host render: runs a WAV file through an instance in real-time
// blocks and writes the result as 32-bit float WAV.

#include "hosts/qo-rtas-host/RtasHost.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/OutputFile.h"
#include "hosts/shared/Wav.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace qortas {
namespace {

// Control 1 is the master bypass; parameter i is control i + 2.
constexpr int32_t kFirstParamControl = 2;

const char kWho[] = "qo-rtas-host render";

// What qo-rtas-host's render adds to the shared options.
struct RtasOptions
{
  int32_t type = -1;                               // by the file's channel count
  std::vector<std::pair<int32_t, double>> params;  // parameter index, plain value
  bool bypass = false;
  std::vector<uint8_t> state;  // the effect's state, read through the chunk
};

// Standard base64, padded to a multiple of four characters; false on anything else.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out)
{
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t end = text.find_last_not_of('=') + 1;
  if (text.empty() || text.size() % 4 != 0 || text.size() - end > 2) return false;
  out.clear();
  uint32_t bits = 0;
  int32_t count = 0;
  for (size_t i = 0; i < end; ++i)
  {
    const size_t value = kAlphabet.find(text[i]);
    if (value == std::string::npos) return false;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8)
    {
      count -= 8;
      out.push_back(static_cast<uint8_t>((bits >> count) & 0xFF));
    }
  }
  return true;
}

qohost::CommandLine RtasCommandLine(qohost::RenderOptions& o, RtasOptions& given)
{
  qohost::CommandLine line = qohost::RenderCommandLine(o, false);
  line.options.push_back(qohost::WholeNumber<int32_t>("--type", 0, given.type));
  line.options.push_back(qohost::Setting("--param", "INDEX=PLAIN", [&given](const std::string& key, double plain) {
    long long index = 0;
    if (!qohost::ParseWhole(key, 0, INT32_MAX - kFirstParamControl, index)) return false;
    given.params.emplace_back(static_cast<int32_t>(index), plain);
    return true;
  }));
  line.options.push_back(
    {"--state", "a state in base64", [&given](const std::string& text) { return DecodeBase64(text, given.state); }});
  line.options.push_back(qohost::Flag("--bypass", given.bypass));
  return line;
}

// What the options name that the instance lacks: a parameter, a value in its
// range, or a state of the size given. Empty when it has them all.
std::string MissingFromInstance(rtas::CEffectProcess* process, int32_t chunkId, const RtasOptions& o)
{
  for (const auto& [index, plain] : o.params)
  {
    rtas::CPluginControl* control = process->Control(index + kFirstParamControl);
    if (!control) return "--param: the module has no parameter " + std::to_string(index);
    const auto [end, otherEnd] = PlainRange(control);
    const std::string outside = qohost::PlainRangeError(std::to_string(index), end, otherEnd, plain);
    if (!outside.empty()) return outside;
  }
  int32_t size = 0;
  if (!o.state.empty() && process->StateChunkSize(chunkId, &size) == rtas::kNoErr &&
      static_cast<size_t>(size - rtas::kChunkHeaderSize) != o.state.size())
  {
    return "--state: " + std::to_string(o.state.size()) + " bytes; the module's state is " +
           std::to_string(size - rtas::kChunkHeaderSize);
  }
  return {};
}

// A failure after the command line was taken; the exit status 1.
int Fail(const std::string& why)
{
  return qohost::Failure("qo-rtas-host", why);
}

}  // namespace

int RunRender(const std::vector<std::string>& args)
{
  qohost::RenderOptions o;
  RtasOptions given;
  std::string error;
  if (!qohost::ReadCommandLine(args, RtasCommandLine(o, given), error)) return qohost::UsageError(kWho, error);
  const std::string same =
    qohost::SameFileError("OUT.wav", o.out, {{"IN.wav", o.in}, {"MODULE", o.module}}, {"MODULE", o.module});
  if (!same.empty()) return qohost::UsageError(kWho, same);
  qohost::OutputFile file;
  if (!file.Prepare(o.out, "WAV", error)) return Fail(error);
  qohost::WavReader in;
  if (!in.Open(o.in, error)) return Fail(error);
  std::unique_ptr<LoadedModule> module = LoadedModule::Load(o.module, error);
  if (!module) return Fail(error);
  if (given.type >= 0 && !module->Group()->Type(given.type))
  {
    return qohost::UsageError(kWho, "--type: the module has no type " + std::to_string(given.type));
  }
  // The type of the file's channel count, unless --type names one: its inputs
  // then take the file's channels in turn.
  const int32_t channels = in.Channels();
  const rtas::CEffectType* type = module->Group()->Type(given.type >= 0 ? given.type : channels - 1);
  std::unique_ptr<rtas::CEffectProcess> process = MakeInstance(type, in.Rate(), 0);
  if (!process || (given.type < 0 && process->InputCount() != channels))
    return Fail("no type for " + std::to_string(channels) + " channels");
  const int32_t id = type->PlugInId();
  const std::string missing = MissingFromInstance(process.get(), id, given);
  if (!missing.empty()) return qohost::UsageError(kWho, missing);
  for (const auto& param : given.params)
  {
    const int32_t index = param.first + kFirstParamControl;
    process->HostSetControlValue(index, ControlValueOf(process->Control(index), param.second));
  }
  if (!given.state.empty())
  {
    std::vector<uint8_t> chunk(rtas::kChunkHeaderSize + given.state.size());
    auto* record = reinterpret_cast<rtas::SFicPlugInChunk*>(chunk.data());
    rtas::SetChunkSize(record, static_cast<int32_t>(chunk.size()));
    rtas::SetChunkId(record, id);
    std::copy(given.state.begin(), given.state.end(), rtas::ChunkData(record));
    if (process->ReadStateChunk(id, record) != rtas::kNoErr) return Fail("the instance refused the state");
  }
  if (given.bypass) process->HostSetControlValue(1, INT32_MAX);

  std::vector<std::vector<float>> input(process->InputCount(), std::vector<float>(o.block));
  std::vector<std::vector<float>> output(process->OutputCount(), std::vector<float>(o.block));
  std::vector<float*> inputs, outputs;
  for (std::vector<float>& channel : input) inputs.push_back(channel.data());
  for (std::vector<float>& channel : output) outputs.push_back(channel.data());
  qohost::WavWriter out;
  if (!file.Create(error) || !out.Open(file, process->OutputCount(), in.Rate(), false, in.Frames(), error))
    return Fail(error);
  int32_t n = 0;
  while ((n = in.Read(o.block, inputs, error)) > 0)
  {
    process->RenderRealTime(inputs.data(), outputs.data(), n);
    if (!out.Write(n, outputs, error)) return Fail(error);
  }
  if (n < 0 || !out.Close(error)) return Fail(error);
  return 0;
}

}  // namespace qortas
