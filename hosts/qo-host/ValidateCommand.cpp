// qo-host validate: a battery of checks in the manner of public plug-in
// validators, one line per check, exit status 1 when any fails. Everything it
// expects of an effect it derives from what the module publishes.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/PluginInstance.h"
#include "hosts/qo-host/Text.h"
#include "platform/vst3sdk/VstStrings.h"

namespace qohost {

namespace {

constexpr double kRates[] = {22050, 44100, 48000, 88200, 96000, 176400, 192000};
constexpr int32 kBlockSizes[] = {1, 2, 64, 511, 512, 4096};
constexpr int32 kMaxBlock = 4096;
constexpr int kLifecycles = 20;

// The report goes to the original standard output; the module's own prints go to the null device.
class Report
{
public:
  Report() : mOut(SeparateModuleOutput()) {}

  // The detail explains a failure; passes print the name only.
  void check(const std::string& name, bool ok, const std::string& detail = {})
  {
    const bool explain = !ok && !detail.empty();
    std::fprintf(mOut, "%s  %s%s%s\n", ok ? "PASS" : "FAIL", name.c_str(), explain ? ": " : "",
                 explain ? detail.c_str() : "");
    std::fflush(mOut);
    ++mChecks;
    mFailures += ok ? 0 : 1;
  }

  void line(const std::string& text)
  {
    std::fprintf(mOut, "%s\n", text.c_str());
    std::fflush(mOut);
  }

  int checks() const { return mChecks; }
  int failures() const { return mFailures; }

private:
  FILE* mOut = nullptr;
  int mChecks = 0;
  int mFailures = 0;
};

// A small deterministic generator, the same on every target.
class Rng
{
public:
  explicit Rng(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next()
  {
    mState ^= mState >> 12;
    mState ^= mState << 25;
    mState ^= mState >> 27;
    return mState * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  // Noise that a 32-bit buffer holds exactly.
  double noise() { return static_cast<float>(uniform() - 0.5); }
  int32 below(int32 n) { return n > 0 ? static_cast<int32>(next() % static_cast<uint64_t>(n)) : 0; }

private:
  uint64_t mState;
};

std::string Format(const char* format, double a = 0, const char* b = "")
{
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

const char* SizeName(int32 sampleSize)
{
  return sampleSize == kSample64 ? "float64" : "float32";
}

bool Close(double a, double b)
{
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
        channel[n] = rng.noise();
      }
    }
  }
}

// Parameters a host may automate: no read-only or program-change ones.
std::vector<ParameterInfo> Automatable(const PluginInstance& plugin, bool withBypass)
{
  std::vector<ParameterInfo> result;
  for (const ParameterInfo& p : plugin.Parameters())
  {
    const bool bypass = (p.flags & ParameterInfo::kIsBypass) != 0;
    if ((p.flags & ParameterInfo::kCanAutomate) && !(p.flags & ParameterInfo::kIsReadOnly) &&
        !(p.flags & ParameterInfo::kIsProgramChange) && (withBypass || !bypass))
    {
      result.push_back(p);
    }
  }
  return result;
}

// Up to four points for about a third of the parameters, at ordered offsets.
void QueueRandom(AudioRunner& runner, const std::vector<ParameterInfo>& params, int32 frames, Rng& rng)
{
  for (const ParameterInfo& p : params)
  {
    if (rng.uniform() >= 0.3)
    {
      continue;
    }
    const int32 points = 1 + rng.below(4);
    for (int32 i = 0; i < points; ++i)
    {
      const double v = rng.below(8) == 0 ? static_cast<double>(rng.below(2)) : rng.uniform();
      runner.Changes().Add(p.id, frames > 0 ? rng.below(frames) : 0, v);
    }
  }
}

// Every parameter reads a finite normalised value from 0 to 1.
bool ParamsValid(const PluginInstance& plugin, std::string& detail)
{
  for (const ParameterInfo& p : plugin.Parameters())
  {
    const double v = plugin.Controller()->getParamNormalized(p.id);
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
    values.push_back(plugin.Controller()->getParamNormalized(p.id));
  }
  return values;
}

class Validator
{
public:
  Validator(Module& module, const ClassRecord& effect, Report& report, std::string prefix)
      : mFactory(module.Factory()), mCid(effect.info.cid), mReport(report), mPrefix(std::move(prefix))
  {}

  void run()
  {
    checkLifecycle();
    checkBuses();
    checkParameters();
    checkGuards();
    checkRatesAndBlocks();
    checkAutomation();
    checkBypass();
    checkState();
    checkMalformedStates();
    checkNonFiniteInput();
    checkThreads();
    mReport.check(mPrefix + "the module released the host's objects",
                  mHost.application.References() == 0 && mHost.handler.References() == 0,
                  Format("%g references to the host context left", mHost.application.References()));
  }

private:
  void check(const std::string& name, bool ok, const std::string& detail = {})
  {
    mReport.check(mPrefix + name, ok, detail);
  }

