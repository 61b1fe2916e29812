// qo-host render: runs a WAV file through an effect (offline process mode) and
// writes the result as 32-bit or 64-bit float WAV; --bench times the process calls.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/PluginInstance.h"
#include "hosts/qo-host/PlugSettings.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/OutputFile.h"
#include "hosts/shared/Print.h"
#include "hosts/shared/Wav.h"

namespace qohost {

namespace {

// What qo-host's render adds to the shared options.
struct VstOptions
{
  int32 sampleSize = kSample32;
  PlugSettings settings;
  bool bench = false;
};

CommandLine VstCommandLine(RenderOptions& o, VstOptions& vst)
{
  CommandLine line = RenderCommandLine(o, true);
  line.options.push_back({"--float32", "", [&vst](const std::string&) {
                            vst.sampleSize = kSample32;
                            return true;
                          }});
  line.options.push_back({"--float64", "", [&vst](const std::string&) {
                            vst.sampleSize = kSample64;
                            return true;
                          }});
  line.options.push_back(Flag("--bench", vst.bench));
  AddSettingOptions(line, vst.settings);
  return line;
}

int Fail(const std::string& message)
{
  return Failure("qo-host render", message);
}

}  // namespace

int RunRender(const std::vector<std::string>& args)
{
  RenderOptions o;
  VstOptions vst;
  std::string error;
  if (!ReadCommandLine(args, VstCommandLine(o, vst), error)) return UsageError("qo-host render", error);
  const std::string same = SameFileError("OUT.wav", o.out, {{"IN.wav", o.in}, {"MODULE", Module::BinaryOf(o.module)}});
  if (!same.empty()) return UsageError("qo-host render", same);
  OutputFile file;
  if (!file.Create(o.out, error)) return Fail(error);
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
  const int32 rate = o.rate > 0 ? o.rate : in.rate;
  settings.rate = rate;
  settings.maxBlock = o.block;
  settings.sampleSize = vst.sampleSize;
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
  if (!QueueSettings(*plugin, runner, vst.settings, error))
  {
    return UsageError("qo-host render", error);
  }
  Audio out;
  out.channels = runner.OutputChannels(0);
  out.rate = rate;
  const size_t total = in.FrameCount();
  out.frames.resize(total * static_cast<size_t>(out.channels));
  for (size_t at = 0; at < total; at += static_cast<size_t>(o.block))
  {
    const int32 n = static_cast<int32>(std::min<size_t>(static_cast<size_t>(o.block), total - at));
    for (int32 c = 0; runner.InputBuses() > 0 && c < runner.InputChannels(0); ++c)
    {
      ReadChannel(in, c, at, n, runner.Input(0, c));
    }
    const tresult result = runner.Process(n);
    if (result != kResultOk)
    {
      return Fail("process refused a block with result " + std::to_string(result));
    }
    for (int32 c = 0; c < out.channels; ++c)
    {
      WriteChannel(out, c, at, n, runner.Output(0, c));
    }
  }
  if (!WriteWav(file, out, vst.sampleSize == kSample64, error))
  {
    return Fail(error);
  }
  const char* size = vst.sampleSize == kSample64 ? "float64" : "float32";
  // The module may print on standard output; qo-host's own lines go to standard error.
  PrintFormat(stderr, "rendered %zu frames at %d Hz, %d to %d channels, %d-frame blocks, %s: %s\n", total, rate,
              in.channels, out.channels, o.block, size, o.out.c_str());
  if (vst.bench)
  {
    PrintFormat(stderr, "bench: %.2f ns per frame in process calls (%zu frames, %d-frame blocks, %s)\n",
                total ? runner.ProcessNanoseconds() / static_cast<double>(total) : 0.0, total, o.block, size);
  }
  return 0;
}

}  // namespace qohost
