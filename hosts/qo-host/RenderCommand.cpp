// qo-host render: runs a WAV file through an effect (offline process mode) and
// writes the result as 32-bit or 64-bit float WAV; --bench times the process calls.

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
  // The last of --float32 and --float64 on the line wins; 32-bit is the default.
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
  // Refuses to write OUT.wav over the input or over the module, whether the module is named as
  // given or as the binary that Load would open inside a bundle.
  const std::string same =
    SameFileError("OUT.wav", o.out, {{"IN.wav", o.in}, {"MODULE", Module::BinaryOf(o.module)}}, {"MODULE", o.module});
  if (!same.empty()) return UsageError("qo-host render", same);
  OutputFile file;
  // The output is prepared before anything is loaded, but Create opens it only after the instance
  // has started and the settings are accepted.
  if (!file.Prepare(o.out, "WAV", error)) return Fail(error);
  WavReader in;
  if (!in.Open(o.in, error))
  {
    return Fail(error);
  }
  std::unique_ptr<Module> module = Module::Load(o.module, error);
  if (!module)
  {
    return Fail(error);
  }
  const ClassRecord* effect = nullptr;
  // effect points into classes, which lives until the function returns.
  const std::vector<ClassRecord> classes = ReadClasses(module->Factory());
  for (const ClassRecord& c : classes)
  {
    // The first audio effect class in factory order is the one used.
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
  // Without a positive --rate, the effect runs at the input file's own rate.
  const int32 rate = o.rate > 0 ? o.rate : in.Rate();
  settings.rate = rate;
  settings.maxBlock = o.block;
  settings.sampleSize = vst.sampleSize;
  settings.tempo = o.tempo;
  // Offline mode tells the effect that processing has no real-time deadline.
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
  // Settings are queued after the start, so they reach the first process call. A setting the
  // module cannot take is reported as a usage error.
  if (!QueueSettings(*plugin, runner, vst.settings, error))
  {
    return UsageError("qo-host render", error);
  }
  std::vector<double*> inputs;
  // Only the first input bus gets samples; with no input bus the list stays empty.
  for (int32 c = 0; runner.InputBuses() > 0 && c < runner.InputChannels(0); ++c) inputs.push_back(runner.Input(0, c));
  std::vector<const double*> outputs;
  // Only the first output bus is written to the file.
  for (int32 c = 0; c < runner.OutputChannels(0); ++c) outputs.push_back(runner.Output(0, c));
  WavWriter out;
  // The output WAV takes the first output bus's channel count and the input's frame count.
  if (!file.Create(error) ||
      !out.Open(file, runner.OutputChannels(0), rate, vst.sampleSize == kSample64, in.Frames(), error))
  {
    return Fail(error);
  }
  int32 n = 0;
  // The loop ends when Read returns zero or less. A negative n is caught by the check after the
  // loop and reported with error.
  while ((n = in.Read(o.block, inputs, error)) > 0)
  {
    const tresult result = runner.Process(n);
    if (result != kResultOk)
    {
      return Fail("process refused a block with result " + std::to_string(result));
    }
    if (!out.Write(n, outputs, error))
    {
      return Fail(error);
    }
  }
  // The frames actually written; both summary lines report this figure.
  const long long total = out.Written();
  if (n < 0 || !out.Close(error))
  {
    return Fail(error);
  }
  const char* size = vst.sampleSize == kSample64 ? "float64" : "float32";
  // The module may print on standard output; qo-host's own lines go to standard error.
  PrintFormat(stderr, "rendered %lld frames at %d Hz, %d to %d channels, %d-frame blocks, %s: %s\n", total, rate,
              in.Channels(), runner.OutputChannels(0), o.block, size, o.out.c_str());
  if (vst.bench)
  {
    // For example, 2,000,000 ns over 48,000 frames prints 41.67. An empty input prints 0 instead
    // of dividing by zero.
    PrintFormat(stderr, "bench: %.2f ns per frame in process calls (%lld frames, %d-frame blocks, %s)\n",
                total ? runner.ProcessNanoseconds() / static_cast<double>(total) : 0.0, total, o.block, size);
  }
  return 0;
}

}  // namespace qohost
