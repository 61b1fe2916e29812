// qo-host validate, processing: buses, the guards around process calls, and
// audio at every rate and block size, under automation, bypassed, after
// non-finite input and with controller calls from a second thread.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "hosts/qo-host/Text.h"
#include "hosts/qo-host/Validate.h"

namespace qohost {

namespace {

// Each rate gets a fresh AudioRunner on the same instance in CheckRatesAndBlocks.
constexpr double kRates[] = {22050, 44100, 48000, 88200, 96000, 176400, 192000};
// Sizes run from 1 frame up to kMaxBlock, with 511 one short of 512.
constexpr int32 kBlockSizes[] = {1, 2, 64, 511, 512, 4096};
// This must be at least the largest block size, and it also bounds the random sizes
// Below(kMaxBlock + 1) gives.
constexpr int32 kMaxBlock = 4096;

void CheckBuses(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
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
      // The loop goes one past the last bus, so index count probes the end, which must be refused.
      for (int32 i = 0; i <= count; ++i)
      {
        BusInfo info{};
        const tresult r = component->getBusInfo(type, dir, i, info);
        SpeakerArrangement arr = 0;
        // i is printed through %g, and the list number combines media type and direction.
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
  // A missing audio output replaces any earlier failure text.
  if (component->getBusCount(kAudio, kOutput) < 1)
  {
    failure = "no audio output bus";
  }
  effect.Check("processing.buses", "bus records and arrangements", failure.empty(), failure);
  // The arrangements are confirmed after the record checks, on the same instance.
  const tresult confirmed = plugin->ConfirmArrangements();
  effect.Check("processing.arrangements", "the published arrangements are accepted", confirmed == kResultOk,
               "answered " + std::to_string(confirmed));
}

void CheckGuards(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin)
  {
    return;
  }
  IAudioProcessor* processor = plugin->Processor();
  {
    RunSettings unset;
    // With start cleared, the check expects this first call to be refused and the 64 output frames
    // to stay as they were.
    unset.start = false;
    AudioRunner runner(*plugin, unset);
    const tresult r = runner.Process(64);
    effect.Check("processing.before-setup", "process before setupProcessing is refused, buffers untouched",
                 r != kResultOk && runner.OutputsUntouched(64), "answered " + std::to_string(r));
  }
  effect.Check("processing.sample-size-32", "32-bit samples are accepted",
               processor->canProcessSampleSize(kSample32) == kResultTrue);
  // The value 2 is taken here as a sample size the plugin does not know. Both asking about it and
  // a setup using it must be refused.
  ProcessSetup odd{kRealtime, 2, 512, 48000.0};
  effect.Check("processing.unknown-sample-size", "an unknown sample size is refused",
               processor->canProcessSampleSize(2) != kResultTrue && processor->setupProcessing(odd) != kResultOk);

  RunSettings settings;
  settings.maxBlock = 512;
  AudioRunner runner(*plugin, settings);
  // 513 is one frame over the 512 maximum just set up.
  const tresult longer = runner.Process(513);
  effect.Check("processing.over-maximum", "a call longer than the set-up maximum is refused, buffers untouched",
               longer != kResultOk && runner.OutputsUntouched(513), "answered " + std::to_string(longer));
  const tresult negative = runner.Process(-1);
  effect.Check("processing.negative-frames", "a negative frame count is refused, buffers untouched",
               negative != kResultOk && runner.OutputsUntouched(runner.Capacity()),
               "answered " + std::to_string(negative));

  // Bypass is left out, so the parameter that gets flushed is a regular one.
  const std::vector<ParameterInfo> params = Automatable(*plugin, false);
  if (params.empty())
  {
    effect.Skip("processing.zero-frame-changes", "no automatable parameter");
    return;
  }
  const ParameterInfo& p = params.front();
  const double before = plugin->Controller()->getParamNormalized(p.id);
  // The target is the far end from the current value, so 0.3 goes to 1 and 0.7 goes to 0. The
  // check passes when the controller's reading has moved closer, not only when it arrives.
  const double target = before < 0.5 ? 1.0 : 0.0;
  runner.Changes().Add(p.id, 0, target);
  const tresult flushed = runner.Process(0);
  const double after = plugin->Controller()->getParamNormalized(p.id);
  effect.Check("processing.zero-frame-changes", "a 0-frame call applies parameter changes (seen by the controller)",
               flushed == kResultOk && std::fabs(after - target) < std::fabs(before - target),
               IdText(p.id) + Format(": %g", before) + Format(" -> %g", after));
}

void CheckRatesAndBlocks(EffectUnderTest& effect, const SampleSize& size)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin)
  {
    return;
  }
  Rng rng(7);
  std::string failure;
  for (double rate : kRates)
  {
    RunSettings settings;
    settings.rate = rate;
    settings.maxBlock = kMaxBlock;
    settings.sampleSize = size.value;
    AudioRunner runner(*plugin, settings);
    const std::string at = Format(" at %g Hz", rate);
    if (!runner.Started())
    {
      // A refused setup stops the blocks at this rate and at every later one, because each loop
      // below needs an empty failure. The last refusing rate names the failure.
      failure = "setupProcessing refused" + at;
    }
    auto run = [&](int32 frames) {
      FillNoise(runner, frames, rng);
      const tresult r = runner.Process(frames);
      if (failure.empty() && r != kResultOk)
      {
        failure = Format("a %g-frame call answered ", frames) + std::to_string(r) + at;
      }
      else if (failure.empty() && !runner.OutputsFinite(frames))
      {
        failure = Format("a %g-frame call left output that is not finite", frames) + at;
      }
    };
    for (int32 block : kBlockSizes)
    {
      // Each size runs enough calls to cover about kMaxBlock frames, and at least two. That is
      // 4096 one-frame calls, 8 calls of 511 and 2 of 4096.
      for (int32 i = 0; failure.empty() && i < std::max(2, kMaxBlock / block); ++i)
      {
        run(block);
      }
    }
    for (int32 i = 0; failure.empty() && i < 48; ++i)
    {
      // Then 48 calls of random length, where i = 0, 6, 12 and so on give 0-frame calls.
      run(i % 6 == 0 ? 0 : rng.Below(kMaxBlock + 1));
    }
  }
  effect.Check(EffectUnderTest::SizedId("processing.rates-and-blocks", size),
               "process at 22050 to 192000 Hz: blocks of 1 to 4096 frames, varying sizes and 0-frame calls",
               failure.empty(), failure);
}