  std::unique_ptr<PluginInstance> make()
  {
    std::string error;
    std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(mFactory, mCid, mHost, error);
    if (!plugin)
    {
      check("create an instance", false, error);
    }
    return plugin;
  }

  std::vector<int32> sampleSizes()
  {
    std::vector<int32> sizes{kSample32};
    if (std::unique_ptr<PluginInstance> plugin = make())
    {
      if (plugin->Processor()->canProcessSampleSize(kSample64) == kResultTrue)
      {
        sizes.push_back(kSample64);
      }
    }
    return sizes;
  }

  void checkLifecycle()
  {
    std::string failure, twice;
    int32 firstCounts[2] = {-1, -1};
    for (int cycle = 0; cycle < kLifecycles && failure.empty(); ++cycle)
    {
      void* obj = nullptr;
      const tresult made = mFactory->createInstance(mCid, IComponent::iid.bytes, &obj);
      if (made != kResultOk || !obj)
      {
        failure = "createInstance answered " + std::to_string(made);
        break;
      }
      IPtr<IComponent> component = IPtr<IComponent>::Adopt(static_cast<IComponent*>(obj));
      if (component->initialize(&mHost.application) != kResultOk)
      {
        failure = "initialize refused";
        break;
      }
      IPtr<IEditController> controller = Query<IEditController>(component.Get());
      auto counts = [&](int32 out[2]) {
        out[0] = controller ? controller->getParameterCount() : 0;
        out[1] = 0;
        for (MediaType type : {kAudio, kEvent})
        {
          for (BusDirection dir : {kInput, kOutput})
          {
            out[1] += component->getBusCount(type, dir);
          }
        }
      };
      int32 before[2], after[2];
      counts(before);
      const tresult second = controller ? controller->initialize(&mHost.application) : kResultFalse;
      counts(after);
      if (twice.empty() && (second != kResultFalse || before[0] != after[0] || before[1] != after[1]))
      {
        twice = "answered " + std::to_string(second) + "; parameters " + std::to_string(before[0]) + " -> " +
                std::to_string(after[0]) + ", buses " + std::to_string(before[1]) + " -> " + std::to_string(after[1]);
      }
      if (cycle == 0)
      {
        std::copy(after, after + 2, firstCounts);
      }
      else if (after[0] != firstCounts[0] || after[1] != firstCounts[1])
      {
        failure = "instance " + std::to_string(cycle) + " publishes other counts than the first";
      }
      if (controller)
      {
        controller->terminate();
      }
      component->terminate();
      controller.Reset();
      const uint32 left = component.Reset();
      if (left != 0 && failure.empty())
      {
        failure = "the last release answered " + std::to_string(left) + ", not 0";
      }
    }
    check("create, initialize, terminate and release " + std::to_string(kLifecycles) + " times", failure.empty(),
          failure);
    check("a second initialize answers kResultFalse and publishes nothing twice", twice.empty(), twice);
  }

  void checkBuses()
  {
    std::unique_ptr<PluginInstance> plugin = make();
    if (!plugin)
    {
      return;
    }
    IComponent* component = plugin->Component();
    std::string failure;
    for (MediaType type : {kAudio, kEvent})
    {
      for (BusDirection dir : {kInput, kOutput})
      {
        const int32 count = component->getBusCount(type, dir);
        for (int32 i = 0; i <= count; ++i)
        {
          BusInfo info{};
          const tresult r = component->getBusInfo(type, dir, i, info);
          SpeakerArrangement arr = 0;
          const std::string where = Format("bus %g of list ", i) + std::to_string(type * 2 + dir);
          if (i == count)
          {
            if (r == kResultOk)
            {
              failure = where + " (past the end) answers";
            }
          }
          else if (r != kResultOk || info.mediaType != type || info.direction != dir)
          {
            failure = where + " has no matching record";
          }
          else if (type == kAudio && (plugin->Processor()->getBusArrangement(dir, i, arr) != kResultOk ||
                                      ChannelCount(arr) != info.channelCount))
          {
            failure = where + " has an arrangement that does not match its channel count";
          }
        }
      }
    }
    if (component->getBusCount(kAudio, kOutput) < 1)
    {
      failure = "no audio output bus";
    }
    check("bus records and arrangements", failure.empty(), failure);
    const tresult confirmed = plugin->ConfirmArrangements();
    check("the published arrangements are accepted", confirmed == kResultOk, "answered " + std::to_string(confirmed));
  }

