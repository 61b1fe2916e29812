// qo-rtas-host render: runs a WAV file through an instance in real-time
// blocks and writes the result as 32-bit float WAV.

#include "hosts/qo-rtas-host/RtasHost.h"
#include "hosts/shared/Wav.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qortas {
namespace {

struct RenderOptions
{
  std::string module, in, out;
  int32_t type = -1;  // by the file's channel count
  int32_t block = 512;
  std::vector<std::pair<int32_t, double>> params;  // parameter index, plain value
  bool bypass = false;
  std::vector<uint8_t> state;  // the effect's state, read through the chunk
};

// Standard base64; false on other characters.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out)
{
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  uint32_t bits = 0;
  int32_t count = 0;
  for (char c : text)
  {
    if (c == '=') break;
    const size_t value = kAlphabet.find(c);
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

bool ParseOptions(const std::vector<std::string>& args, RenderOptions& o)
{
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--bypass")
      o.bypass = true;
    else if ((a == "--type" || a == "--block") && hasValue)
      (a == "--type" ? o.type : o.block) = std::atoi(args[++i].c_str());
    else if (a == "--state" && hasValue)
    {
      if (!DecodeBase64(args[++i], o.state)) return false;
    }
    else if (a == "--param" && hasValue)
    {
      const std::string& pair = args[++i];
      const size_t equals = pair.find('=');
      if (equals == std::string::npos) return false;
      o.params.emplace_back(std::atoi(pair.substr(0, equals).c_str()), std::atof(pair.c_str() + equals + 1));
    }
    else
      positional.push_back(a);
  }
  if (positional.size() != 3 || o.block <= 0) return false;
  o.module = positional[0];
  o.in = positional[1];
  o.out = positional[2];
  return true;
}

}  // namespace

int RunRender(const std::vector<std::string>& args)
{
  RenderOptions o;
  if (!ParseOptions(args, o))
  {
    std::fputs("usage: qo-rtas-host render MODULE IN.wav OUT.wav [--type N] [--block N] [--param INDEX=PLAIN]... "
               "[--state BASE64] [--bypass]\n",
               stderr);
    return 2;
  }
  qohost::Audio in;
  std::string error;
  if (!qohost::ReadWav(o.in, in, error))
  {
    std::fprintf(stderr, "qo-rtas-host: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<LoadedModule> module = LoadedModule::Load(o.module, error);
  if (!module)
  {
    std::fprintf(stderr, "qo-rtas-host: %s\n", error.c_str());
    return 1;
  }
  const rtas::CEffectType* type = module->Group()->Type(o.type >= 0 ? o.type : in.channels - 1);
  std::unique_ptr<rtas::CEffectProcess> process = MakeInstance(type, in.rate, 0);
  if (!process || process->InputCount() != in.channels)
  {
    std::fprintf(stderr, "qo-rtas-host: no type for %d channels\n", in.channels);
    return 1;
  }
  for (const auto& param : o.params)
  {
    rtas::CPluginControl* control = process->Control(param.first + 2);
    if (!control)
    {
      std::fprintf(stderr, "qo-rtas-host: no control for parameter %d\n", param.first);
      return 1;
    }
    process->HostSetControlValue(param.first + 2, ControlValueOf(control, param.second));
  }
  if (!o.state.empty())
  {
    const int32_t id = type->PlugInId();
    std::vector<uint8_t> chunk(rtas::kChunkHeaderSize + o.state.size());
    auto* record = reinterpret_cast<rtas::SFicPlugInChunk*>(chunk.data());
    rtas::SetChunkSize(record, static_cast<int32_t>(chunk.size()));
    rtas::SetChunkId(record, id);
    std::copy(o.state.begin(), o.state.end(), rtas::ChunkData(record));
    if (process->ReadStateChunk(id, record) != rtas::kNoErr)
    {
      std::fprintf(stderr, "qo-rtas-host: the instance refused the state\n");
      return 1;
    }
  }
  if (o.bypass) process->HostSetControlValue(1, INT32_MAX);

  qohost::Audio out;
  out.channels = in.channels;
  out.rate = in.rate;
  const size_t total = in.FrameCount();
  out.frames.resize(in.frames.size());
  std::vector<std::vector<float>> input(in.channels, std::vector<float>(o.block));
  std::vector<std::vector<float>> output(in.channels, std::vector<float>(o.block));
  std::vector<float*> inputs, outputs;
  for (int32_t c = 0; c < in.channels; ++c)
  {
    inputs.push_back(input[c].data());
    outputs.push_back(output[c].data());
  }
  for (size_t at = 0; at < total; at += static_cast<size_t>(o.block))
  {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(o.block), total - at));
    for (int32_t c = 0; c < in.channels; ++c) qohost::ReadChannel(in, c, at, n, inputs[c]);
    process->RenderRealTime(inputs.data(), outputs.data(), n);
    for (int32_t c = 0; c < out.channels; ++c) qohost::WriteChannel(out, c, at, n, outputs[c]);
  }
  if (!qohost::WriteWav(o.out, out, false, error))
  {
    std::fprintf(stderr, "qo-rtas-host: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace qortas