void CheckAutomation(EffectUnderTest& effect, const SampleSize& size)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin)
  {
    return;
  }
  // Bypass is included here, so automation may switch it on and off.
  const std::vector<ParameterInfo> params = Automatable(*plugin, true);
  RunSettings settings;
  settings.maxBlock = 256;
  settings.sampleSize = size.value;
  AudioRunner runner(*plugin, settings);
  Rng rng(11);
  std::string failure = runner.Started() ? "" : "setupProcessing refused";
  // 200 blocks of 256 frames, each with fresh random changes and noise. The first refusal or
  // non-finite output ends the run.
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
  effect.Check(EffectUnderTest::SizedId("processing.automation", size),
               Format("random automation through parameter queues (%g parameters, 200 blocks)",
                      static_cast<double>(params.size())),
               failure.empty(), failure);
}

// Every frame of each channel of a run equals the input latency frames earlier.
std::string PassedThrough(const std::vector<std::vector<double>>& in, const std::vector<std::vector<double>>& out,
                          int32 latency)
{
  for (size_t c = 0; c < out.size(); ++c)
  {
    // Frames before latency are not compared, because they come before the delayed input.
    for (size_t n = static_cast<size_t>(latency); n < out[c].size(); ++n)
    {
      // The comparison is exact: bypass must copy each sample unchanged, delayed by latency.
      if (out[c][n] != in[c][n - static_cast<size_t>(latency)])
      {
        return Format("channel %g differs from its input", static_cast<double>(c)) +
               Format(" at frame %g", static_cast<double>(n));
      }
    }
  }
  return {};
}