  void checkParameters()
  {
    std::unique_ptr<PluginInstance> plugin = make();
    if (!plugin)
    {
      return;
    }
    IEditController* c = plugin->Controller();
    const std::vector<ParameterInfo>& params = plugin->Parameters();

    std::string records;
    if (static_cast<int32>(params.size()) != c->getParameterCount())
    {
      records = "getParameterInfo refuses some indexes";
    }
    ParameterInfo past{};
    if (c->getParameterInfo(c->getParameterCount(), past) == kResultOk)
    {
      records = "getParameterInfo answers past the end";
    }
    int bypasses = 0;
    for (size_t i = 0; i < params.size(); ++i)
    {
      const ParameterInfo& p = params[i];
      for (size_t j = 0; j < i; ++j)
      {
        if (params[j].id == p.id)
        {
          records = "identifier " + IdText(p.id) + " is published twice";
        }
      }
      if (p.stepCount < 0 || !(p.defaultNormalizedValue >= 0.0 && p.defaultNormalizedValue <= 1.0) || p.title[0] == 0)
      {
        records = "parameter " + IdText(p.id) + " has a bad step count, default or title";
      }
      if ((p.flags & ParameterInfo::kIsProgramChange) && p.stepCount < 1)
      {
        records = "program-change parameter " + IdText(p.id) + " has no steps";
      }
      if (p.flags & ParameterInfo::kIsBypass)
      {
        ++bypasses;
        if (p.stepCount != 1)
        {
          records = "bypass parameter " + IdText(p.id) + " is not a two-state switch";
        }
      }
    }
    if (bypasses > 1)
    {
      records = "more than one bypass parameter";
    }
    check("parameter records (" + std::to_string(params.size()) + " parameters)", records.empty(), records);

    std::string texts, mapping, roundTrip;
    for (const ParameterInfo& p : params)
    {
      // Hosts show bypass and program changes themselves: their texts are optional.
      const bool textOptional = (p.flags & (ParameterInfo::kIsBypass | ParameterInfo::kIsProgramChange)) != 0;
      for (double v : {0.0, 0.25, 0.5, 0.75, 1.0, p.defaultNormalizedValue})
      {
        String128 first{}, second{};
        if (c->getParamStringByValue(p.id, v, first) != kResultOk)
        {
          if (!textOptional)
          {
            texts = "no text for " + IdText(p.id) + Format(" at %g", v);
          }
          continue;
        }
        ParamValue back = 0;
        if (c->getParamValueByString(p.id, first, back) == kResultOk &&
            (c->getParamStringByValue(p.id, back, second) != kResultOk || !Str16Equal(first, second)))
        {
          roundTrip = IdText(p.id) + ": \"" + Utf8(first) + "\" reads back as \"" + Utf8(second) + "\"";
        }
        const double plain = c->normalizedParamToPlain(p.id, v);
        const double again = c->normalizedParamToPlain(p.id, c->plainParamToNormalized(p.id, plain));
        if (!std::isfinite(plain) || !Close(plain, again))
        {
          mapping = IdText(p.id) + Format(": plain %g", plain) + Format(" maps back to %g", again);
        }
      }
    }
    check("value texts at 0, 1/4, 1/2, 3/4, 1 and the default (optional for bypass and programs)", texts.empty(),
          texts);
    check("normalised to plain and back agree", mapping.empty(), mapping);
    check("value texts read back to the same text", roundTrip.empty(), roundTrip);

    ParamID unknown = 0x7FFFFFF0;
    while (std::any_of(params.begin(), params.end(), [&](const ParameterInfo& p) { return p.id == unknown; }))
    {
      --unknown;
    }
    String128 text{};
    check("an unknown parameter id is refused", c->getParamStringByValue(unknown, 0.5, text) != kResultOk &&
                                                  c->setParamNormalized(unknown, 0.5) != kResultOk);

    std::string nonFinite, ends;
    for (const ParameterInfo& p : params)
    {
      if (p.flags & ParameterInfo::kIsReadOnly)
      {
        continue;
      }
      const double before = c->getParamNormalized(p.id);
      for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()})
      {
        c->setParamNormalized(p.id, bad);
      }
      const double after = c->getParamNormalized(p.id);
      if (!(after == before))
      {
        nonFinite = IdText(p.id) + Format(" went from %g", before) + Format(" to %g", after);
      }
      const bool low = c->setParamNormalized(p.id, 0.0) == kResultOk;
      const double atLow = c->getParamNormalized(p.id);
      const bool high = c->setParamNormalized(p.id, 1.0) == kResultOk;
      const double atHigh = c->getParamNormalized(p.id);
      if ((low && std::fabs(atLow) > 1e-6) || (high && std::fabs(atHigh - 1.0) > 1e-6))
      {
        ends = IdText(p.id) + Format(" reads %g", atLow) + Format(" and %g at the ends", atHigh);
      }
      c->setParamNormalized(p.id, p.defaultNormalizedValue);
    }
    check("setParamNormalized ignores values that are not finite", nonFinite.empty(), nonFinite);
    check("setParamNormalized reaches both ends of every range", ends.empty(), ends);
  }

