// qo-host render: runs a WAV file through an effect (offline process mode) and
// writes the result as 32-bit or 64-bit float WAV; --bench times the process calls.

#include <sndfile.h>

#include <cstdio>
#include <memory>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/PluginInstance.h"
#include "hosts/qo-host/PlugSettings.h"
#include "hosts/qo-host/Text.h"

namespace qohost {

namespace {

struct RenderOptions
{
  std::string module, in, out;
  double rate = 0;  // 0: the input file's rate
  int32 block = 512;
  int32 sampleSize = kSample32;
  PlugSettings settings;
  double tempo = 120.0;
  bool bench = false;
};

struct Audio
{
  int channels = 0;
  int rate = 0;
  std::vector<double> frames;  // interleaved
};

bool ParseOptions(const std::vector<std::string>& args, RenderOptions& o, std::string& error)
{
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    double number = 0;
    if (a == "--float32" || a == "--float64")
    {
      o.sampleSize = a == "--float64" ? kSample64 : kSample32;
    }
    else if (a == "--bench")
    {
      o.bench = true;
    }
    else if (ParseSettingOption(args, i, o.settings, error))
    {
      if (!error.empty()) return false;
    }
    else if (a == "--rate" || a == "--block" || a == "--tempo")
    {
      if (!hasValue || !ParseNumber(args[i + 1], number))
      {
        error = a + " needs a number";
        return false;
      }
      ++i;
      if (a == "--rate")
      {
        o.rate = number;
      }
      else if (a == "--block")
      {
        o.block = static_cast<int32>(number);
      }
      else
      {
        o.tempo = number;
      }
    }
    else if (a.rfind("--", 0) == 0)
    {
      error = "unknown option " + a;
      return false;
    }
    else
    {
      positional.push_back(a);
    }
  }
  if (positional.size() != 3)
  {
    error = "needs MODULE IN.wav OUT.wav";
    return false;
  }
  o.module = positional[0];
  o.in = positional[1];
  o.out = positional[2];
  if (o.block < 1 || (o.rate != 0 && !(o.rate > 0)) || !(o.tempo > 0))
  {
    error = "--block, --rate and --tempo must be positive";
    return false;
  }
  return true;
}

bool ReadWav(const std::string& path, Audio& audio, std::string& error)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  audio.channels = info.channels;
  audio.rate = info.samplerate;
  audio.frames.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t got = sf_readf_double(file, audio.frames.data(), info.frames);
  sf_close(file);
  audio.frames.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
  return true;
}

bool WriteWav(const std::string& path, const Audio& audio, int32 sampleSize, std::string& error)
{
  SF_INFO info{};
  info.channels = audio.channels;
  info.samplerate = audio.rate;
  info.format = SF_FORMAT_WAV | (sampleSize == kSample64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  const sf_count_t frames = static_cast<sf_count_t>(audio.frames.size() / static_cast<size_t>(audio.channels));
  const bool written = sf_writef_double(file, audio.frames.data(), frames) == frames;
  sf_close(file);
  if (!written)
  {
    error = "short write to " + path;
  }
  return written;
}

int Fail(const std::string& message)
{
  std::fprintf(stderr, "qo-host render: %s\n", message.c_str());
  return 1;
}

}  // namespace

int RunRender(const std::vector<std::string>& args)
{
  RenderOptions o;
  std::string error;
  if (!ParseOptions(args, o, error))
  {
    std::fprintf(stderr, "qo-host render: %s\n", error.c_str());
    return 2;
  }
  Audio in;
  if (!ReadWav(o.in, in, error))
  {
    return Fail(error);
  }
  std::unique_ptr<Module> module = Module::Load(o.module, error);
  if (!module)
  {
    return Fail(error);
  }
  const ClassRecord* effect = nullptr;
  const std::vector<ClassRecord> classes = ReadClasses(module->Factory());
  for (const ClassRecord& c : classes)
  {
    if (!effect && c.IsAudioEffect())
    {
      effect = &c;
    }
  }
  if (!effect)
  {
    return Fail("the module has no audio effect class");
  }
  HostContext host;
  std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(module->Factory(), effect->info.cid, host, error);
  if (!plugin)
  {
    return Fail(error);
  }
  RunSettings settings;
  settings.rate = o.rate > 0 ? o.rate : in.rate;
  settings.maxBlock = o.block;
  settings.sampleSize = o.sampleSize;
  settings.tempo = o.tempo;
  settings.mode = kOffline;
  AudioRunner runner(*plugin, settings);
  if (!runner.Started())
  {
    return Fail("setupProcessing refused with result " + std::to_string(runner.StartResult()));
  }
  if (runner.OutputBuses() < 1)
  {
    return Fail("the effect has no audio output");
  }
  if (!QueueSettings(*plugin, runner, o.settings, error))
  {
    return Fail(error);
  }
  Audio out;
  out.channels = runner.OutputChannels(0);
  out.rate = static_cast<int>(settings.rate);
  const size_t total = in.channels > 0 ? in.frames.size() / static_cast<size_t>(in.channels) : 0;
  out.frames.resize(total * static_cast<size_t>(out.channels));
  for (size_t at = 0; at < total; at += static_cast<size_t>(o.block))
  {
    const int32 n = static_cast<int32>(std::min<size_t>(static_cast<size_t>(o.block), total - at));
    for (int32 c = 0; runner.InputBuses() > 0 && c < runner.InputChannels(0); ++c)
    {
      double* channel = runner.Input(0, c);
      for (int32 i = 0; i < n; ++i)
      {
        channel[i] = in.frames[(at + static_cast<size_t>(i)) * static_cast<size_t>(in.channels) +
                               static_cast<size_t>(c % in.channels)];
      }
    }
    const tresult result = runner.Process(n);
    if (result != kResultOk)
    {
      return Fail("process refused a block with result " + std::to_string(result));
    }
    for (int32 c = 0; c < out.channels; ++c)
    {
      const double* channel = runner.Output(0, c);
      for (int32 i = 0; i < n; ++i)
      {
        out.frames[(at + static_cast<size_t>(i)) * static_cast<size_t>(out.channels) + static_cast<size_t>(c)] =
          channel[i];
      }
    }
  }
  if (!WriteWav(o.out, out, o.sampleSize, error))
  {
    return Fail(error);
  }
  const char* size = o.sampleSize == kSample64 ? "float64" : "float32";
  // The module may print on standard output; qo-host's own lines go to standard error.
  std::fprintf(stderr, "rendered %zu frames at %.0f Hz, %d to %d channels, %d-frame blocks, %s: %s\n", total,
               settings.rate, in.channels, out.channels, o.block, size, o.out.c_str());
  if (o.bench)
  {
    std::fprintf(stderr, "bench: %.2f ns per frame in process calls (%zu frames, %d-frame blocks, %s)\n",
                 total ? runner.ProcessNanoseconds() / static_cast<double>(total) : 0.0, total, o.block, size);
  }
  return 0;
}

}  // namespace qohost