void CheckBypass(EffectUnderTest& effect, const SampleSize& size)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin)
  {
    return;
  }
  // CheckProcessing calls this only after HasBypass found a bypass parameter on an instance of
  // this class.
  const ParamID bypass = plugin->FindParameter(ParameterInfo::kIsBypass)->id;
  RunSettings settings;
  settings.sampleSize = size.value;
  AudioRunner runner(*plugin, settings);
  // The block length is the default maxBlock of RunSettings.
  const int32 block = settings.maxBlock;
  const int32 latency = static_cast<int32>(plugin->Processor()->getLatencySamples());
  // Only the first input bus and first output bus are compared, over the channels both have.
  // Without an input bus, no channel is compared.
  const int32 channels = runner.InputBuses() > 0 ? std::min(runner.InputChannels(0), runner.OutputChannels(0)) : 0;
  std::vector<std::vector<double>> in(static_cast<size_t>(channels)), out(static_cast<size_t>(channels));
  Rng rng(13);
  std::string failure = runner.Started() ? "" : "setupProcessing refused";
  // Random settings first: at its defaults an effect may pass its input through anyway.
  RandomizeThroughQueues(*plugin, runner, rng);
  // Bypass is queued after the random values are flushed, at offset 0 of the first block, so all
  // 24 blocks run bypassed.
  runner.Changes().Add(bypass, 0, 1.0);
  for (int i = 0; failure.empty() && i < 24; ++i)
  {
    FillNoise(runner, block, rng);
    if (runner.Process(block) != kResultOk)
    {
      failure = "a block was refused";
    }
    for (int32 c = 0; c < channels; ++c)
    {
      std::vector<double>& input = in[static_cast<size_t>(c)];
      std::vector<double>& output = out[static_cast<size_t>(c)];
      // Blocks are appended in order, so PassedThrough sees one run of 24 * block frames, where
      // latency may reach back into earlier blocks.
      input.insert(input.end(), runner.Input(0, c), runner.Input(0, c) + block);
      output.insert(output.end(), runner.Output(0, c), runner.Output(0, c) + block);
    }
  }
  if (failure.empty())
  {
    // The samples are compared only when every block was accepted.
    failure = PassedThrough(in, out, latency);
  }
  // After processing, the controller must read bypass as on, at least 0.5.
  const double reported = plugin->Controller()->getParamNormalized(bypass);
  if (failure.empty() && reported < 0.5)
  {
    failure = Format("the controller reports bypass %g", reported);
  }
  effect.Check(EffectUnderTest::SizedId("processing.bypass", size),
               Format("bypass on passes input to output (latency %g)", latency), failure.empty(), failure);

  // Bypass is switched off on the same runner, continuing the stream. From here only finite output
  // and the controller reading are checked.
  runner.Changes().Add(bypass, 0, 0.0);
  std::string off;
  for (int i = 0; off.empty() && i < 8; ++i)
  {
    FillNoise(runner, block, rng);
    if (runner.Process(block) != kResultOk || !runner.OutputsFinite(block))
    {
      off = "a block was refused or not finite";
    }
  }
  const double reportedOff = plugin->Controller()->getParamNormalized(bypass);
  if (off.empty() && reportedOff > 0.5)
  {
    off = Format("the controller reports bypass %g", reportedOff);
  }
  effect.Check(EffectUnderTest::SizedId("processing.bypass-off", size), "bypass off processes again", off.empty(), off);
}