  void checkGuards()
  {
    std::unique_ptr<PluginInstance> plugin = make();
    if (!plugin)
    {
      return;
    }
    IAudioProcessor* processor = plugin->Processor();
    {
      RunSettings unset;
      unset.start = false;
      AudioRunner runner(*plugin, unset);
      const tresult r = runner.Process(64);
      check("process before setupProcessing is refused, buffers untouched",
            r != kResultOk && runner.OutputsUntouched(64), "answered " + std::to_string(r));
    }
    check("32-bit samples are accepted", processor->canProcessSampleSize(kSample32) == kResultTrue);
    const bool wide = processor->canProcessSampleSize(kSample64) == kResultTrue;
    check(std::string("64-bit samples are ") + (wide ? "accepted" : "refused"), true);
    ProcessSetup odd{kRealtime, 2, 512, 48000.0};
    check("an unknown sample size is refused",
          processor->canProcessSampleSize(2) != kResultTrue && processor->setupProcessing(odd) != kResultOk);

    RunSettings settings;
    settings.maxBlock = 512;
    AudioRunner runner(*plugin, settings);
    const tresult longer = runner.Process(513);
    check("a call longer than the set-up maximum is refused, buffers untouched",
          longer != kResultOk && runner.OutputsUntouched(513), "answered " + std::to_string(longer));
    const tresult negative = runner.Process(-1);
    check("a negative frame count is refused, buffers untouched",
          negative != kResultOk && runner.OutputsUntouched(runner.Capacity()), "answered " + std::to_string(negative));

    const std::vector<ParameterInfo> params = Automatable(*plugin, false);
    if (params.empty())
    {
      check("a 0-frame call applies parameter changes (no automatable parameter)", true);
      return;
    }
    const ParameterInfo& p = params.front();
    const double before = plugin->Controller()->getParamNormalized(p.id);
    const double target = before < 0.5 ? 1.0 : 0.0;
    runner.Changes().Add(p.id, 0, target);
    const tresult flushed = runner.Process(0);
    const double after = plugin->Controller()->getParamNormalized(p.id);
    check("a 0-frame call applies parameter changes (seen by the controller)",
          flushed == kResultOk && std::fabs(after - target) < std::fabs(before - target),
          IdText(p.id) + Format(": %g", before) + Format(" -> %g", after));
  }

  void checkRatesAndBlocks()
  {
    for (int32 size : sampleSizes())
    {
      std::unique_ptr<PluginInstance> plugin = make();
      if (!plugin)
      {
        return;
      }
      Rng rng(7);
      for (double rate : kRates)
      {
        RunSettings settings;
        settings.rate = rate;
        settings.maxBlock = kMaxBlock;
        settings.sampleSize = size;
        AudioRunner runner(*plugin, settings);
        std::string failure = runner.Started() ? "" : "setupProcessing refused";
        auto run = [&](int32 frames) {
          FillNoise(runner, frames, rng);
          const tresult r = runner.Process(frames);
          if (failure.empty() && r != kResultOk)
          {
            failure = Format("a %g-frame call answered ", frames) + std::to_string(r);
          }
          else if (failure.empty() && !runner.OutputsFinite(frames))
          {
            failure = Format("a %g-frame call left output that is not finite", frames);
          }
        };
        for (int32 block : kBlockSizes)
        {
          for (int32 i = 0; failure.empty() && i < std::max(2, kMaxBlock / block); ++i)
          {
            run(block);
          }
        }
        for (int32 i = 0; failure.empty() && i < 48; ++i)
        {
          run(i % 6 == 0 ? 0 : rng.below(kMaxBlock + 1));
        }
        check(Format("process at %g Hz, ", rate) + SizeName(size) +
                ": blocks of 1 to 4096 frames, varying sizes and 0-frame calls",
              failure.empty(), failure);
      }
    }
  }

  void checkAutomation()
  {
    for (int32 size : sampleSizes())
    {
      std::unique_ptr<PluginInstance> plugin = make();
      if (!plugin)
      {
        return;
      }
      const std::vector<ParameterInfo> params = Automatable(*plugin, true);
      RunSettings settings;
      settings.maxBlock = 256;
      settings.sampleSize = size;
      AudioRunner runner(*plugin, settings);
      Rng rng(11);
      std::string failure = runner.Started() ? "" : "setupProcessing refused";
      for (int block = 0; failure.empty() && block < 200; ++block)
      {
        QueueRandom(runner, params, 256, rng);
        FillNoise(runner, 256, rng);
        const tresult r = runner.Process(256);
        if (r != kResultOk || !runner.OutputsFinite(256))
        {
          failure = Format("block %g: ", block) + (r != kResultOk ? "refused" : "output not finite");
        }
      }
      check(std::string("random automation through parameter queues, ") + SizeName(size) +
              Format(" (%g parameters, 200 blocks)", static_cast<double>(params.size())),
            failure.empty(), failure);
    }
  }

  // Gives every automatable parameter but bypass a random value through a 0-frame call.
  static void RandomizeThroughQueues(PluginInstance& plugin, AudioRunner& runner, Rng& rng)
  {
    for (const ParameterInfo& p : Automatable(plugin, false))
    {
      runner.Changes().Add(p.id, 0, rng.uniform());
    }
    runner.Process(0);
  }

