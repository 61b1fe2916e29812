// qo-aax-host validate: a battery of checks, one line per check, exit status 1
// when any fails. Everything it expects of an effect it derives from what the
// module describes and publishes.

#include <cmath>

#include "hosts/qo-aax-host/Validate.h"
#include "hosts/shared/Options.h"

namespace qoaax {

// Only a failure adds a check line, under instances.create; a success is left for the caller to
// check.
std::unique_ptr<HostInstance> ModuleUnderTest::MakeInstance(int32_t k)
{
  std::string error;
  std::unique_ptr<HostInstance> instance = HostInstance::Create(Effect(), Component(k), 48000.0f, error);
  if (!instance) Check("instances.create", "create an instance of component " + std::to_string(k), false, error);
  return instance;
}

void FillNoise(HostInstance& instance, int32_t frames, qohost::Rng& noise)
{
  // Fills each input channel's first frames samples from the shared generator, so successive calls
  // continue its sequence.
  for (int32_t c = 0; c < instance.InputChannels(); ++c)
  {
    float* channel = instance.Input(c, frames);
    for (int32_t i = 0; i < frames; ++i) channel[i] = noise.Sample();
  }
}

bool OutputsFinite(HostInstance& instance, int32_t frames)
{
  // Stops at the first NaN or infinity in any output channel.
  for (int32_t c = 0; c < instance.OutputChannels(); ++c)
  {
    const float* channel = instance.Output(c, frames);
    for (int32_t i = 0; i < frames; ++i)
    {
      if (!std::isfinite(channel[i])) return false;
    }
  }
  return true;
}

int RunValidate(const std::vector<std::string>& args)
{
  std::string path;
  std::string error;
  if (!qohost::ReadCommandLine(args, {{}, {{"MODULE", &path}}}, error))
  {
    return qohost::UsageError("qo-aax-host validate", error);
  }
  qohost::Report report;
  {
    std::unique_ptr<DescribedModule> module = LoadAndDescribe(path, error);
    report.Check("description.load", "load the module and call ACFStartup", module != nullptr, error);
    if (module)
    {
      report.Note("module: " + module->module->BinaryPath());
      ModuleUnderTest m(*module, report);
      // Only a passing description lets the other areas run, in this order, with unload last so
      // that every instance they made is gone.
      if (CheckDescription(m))
      {
        for (auto area : {CheckInstances, CheckParameters, CheckProcessing, CheckState, CheckEditor, CheckUnload})
        {
          area(m);
        }
      }
    }
  }
  // The report decides the exit status.
  return report.Finish();
}

}  // namespace qoaax