void CheckNonFiniteInput(EffectUnderTest& effect, const SampleSize& size)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin)
  {
    return;
  }
  RunSettings settings;
  settings.sampleSize = size.value;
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
        // Frame n of channel c takes entry (n + c) % 3, so NaN, +inf and -inf take turns, shifted
        // by one per channel.
        runner.Input(b, c)[n] = bad[(n + c) % 3];
      }
    }
  }
  // One bad block comes first; a runner that did not start fails here too.
  std::string failure = runner.Started() && runner.Process(block) == kResultOk ? "" : "the block was refused";
  Rng rng(23);
  // at is the first frame of the block about to run, counted from the start of the bad block.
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
    // With block 512 and latency 100, firstChecked is 612. The block at 512 is not checked, and
    // checking starts with the block at 1024.
    if (at >= firstChecked && !runner.OutputsFinite(block))
    {
      failure = Format("output at frame %g is not finite", static_cast<double>(at));
    }
  }
  effect.Check(EffectUnderTest::SizedId("processing.non-finite-input", size),
               "non-finite input followed by finite output", failure.empty(), failure);
}

void CheckThreads(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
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
  // Until done is set or a failure is recorded, this thread reads each parameter's value, text and
  // both mappings. It sets about one in five writable parameters to a random value and asks for
  // the controller state once per round.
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
        if (!(p.flags & ParameterInfo::kIsReadOnly) && rng.Uniform() < 0.2)
        {
          controller->setParamNormalized(p.id, rng.Uniform());
        }
      }
      MemoryStream stream;
      if (controller->getState(&stream) != kResultOk && controllerFailure.empty())
      {
        controllerFailure = "getState refused";
      }
      // rounds counts complete passes, which the audio loop and the check read.
      ++rounds;
    }
  });
  Rng rng(31);
  std::string audioFailure = runner.Started() ? "" : "setupProcessing refused";
  // At least 300 blocks run. If the ui thread has not finished three rounds by then, the loop
  // keeps going, up to 20000 blocks in total.
  for (int block = 0; audioFailure.empty() && (block < 300 || (rounds.load() < 3 && block < 20000)); ++block)
  {
    QueueRandom(runner, automatable, 256, rng);
    FillNoise(runner, 256, rng);
    if (runner.Process(256) != kResultOk || !runner.OutputsFinite(256))
    {
      audioFailure = Format("block %g was refused or not finite", block);
    }
  }
  // done is set only after the audio loop, and join waits for the ui thread before its failure
  // text is read.
  done = true;
  ui.join();
  // An audio failure comes before a controller failure in the reported detail.
  const std::string failure = !audioFailure.empty() ? audioFailure : controllerFailure;
  // The check also fails when the ui thread never finished a round.
  effect.Check(
    "processing.threads",
    Format("controller calls from a second thread while the audio thread processes (%g rounds)", rounds.load()),
    failure.empty() && rounds.load() > 0, failure);
}

bool HasBypass(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  // A separate instance is made only to look for a bypass parameter, and it is released on return.
  return plugin && plugin->FindParameter(ParameterInfo::kIsBypass);
}

}  // namespace

void CheckProcessing(EffectUnderTest& effect)
{
  CheckBuses(effect);
  CheckGuards(effect);
  // The first ForEachSampleSize call probes 64-bit support, and the bypass loop below reuses that
  // answer.
  effect.ForEachSampleSize({"processing.rates-and-blocks", "processing.automation", "processing.non-finite-input"},
                           [&](const SampleSize& size) {
                             CheckRatesAndBlocks(effect, size);
                             CheckAutomation(effect, size);
                             CheckNonFiniteInput(effect, size);
                           });
  if (HasBypass(effect))
  {
    effect.ForEachSampleSize({"processing.bypass", "processing.bypass-off"},
                             [&](const SampleSize& size) { CheckBypass(effect, size); });
  }
  else
  {
    // Both bypass ids are skipped, so the report has a line for each.
    effect.Skip("processing.bypass", "the module publishes no bypass parameter");
    effect.Skip("processing.bypass-off", "the module publishes no bypass parameter");
  }
  // CheckThreads runs once, outside the sample-size loops.
  CheckThreads(effect);
}

}  // namespace qohost
