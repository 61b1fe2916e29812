// qo-rtas-host render: runs a WAV file through an instance in real-time
// blocks and writes the result as 32-bit float WAV.

#include "hosts/qo-rtas-host/RtasHost.h"

#include <sndfile.h>

#include <cstdio>
#include <algorithm>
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
  SF_INFO info{};
  SNDFILE* in = sf_open(o.in.c_str(), SFM_READ, &info);
  if (!in)
  {
    std::fprintf(stderr, "qo-rtas-host: cannot read %s\n", o.in.c_str());
    return 1;
  }
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_float(in, interleaved.data(), info.frames);
  sf_close(in);

  std::string error;
  std::unique_ptr<LoadedModule> module = LoadedModule::Load(o.module, error);
  if (!module)
  {
    std::fprintf(stderr, "qo-rtas-host: %s\n", error.c_str());
    return 1;
  }
  const rtas::CEffectType* type = module->Group()->Type(o.type >= 0 ? o.type : info.channels - 1);
  std::unique_ptr<rtas::CEffectProcess> process = MakeInstance(type, info.samplerate, 0);
  if (!process || process->InputCount() != info.channels)
  {
    std::fprintf(stderr, "qo-rtas-host: no type for %d channels\n", info.channels);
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

  const int32_t channels = info.channels;
  const int64_t frames = info.frames;
  std::vector<std::vector<float>> input(channels, std::vector<float>(frames));
  std::vector<std::vector<float>> output(channels, std::vector<float>(frames));
  for (int64_t f = 0; f < frames; ++f)
  {
    for (int32_t c = 0; c < channels; ++c) input[c][f] = interleaved[f * channels + c];
  }
  std::vector<float*> inputs(channels), outputs(channels);
  for (int64_t done = 0; done < frames; done += o.block)
  {
    const int32_t n = static_cast<int32_t>(frames - done < o.block ? frames - done : o.block);
    for (int32_t c = 0; c < channels; ++c)
    {
      inputs[c] = input[c].data() + done;
      outputs[c] = output[c].data() + done;
    }
    process->RenderRealTime(inputs.data(), outputs.data(), n);
  }
  for (int64_t f = 0; f < frames; ++f)
  {
    for (int32_t c = 0; c < channels; ++c) interleaved[f * channels + c] = output[c][f];
  }
  SF_INFO outInfo{};
  outInfo.samplerate = info.samplerate;
  outInfo.channels = channels;
  outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* out = sf_open(o.out.c_str(), SFM_WRITE, &outInfo);
  if (!out)
  {
    std::fprintf(stderr, "qo-rtas-host: cannot write %s\n", o.out.c_str());
    return 1;
  }
  sf_writef_float(out, interleaved.data(), frames);
  sf_close(out);
  return 0;
}

}  // namespace qortas