  void checkBypass()
  {
    for (int32 size : sampleSizes())
    {
      std::unique_ptr<PluginInstance> plugin = make();
      if (!plugin)
      {
        return;
      }
      const ParameterInfo* bypass = plugin->FindParameter(ParameterInfo::kIsBypass);
      if (!bypass)
      {
        check("bypass (the module publishes no bypass parameter)", true);
        return;
      }
      RunSettings settings;
      settings.sampleSize = size;
      AudioRunner runner(*plugin, settings);
      const int32 block = settings.maxBlock;
      const int32 latency = static_cast<int32>(plugin->Processor()->getLatencySamples());
      const int32 channels = runner.InputBuses() > 0 ? std::min(runner.InputChannels(0), runner.OutputChannels(0)) : 0;
      std::vector<std::vector<double>> in(static_cast<size_t>(channels)), out(static_cast<size_t>(channels));
      Rng rng(13);
      std::string failure = runner.Started() ? "" : "setupProcessing refused";
      // Random settings first: at its defaults an effect may pass its input through anyway.
      RandomizeThroughQueues(*plugin, runner, rng);
      runner.Changes().Add(bypass->id, 0, 1.0);
      for (int i = 0; failure.empty() && i < 24; ++i)
      {
        FillNoise(runner, block, rng);
        if (runner.Process(block) != kResultOk)
        {
          failure = "a block was refused";
        }
        for (int32 c = 0; c < channels; ++c)
        {
          in[static_cast<size_t>(c)].insert(in[static_cast<size_t>(c)].end(), runner.Input(0, c),
                                            runner.Input(0, c) + block);
          out[static_cast<size_t>(c)].insert(out[static_cast<size_t>(c)].end(), runner.Output(0, c),
                                             runner.Output(0, c) + block);
        }
      }
      for (int32 c = 0; failure.empty() && c < channels; ++c)
      {
        const auto& i = in[static_cast<size_t>(c)];
        const auto& o = out[static_cast<size_t>(c)];
        for (size_t n = static_cast<size_t>(latency); n < o.size(); ++n)
        {
          if (o[n] != i[n - static_cast<size_t>(latency)])
          {
            failure = Format("channel %g differs from its input", c) + Format(" at frame %g", static_cast<double>(n));
            break;
          }
        }
      }
      const double reported = plugin->Controller()->getParamNormalized(bypass->id);
      if (failure.empty() && reported < 0.5)
      {
        failure = Format("the controller reports bypass %g", reported);
      }
      check(std::string("bypass on passes input to output") + Format(" (latency %g), ", latency) + SizeName(size),
            failure.empty(), failure);

      runner.Changes().Add(bypass->id, 0, 0.0);
      std::string off;
      for (int i = 0; off.empty() && i < 8; ++i)
      {
        FillNoise(runner, block, rng);
        if (runner.Process(block) != kResultOk || !runner.OutputsFinite(block))
        {
          off = "a block was refused or not finite";
        }
      }
      const double reportedOff = plugin->Controller()->getParamNormalized(bypass->id);
      if (off.empty() && reportedOff > 0.5)
      {
        off = Format("the controller reports bypass %g", reportedOff);
      }
      check(std::string("bypass off processes again, ") + SizeName(size), off.empty(), off);
    }
  }

  void checkState()
  {
    for (int32 size : sampleSizes())
    {
      std::unique_ptr<PluginInstance> a = make();
      std::unique_ptr<PluginInstance> b = make();
      if (!a || !b)
      {
        return;
      }
      RunSettings settings;
      settings.sampleSize = size;
      AudioRunner ra(*a, settings);
      AudioRunner rb(*b, settings);
      Rng rng(17);
      RandomizeThroughQueues(*a, ra, rng);
      std::vector<uint8_t> state, componentState;
      bool hasComponentState = false;
      settleState(*a, ra);
      const bool saved = a->SaveState(state, componentState, hasComponentState);
      const tresult loaded = b->LoadState(state, componentState, hasComponentState);
      // Values that follow the transport (a delay synchronised to the tempo) may
      // wait for the first call that brings it, as in a host that restores a session.
      rb.Process(0);
      std::string failure = !saved ? "getState refused" : loaded != kResultOk ? "setState refused" : "";
      const std::vector<double> va = ParamValues(*a), vb = ParamValues(*b);
      for (size_t i = 0; failure.empty() && i < va.size(); ++i)
      {
        if (!(va[i] == vb[i]))
        {
          failure =
            "parameter " + IdText(a->Parameters()[i].id) + Format(" is %g", va[i]) + Format(", restored %g", vb[i]);
        }
      }
      check(Format("state round trip (%g bytes) into a fresh instance restores every parameter by its first block, ",
                   static_cast<double>(state.size())) +
              SizeName(size),
            failure.empty(), failure);

      std::string audio = ra.Started() && rb.Started() ? "" : "setupProcessing refused";
      const int32 block = settings.maxBlock;
      for (int i = 0; audio.empty() && i < 48; ++i)
      {
        FillNoise(ra, block, rng);
        for (int32 bus = 0; bus < ra.InputBuses(); ++bus)
        {
          for (int32 c = 0; c < ra.InputChannels(bus); ++c)
          {
            std::copy(ra.Input(bus, c), ra.Input(bus, c) + block, rb.Input(bus, c));
          }
        }
        if (ra.Process(block) != kResultOk || rb.Process(block) != kResultOk)
        {
          audio = "a block was refused";
        }
        for (int32 bus = 0; audio.empty() && bus < ra.OutputBuses(); ++bus)
        {
          for (int32 c = 0; c < ra.OutputChannels(bus); ++c)
          {
            if (std::memcmp(ra.Output(bus, c), rb.Output(bus, c), sizeof(double) * static_cast<size_t>(block)) != 0)
            {
              audio = Format("block %g differs", i) + Format(" in output channel %g", c);
            }
          }
        }
      }
      check(std::string("state round trip gives bitwise identical audio, ") + SizeName(size), audio.empty(), audio);
    }
    checkStateExtras();
  }

