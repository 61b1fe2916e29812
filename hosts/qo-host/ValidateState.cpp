// qo-host validate, state: round trips into fresh instances, the bypass flag,
// streams that refuse writes, and malformed states.

#include <algorithm>
#include <cstring>

#include "hosts/qo-host/Text.h"
#include "hosts/qo-host/Validate.h"

namespace qohost {

namespace {

// Restores an instance's own state into it. An effect may tie parameters
// together (a link that copies one side to the other on every change,
// restores included), so random settings need not survive a restore; the
// round trip is checked from the state the effect settles to, and a note
// names what settling changed.
void SettleState(EffectUnderTest& effect, PluginInstance& plugin, AudioRunner& runner)
{
  // SaveState fills both byte vectors and says whether the component keeps a state of its own; the
  // same three values go straight back into LoadState.
  std::vector<uint8_t> state, componentState;
  bool hasComponentState = false;
  const std::vector<double> before = ParamValues(plugin);
  plugin.SaveState(state, componentState, hasComponentState);
  plugin.LoadState(state, componentState, hasComponentState);
  // A process call with no samples lets the effect act on what the restore changed before the
  // values are read again.
  runner.Process(0);
  const std::vector<double> after = ParamValues(plugin);
  // Each parameter whose value moved gives its own note and the check is not failed here; bounding
  // by both sizes keeps the loop inside the shorter list.
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
  {
    if (!(before[i] == after[i]))
    {
      effect.Note("note: restoring its own state moved parameter " + IdText(plugin.Parameters()[i].id) +
                  Format(" from %g", before[i]) + Format(" to %g", after[i]));
    }
  }
}

// Runs once per sample size: randomise instance a, let it settle, save it, load the bytes into
// fresh instance b, then compare every parameter exactly and 48 blocks of the same noise bit for
// bit.
void CheckRoundTrip(EffectUnderTest& effect, const SampleSize& size)
{
  std::unique_ptr<PluginInstance> a = effect.MakeInstance();
  std::unique_ptr<PluginInstance> b = effect.MakeInstance();
  if (!a || !b)
  {
    return;
  }
  RunSettings settings;
  settings.sampleSize = size.value;
  AudioRunner ra(*a, settings);
  AudioRunner rb(*b, settings);
  // A fixed seed makes the random settings and the noise the same on every run, so a failure
  // repeats.
  Rng rng(17);
  RandomizeThroughQueues(*a, ra, rng);
  std::vector<uint8_t> state, componentState;
  bool hasComponentState = false;
  // Settling before the save keeps linked parameters from counting as round-trip failures; what
  // moved is only noted.
  SettleState(effect, *a, ra);
  const bool saved = a->SaveState(state, componentState, hasComponentState);
  const tresult loaded = b->LoadState(state, componentState, hasComponentState);
  // Values that follow the transport (a delay synchronised to the tempo) may
  // wait for the first call that brings it, as in a host that restores a session.
  rb.Process(0);
  // A refused save is reported ahead of a refused load, and either one skips the parameter
  // comparison.
  std::string failure = !saved ? "getState refused" : loaded != kResultOk ? "setState refused" : "";
  const std::vector<double> va = ParamValues(*a), vb = ParamValues(*b);
  // Stops at the first parameter that differs; the comparison is exact, so a value off only in its
  // last bit fails.
  for (size_t i = 0; failure.empty() && i < va.size(); ++i)
  {
    if (!(va[i] == vb[i]))
    {
      failure = "parameter " + IdText(a->Parameters()[i].id) + Format(" is %g", va[i]) + Format(", restored %g", vb[i]);
    }
  }
  effect.Check(EffectUnderTest::SizedId("state.round-trip", size),
               Format("state round trip (%g bytes) into a fresh instance restores every parameter by its first block",
                      static_cast<double>(state.size())),
               failure.empty(), failure);

  // Both runners must have started processing, or no audio is compared.
  std::string audio = ra.Started() && rb.Started() ? "" : "setupProcessing refused";
  const int32 block = settings.maxBlock;
  // Each of the 48 blocks is maxBlock samples long; the loop ends on the first refusal or
  // difference.
  for (int i = 0; audio.empty() && i < 48; ++i)
  {
    FillNoise(ra, block, rng);
    // Both instances come from the same module with the same settings, so a's bus and channel
    // counts are used for b's buffers too.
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
        // memcmp compares bit patterns, so outputs must match exactly rather than within a
        // tolerance; when several channels differ in one block, the message names the last of
        // them.
        if (std::memcmp(ra.Output(bus, c), rb.Output(bus, c), sizeof(double) * static_cast<size_t>(block)) != 0)
        {
          audio = Format("block %g differs", i) + Format(" in output channel %g", c);
        }
      }
    }
  }
  effect.Check(EffectUnderTest::SizedId("state.round-trip-audio", size),
               "state round trip gives bitwise identical audio", audio.empty(), audio);
}

