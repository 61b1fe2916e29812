/*
 * Shared helpers for the validation areas. EffectUnderTest puts its prefix on every check, skip
 * and note before passing them to the shared Report. It also makes instances through the factory
 * with its own HostContext, and finds out once whether the class accepts 64-bit samples, so later
 * sample-size loops reuse that answer. The free functions format detail texts, compare doubles
 * within a relative tolerance, fill inputs with noise, pick automatable parameters, queue random
 * automation and read back normalised values.
 */
#include "hosts/qo-host/Validate.h"

#include <algorithm>
#include <cmath>

#include "hosts/qo-host/Text.h"

namespace qohost {

EffectUnderTest::EffectUnderTest(IPluginFactory* factory, const ClassRecord& effect, Report& report, std::string prefix)
    : mFactory(factory), mCid(effect.info.cid), mReport(report), mPrefix(std::move(prefix))
{}

void EffectUnderTest::Check(const std::string& id, const std::string& text, bool ok, const std::string& detail)
{
  mReport.Check(mPrefix + id, text, ok, detail);
}

void EffectUnderTest::Skip(const std::string& id, const std::string& reason)
{
  mReport.Skip(mPrefix + id, reason);
}

void EffectUnderTest::Note(const std::string& text)
{
  mReport.Note(mPrefix + text);
}

std::unique_ptr<PluginInstance> EffectUnderTest::MakeInstance()
{
  std::string error;
  std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(mFactory, mCid, mHost, error);
  if (!plugin)
  {
    // Every caller whose instance cannot be made reports under this same id, so one broken class
    // can add several factory.create-instance lines.
    Check("factory.create-instance", "create an instance", false, error);
  }
  return plugin;
}

void EffectUnderTest::ForEachSampleSize(std::initializer_list<const char*> ids,
                                        const std::function<void(const SampleSize&)>& body)
{
  // The 64-bit answer comes from a throwaway instance and is kept in mAccepts64. If no instance
  // can be made, the class counts as refusing 64-bit, so its float64 runs are skipped rather than
  // attempted.
  if (mAccepts64 < 0)
  {
    std::unique_ptr<PluginInstance> plugin = MakeInstance();
    mAccepts64 = plugin && plugin->Processor()->canProcessSampleSize(kSample64) == kResultTrue ? 1 : 0;
  }
  // float32 runs first, whatever the 64-bit answer.
  body(SampleSize{kSample32, "float32"});
  const SampleSize wide{kSample64, "float64"};
  if (mAccepts64)
  {
    body(wide);
    return;
  }
  for (const char* id : ids)
  {
    // Each listed id is skipped under its sized form, such as processing.automation.float64, which
    // matches the id the run itself would have reported through SizedId.
    Skip(SizedId(id, wide), "64-bit samples are refused");
  }
}

std::string EffectUnderTest::SizedId(const char* id, const SampleSize& size)
{
  return std::string(id) + "." + size.name;
}

std::string Format(const char* format, double a, const char* b)
{
  char text[256];
  // Text longer than 255 characters is cut off. Extra arguments are ignored by printf, so formats
  // with only a %g work too.
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

bool Close(double a, double b)
{
  // The tolerance is relative to a, with a floor of 1. For a = 1000 and b = 1000.0000005, the
  // difference 5e-7 is within 1e-6. Near zero the bound stays at 1e-9 absolute.
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}

void FillNoise(AudioRunner& runner, int32 frames, Rng& rng)
{
  for (int32 b = 0; b < runner.InputBuses(); ++b)
  {
    for (int32 c = 0; c < runner.InputChannels(b); ++c)
    {
      double* channel = runner.Input(b, c);
      for (int32 n = 0; n < frames; ++n)
      {
        channel[n] = rng.Sample();
      }
    }
  }
}

std::vector<ParameterInfo> Automatable(const PluginInstance& plugin, bool withBypass)
{
  std::vector<ParameterInfo> result;
  for (const ParameterInfo& p : plugin.Parameters())
  {
    // A parameter is kept only if it is flagged automatable and is not read-only or a program
    // change. Bypass is also dropped unless withBypass is set.
    const bool bypass = (p.flags & ParameterInfo::kIsBypass) != 0;
    if ((p.flags & ParameterInfo::kCanAutomate) && !(p.flags & ParameterInfo::kIsReadOnly) &&
        !(p.flags & ParameterInfo::kIsProgramChange) && (withBypass || !bypass))
    {
      result.push_back(p);
    }
  }
  return result;
}

void QueueRandom(AudioRunner& runner, const std::vector<ParameterInfo>& params, int32 frames, Rng& rng)
{
  for (const ParameterInfo& p : params)
  {
    // About three in ten parameters get points in a given call, and each of those gets 1 to 4
    // values.
    if (rng.Uniform() >= 0.3)
    {
      continue;
    }
    const int32 points = 1 + rng.Below(4);
    for (int32 i = 0; i < points; ++i)
    {
      // When Below(8) answers 0, the value is exactly 0 or 1, which reaches the range ends.
      // Otherwise it is a uniform value.
      const double v = rng.Below(8) == 0 ? static_cast<double>(rng.Below(2)) : rng.Uniform();
      runner.Changes().Add(p.id, frames > 0 ? rng.Below(frames) : 0, v);
    }
  }
}

void RandomizeThroughQueues(PluginInstance& plugin, AudioRunner& runner, Rng& rng)
{
  for (const ParameterInfo& p : Automatable(plugin, false))
  {
    runner.Changes().Add(p.id, 0, rng.Uniform());
  }
  // The queued values, all at offset 0, reach the processor through a call that processes no
  // frames.
  runner.Process(0);
}

bool ParamsValid(const PluginInstance& plugin, std::string& detail)
{
  for (const ParameterInfo& p : plugin.Parameters())
  {
    const double v = plugin.Controller()->getParamNormalized(p.id);
    // The test is written as a negated range so that NaN, which fails every comparison, is caught
    // as well.
    if (!(v >= 0.0 && v <= 1.0))
    {
      detail = "parameter " + IdText(p.id) + " reads " + Format("%g", v);
      return false;
    }
  }
  return true;
}

std::vector<double> ParamValues(const PluginInstance& plugin)
{
  std::vector<double> values;
  for (const ParameterInfo& p : plugin.Parameters())
  {
    // Values follow the order of Parameters(), so two snapshots of one instance compare index by
    // index.
    values.push_back(plugin.Controller()->getParamNormalized(p.id));
  }
  return values;
}

}  // namespace qohost