  // Restores an instance's own state into it. An effect may tie parameters
  // together (a link that copies one side to the other on every change,
  // restores included), so random settings need not survive a restore; the
  // round trip is checked from the state the effect settles to, and a note
  // names what settling changed.
  void settleState(PluginInstance& plugin, AudioRunner& runner)
  {
    std::vector<uint8_t> state, componentState;
    bool hasComponentState = false;
    const std::vector<double> before = ParamValues(plugin);
    plugin.SaveState(state, componentState, hasComponentState);
    plugin.LoadState(state, componentState, hasComponentState);
    runner.Process(0);
    const std::vector<double> after = ParamValues(plugin);
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    {
      if (!(before[i] == after[i]))
      {
        mReport.line(mPrefix + "note: restoring its own state moved parameter " + IdText(plugin.Parameters()[i].id) +
                     Format(" from %g", before[i]) + Format(" to %g", after[i]));
      }
    }
  }

  void checkStateExtras()
  {
    std::unique_ptr<PluginInstance> a = make();
    if (!a)
    {
      return;
    }
    AudioRunner ra(*a, RunSettings{});
    std::vector<uint8_t> state, componentState;
    bool hasComponentState = false;
    if (const ParameterInfo* bypass = a->FindParameter(ParameterInfo::kIsBypass))
    {
      ra.Changes().Add(bypass->id, 0, 1.0);
      ra.Process(0);
      a->SaveState(state, componentState, hasComponentState);
      std::unique_ptr<PluginInstance> b = make();
      if (!b)
      {
        return;
      }
      AudioRunner rb(*b, RunSettings{});
      b->LoadState(state, componentState, hasComponentState);
      const double restored = b->Controller()->getParamNormalized(bypass->id);
      check("the state carries the bypass flag", restored > 0.5, Format("restored bypass reads %g", restored));
    }
    a->SaveState(state, componentState, hasComponentState);
    if (state.empty())
    {
      check("getState into a refusing or short stream reports failure (the state is empty)", true);
      return;
    }
    MemoryStream refusing, shortening;
    refusing.LimitWrites(0, true);
    shortening.LimitWrites(static_cast<int64>(state.size()) - 1, false);
    const tresult r1 = a->Controller()->getState(&refusing);
    const tresult r2 = a->Controller()->getState(&shortening);
    check("getState into a refusing or short stream reports failure", r1 != kResultOk && r2 != kResultOk,
          "answered " + std::to_string(r1) + " and " + std::to_string(r2));
  }