// Turns bypass on in one instance, saves it, loads the bytes into a second instance and reads the
// restored value from that instance's controller.
void CheckBypassFlag(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> a = effect.MakeInstance();
  if (!a)
  {
    return;
  }
  const ParameterInfo* bypass = a->FindParameter(ParameterInfo::kIsBypass);
  if (!bypass)
  {
    effect.Skip("state.bypass-flag", "the module publishes no bypass parameter");
    return;
  }
  AudioRunner ra(*a, RunSettings{});
  // The bypass change is queued at 1.0 and delivered by the zero-length block that follows, so the
  // state is saved after the effect has taken it in.
  ra.Changes().Add(bypass->id, 0, 1.0);
  ra.Process(0);
  std::vector<uint8_t> state, componentState;
  bool hasComponentState = false;
  a->SaveState(state, componentState, hasComponentState);
  std::unique_ptr<PluginInstance> b = effect.MakeInstance();
  if (!b)
  {
    return;
  }
  // The second instance gets its runner before the load, as the first had one when its state was
  // saved.
  AudioRunner rb(*b, RunSettings{});
  b->LoadState(state, componentState, hasComponentState);
  const double restored = b->Controller()->getParamNormalized(bypass->id);
  // Normalised values run from 0 to 1, so anything above 0.5 counts as on; the detail shows the
  // value read.
  effect.Check("state.bypass-flag", "the state carries the bypass flag", restored > 0.5,
               Format("restored bypass reads %g", restored));
}

void CheckRefusingStreams(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> a = effect.MakeInstance();
  if (!a)
  {
    return;
  }
  std::vector<uint8_t> state, componentState;
  bool hasComponentState = false;
  a->SaveState(state, componentState, hasComponentState);
  // An empty state leaves no length one byte short of it, so the check is skipped.
  if (state.empty())
  {
    effect.Skip("state.refusing-stream", "the state is empty");
    return;
  }
  MemoryStream refusing, shortening;
  refusing.LimitWrites(0, true);
  // Accepts one byte less than the saved state holds: with a 100-byte state it takes 99, so a
  // complete write cannot fit.
  shortening.LimitWrites(static_cast<int64>(state.size()) - 1, false);
  const tresult r1 = a->Controller()->getState(&refusing);
  const tresult r2 = a->Controller()->getState(&shortening);
  // Both calls must answer something other than kResultOk; the detail shows both answers.
  effect.Check("state.refusing-stream", "getState into a refusing or short stream reports failure",
               r1 != kResultOk && r2 != kResultOk, "answered " + std::to_string(r1) + " and " + std::to_string(r2));
}

// Feeds the effect an empty stream, every truncation of a real state, 1 MiB of noise and repeating
// bit patterns, then checks that the real state still restores exactly.
void CheckMalformedStates(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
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
  // These values, taken after the randomising, are what the final valid restore must reproduce.
  const std::vector<double> original = ParamValues(*plugin);

  // Loads bytes into the controller (and the component, when it keeps a state),
  // then expects valid values and a finite block.
  auto tryState = [&](const std::vector<uint8_t>& bytes, bool withBlock, std::string& failure) {
    // The same bytes go to both sides; the load's own answer is not looked at, only the values and
    // the audio afterwards.
    plugin->LoadState(bytes, bytes, hasComponentState);
    // Once failure holds a message, later calls still load their bytes but skip both checks, so
    // the first message is kept.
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
  effect.Check("state.malformed-empty", "malformed state: empty stream", empty.empty(), empty);

  std::string truncated;
  // Tries every prefix from 0 to size-1 bytes; a block runs only on every sixteenth length and the
  // longest, so with a 40-byte state blocks follow lengths 15, 31 and 39.
  for (size_t n = 0; truncated.empty() && n < state.size(); ++n)
  {
    tryState(std::vector<uint8_t>(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(n)),
             n % 16 == 15 || n + 1 == state.size(), truncated);
    if (!truncated.empty())
    {
      // Prefixes the message with the length that failed, and the non-empty message ends the loop.
      truncated = Format("after %g bytes: ", static_cast<double>(n)) + truncated;
    }
  }
  effect.Check("state.malformed-truncated",
               Format("malformed state: truncated at every byte (%g lengths)", static_cast<double>(state.size())),
               truncated.empty(), truncated);

  std::vector<uint8_t> noise(1u << 20);
  for (uint8_t& byte : noise)
  {
    // Each byte takes the bits from 56 upward of a draw from the seeded generator.
    byte = static_cast<uint8_t>(rng.Next() >> 56);
  }
  std::string noisy;
  tryState(noise, true, noisy);
  effect.Check("state.malformed-noise", "malformed state: 1 MiB of noise", noisy.empty(), noisy);

  // At least 8 bytes, so one whole 8-byte pattern fits even when the saved state is shorter.
  const size_t size = std::max<size_t>(state.size(), 8);
  auto pattern = [&](uint64_t word, size_t width) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
    {
      // Repeats the low width bytes of word, lowest first: for width 4 and word 0x7FC00000 the
      // bytes run 00 00 C0 7F, 00 00 C0 7F, and so on.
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
  effect.Check("state.malformed-non-finite", "malformed state: non-finite values (NaN, infinities, all bits set)",
               nonFinite.empty(), nonFinite);

  // Restores the state saved before the malformed loads; every parameter must equal its recorded
  // value exactly.
  const tresult restored = plugin->LoadState(state, componentState, hasComponentState);
  effect.Check("state.after-malformed", "a valid state still restores after the malformed ones",
               restored == kResultOk && ParamValues(*plugin) == original, "answered " + std::to_string(restored));
}

}  // namespace

void CheckState(EffectUnderTest& effect)
{
  // Only the round trip depends on sample size, so it runs once per size under the ids listed
  // here; the other checks run once.
  effect.ForEachSampleSize({"state.round-trip", "state.round-trip-audio"},
                           [&](const SampleSize& size) { CheckRoundTrip(effect, size); });
  CheckBypassFlag(effect);
  CheckRefusingStreams(effect);
  CheckMalformedStates(effect);
}

}  // namespace qohost