  void checkMalformedStates()
  {
    std::unique_ptr<PluginInstance> plugin = make();
    if (!plugin)
    {
      return;
    }
    AudioRunner runner(*plugin, RunSettings{});
    const int32 block = runner.Settings().maxBlock;
    Rng rng(19);
    RandomizeThroughQueues(*plugin, runner, rng);
    std::vector<uint8_t> state, componentState;
    bool hasComponentState = false;
    plugin->SaveState(state, componentState, hasComponentState);
    const std::vector<double> original = ParamValues(*plugin);

    // Loads bytes into the controller (and the component, when it keeps a state),
    // then expects valid values and a finite block.
    auto tryState = [&](const std::vector<uint8_t>& bytes, bool withBlock, std::string& failure) {
      plugin->LoadState(bytes, bytes, hasComponentState);
      if (failure.empty() && !ParamsValid(*plugin, failure))
      {
        return;
      }
      if (withBlock && failure.empty())
      {
        FillNoise(runner, block, rng);
        if (runner.Process(block) != kResultOk || !runner.OutputsFinite(block))
        {
          failure = "the next block was refused or not finite";
        }
      }
    };

    std::string empty;
    tryState({}, true, empty);
    check("malformed state: empty stream", empty.empty(), empty);

    std::string truncated;
    for (size_t n = 0; truncated.empty() && n < state.size(); ++n)
    {
      tryState(std::vector<uint8_t>(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(n)),
               n % 16 == 15 || n + 1 == state.size(), truncated);
      if (!truncated.empty())
      {
        truncated = Format("after %g bytes: ", static_cast<double>(n)) + truncated;
      }
    }
    check(Format("malformed state: truncated at every byte (%g lengths)", static_cast<double>(state.size())),
          truncated.empty(), truncated);

    std::vector<uint8_t> noise(1u << 20);
    for (uint8_t& byte : noise)
    {
      byte = static_cast<uint8_t>(rng.next() >> 56);
    }
    std::string noisy;
    tryState(noise, true, noisy);
    check("malformed state: 1 MiB of noise", noisy.empty(), noisy);

    const size_t size = std::max<size_t>(state.size(), 8);
    auto pattern = [&](uint64_t word, size_t width) {
      std::vector<uint8_t> bytes(size);
      for (size_t i = 0; i < size; ++i)
      {
        bytes[i] = static_cast<uint8_t>(word >> (8 * (i % width)));
      }
      return bytes;
    };
    std::string nonFinite;
    for (const std::vector<uint8_t>& bytes :
         {pattern(0x7FF8000000000000ull, 8), pattern(0x7FF0000000000000ull, 8), pattern(0xFFF0000000000000ull, 8),
          pattern(0x7FC00000u, 4), pattern(0xFFFFFFFFFFFFFFFFull, 8)})
    {
      tryState(bytes, true, nonFinite);
    }
    check("malformed state: non-finite values (NaN, infinities, all bits set)", nonFinite.empty(), nonFinite);

    const tresult restored = plugin->LoadState(state, componentState, hasComponentState);
    check("a valid state still restores after the malformed ones",
          restored == kResultOk && ParamValues(*plugin) == original, "answered " + std::to_string(restored));
  }

  void checkNonFiniteInput()
  {
    for (int32 size : sampleSizes())
    {
      std::unique_ptr<PluginInstance> plugin = make();
      if (!plugin)
      {
        return;
      }
      RunSettings settings;
      settings.sampleSize = size;
      AudioRunner runner(*plugin, settings);
      const int32 block = settings.maxBlock;
      const int32 latency = static_cast<int32>(plugin->Processor()->getLatencySamples());
      const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
      for (int32 b = 0; b < runner.InputBuses(); ++b)
      {
        for (int32 c = 0; c < runner.InputChannels(b); ++c)
        {
          for (int32 n = 0; n < block; ++n)
          {
            runner.Input(b, c)[n] = bad[(n + c) % 3];
          }
        }
      }
      std::string failure = runner.Started() && runner.Process(block) == kResultOk ? "" : "the block was refused";
      Rng rng(23);
      int64 at = block;
      for (int i = 0; failure.empty() && i < 94; ++i, at += block)
      {
        FillNoise(runner, block, rng);
        if (runner.Process(block) != kResultOk)
        {
          failure = "a block was refused";
        }
        // Output within the latency after the bad block may still carry it.
        const int64 firstChecked = static_cast<int64>(block) + latency;
        if (at >= firstChecked && !runner.OutputsFinite(block))
        {
          failure = Format("output at frame %g is not finite", static_cast<double>(at));
        }
      }
      check(std::string("non-finite input followed by finite output, ") + SizeName(size), failure.empty(), failure);
    }
  }

  void checkThreads()
  {
    std::unique_ptr<PluginInstance> plugin = make();
    if (!plugin)
    {
      return;
    }
    RunSettings settings;
    settings.maxBlock = 256;
    AudioRunner runner(*plugin, settings);
    const std::vector<ParameterInfo> automatable = Automatable(*plugin, true);
    IEditController* controller = plugin->Controller();
    const std::vector<ParameterInfo>& params = plugin->Parameters();

    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::string controllerFailure;
    std::thread ui([&] {
      Rng rng(29);
      while (!done.load() && controllerFailure.empty())
      {
        for (const ParameterInfo& p : params)
        {
          const double v = controller->getParamNormalized(p.id);
          String128 text{};
          controller->getParamStringByValue(p.id, v, text);
          const double plain = controller->normalizedParamToPlain(p.id, v);
          controller->plainParamToNormalized(p.id, plain);
          if (!(v >= 0.0 && v <= 1.0))
          {
            controllerFailure = "parameter " + IdText(p.id) + Format(" read %g", v);
          }
          if (!(p.flags & ParameterInfo::kIsReadOnly) && rng.uniform() < 0.2)
          {
            controller->setParamNormalized(p.id, rng.uniform());
          }
        }
        MemoryStream stream;
        if (controller->getState(&stream) != kResultOk && controllerFailure.empty())
        {
          controllerFailure = "getState refused";
        }
        ++rounds;
      }
    });
    Rng rng(31);
    std::string audioFailure = runner.Started() ? "" : "setupProcessing refused";
    for (int block = 0; audioFailure.empty() && (block < 300 || (rounds.load() < 3 && block < 20000)); ++block)
    {
      QueueRandom(runner, automatable, 256, rng);
      FillNoise(runner, 256, rng);
      if (runner.Process(256) != kResultOk || !runner.OutputsFinite(256))
      {
        audioFailure = Format("block %g was refused or not finite", block);
      }
    }
    done = true;
    ui.join();
    const std::string failure = !audioFailure.empty() ? audioFailure : controllerFailure;
    check(Format("controller calls from a second thread while the audio thread processes (%g rounds)", rounds.load()),
          failure.empty() && rounds.load() > 0, failure);
  }

  IPluginFactory* mFactory;
  const char8* mCid;
  Report& mReport;
  std::string mPrefix;
  HostContext mHost;
};

// Checks of the module and its factory; returns the audio effect classes.
std::vector<ClassRecord> CheckModule(Module& module, Report& report)
{
  IPluginFactory* factory = module.Factory();
#if defined(_WIN32)
  report.check("the module exports InitDll and ExitDll", module.HasEntryFunctions());
#else
  report.check("the module exports ModuleEntry and ModuleExit", module.HasEntryFunctions());
#endif
  {
    IPtr<IPluginFactory> again = module.FactoryAgain();
    report.check("GetPluginFactory answers the same factory again", again.Get() == factory);
  }
  PFactoryInfo info{};
  report.check("factory record", factory->getFactoryInfo(&info) == kResultOk);

  const std::vector<ClassRecord> classes = ReadClasses(factory);
  std::string failure =
    static_cast<int32>(classes.size()) == factory->countClasses() ? "" : "a class record is refused";
  PClassInfo past{};
  if (factory->getClassInfo(factory->countClasses(), &past) == kResultOk)
  {
    failure = "getClassInfo answers past the end";
  }
  IPtr<IPluginFactory3> factory3 = Query<IPluginFactory3>(factory);
  for (size_t i = 0; i < classes.size(); ++i)
  {
    PClassInfo first{};
    factory->getClassInfo(static_cast<int32>(i), &first);
    const PClassInfo2& second = classes[i].info;
    if (std::memcmp(first.cid, second.cid, sizeof first.cid) != 0 ||
        std::strncmp(first.name, second.name, sizeof first.name) != 0)
    {
      failure = "class " + std::to_string(i) + ": the first and second records differ";
    }
    PClassInfoW wide{};
    if (factory3 && factory3->getClassInfoUnicode(static_cast<int32>(i), &wide) == kResultOk &&
        Utf8(wide.name) != std::string(second.name, strnlen(second.name, sizeof second.name)))
    {
      failure = "class " + std::to_string(i) + ": the UTF-16 record names it otherwise";
    }
  }
  report.check("class records (" + std::to_string(classes.size()) + ")", failure.empty(), failure);

  std::vector<ClassRecord> effects;
  std::copy_if(classes.begin(), classes.end(), std::back_inserter(effects),
               [](const ClassRecord& c) { return c.IsAudioEffect(); });
  report.check("at least one audio effect class", !effects.empty());

  TUID unknown;
  std::memset(unknown, 0x5A, sizeof unknown);
  void* obj = &unknown;
  const tresult noClass = factory->createInstance(unknown, IComponent::iid.bytes, &obj);
  report.check("createInstance of an unknown class answers null and an error", noClass != kResultOk && !obj);
  if (!effects.empty())
  {
    obj = &unknown;
    const tresult noInterface = factory->createInstance(effects.front().info.cid, unknown, &obj);
    report.check("createInstance of an unknown interface answers null and an error", noInterface != kResultOk && !obj);
  }
  return effects;
}

}  // namespace

int RunValidate(const std::vector<std::string>& args)
{
  if (args.size() != 1)
  {
    std::fprintf(stderr, "usage: qo-host validate MODULE\n");
    return 2;
  }
  Report report;
  std::string error;
  {
    std::unique_ptr<Module> module = Module::Load(args[0], error);
    report.check("load the module and get its factory", module != nullptr, error);
    if (module)
    {
      report.line("module: " + module->BinaryPath());
      const std::vector<ClassRecord> effects = CheckModule(*module, report);
      for (const ClassRecord& effect : effects)
      {
        const std::string name(effect.info.name, strnlen(effect.info.name, sizeof effect.info.name));
        report.line("class " + name + " (" + CidText(effect.info.cid) + ")");
        Validator(*module, effect, report, effects.size() > 1 ? "[" + name + "] " : "").run();
      }
    }
  }
  report.line("validate: " + std::to_string(report.checks()) + " checks, " + std::to_string(report.failures()) +
              " failed");
  return report.failures() > 0 ? 1 : 0;
}

}  // namespace qohost
