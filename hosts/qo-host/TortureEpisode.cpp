// One episode of qo-host torture: an instance, a seeded sequence of host
// calls in legal and illegal orders, and the checks after every step.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/PluginInstance.h"
#include "hosts/qo-host/Torture.h"
#include "platform/vst3sdk/VstStrings.h"

namespace qohost {

namespace {

// Drives one plugin instance through a seeded run of host calls and fails at the first broken
// expectation. RunTortureEpisode builds an Episode, and Run calls Begin, then two hundred steps,
// then End. Begin creates the instance, finds its bypass and program-change parameters and builds
// an AudioRunner. Each step is a weighted random action from TakeStep followed by CheckReadings.
// Between steps the Episode tracks what the host expects: the bypass value, whether the effect has
// seen the tempo, and a kept state with its readings. Every interface call is added to mFigures,
// and Fail copies the recent Note lines into mFailure.
constexpr int kStepsPerEpisode = 200;
// Note keeps at most this many step descriptions, and Fail copies them into the failure report, so
// a report shows the last eight actions up to the failing one.
constexpr size_t kRecentSteps = 8;
// Upper bound both for the random block sizes drawn and for Rebuild's clamp of the runner's
// maxBlock.
constexpr int32 kLargestBlock = 8192;
// Once this many views are held, CreateOrReleaseView always releases one instead of creating
// another.
constexpr size_t kMaxViews = 4;
// Inputs stay within +-1; a working effect's output stays within +18 dB of that.
constexpr double kOutputBound = 8.0;
// The interface calls of making an instance as a host does (with one query per
// parameter on top) and of letting it go.
constexpr int64_t kCreateCalls = 8;
constexpr int64_t kDestroyCalls = 7;
// Rates every host may set; at others an effect may not process at all.
constexpr double kLowestOrdinaryRate = 8000;
// Together with kLowestOrdinaryRate, this bounds the rates at which ProcessBlock marks the tempo
// as seen; both ends are included, so 8000 and 384000 count.
constexpr double kHighestOrdinaryRate = 384000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Mixes tiny, fractional (44100.5) and very high (768000) rates with ordinary ones. Begin draws
// only from this list; ChangeSetUp also draws random whole rates and odd rates.
const double kRates[] = {1,     2,     7,       100,   399,   400,   401,    1000,   8000,   11025,  22050,
                         32000, 44100, 44100.5, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 768000};
// Never used by Begin; ChangeSetUp picks from these in 0.4 × 0.3 = 12% of its rate draws.
const double kOddRates[] = {0, 0.5, -1, -44100, kNaN, kInf, 1e9};
// Includes sizes that are not powers of two (3, 100, 511) next to ordinary ones.
const int32 kBlockSizes[] = {1, 2, 3, 16, 64, 100, 511, 512, 1024, 4096, kLargestBlock};
const double kTempos[] = {60, 120, 133.7, 200};
// Begin picks from these in 30% of episodes. Zero, negative, NaN and infinite tempos make
// steadyTempo false in RoundTripState, so those episodes never restore into a new instance.
const double kOddTempos[] = {0, 1e-9, 1, 999, -120, kNaN, kInf};
// Random::Value returns one of these in 15% of draws: non-finite, outside 0 to 1, negative zero
// and the smallest subnormal double.
const double kOddValues[] = {kNaN, kInf, -kInf, -1.0, 2.0, 1e300, -0.0, 5e-324};
// Bypass values whose meaning no reading can doubt: finite and away from one half.
const double kBypassValues[] = {0.0, 1.0, 0.2, 0.9, -1.0, 2.0, kNaN};
// ProcessBlock scales uniform noise in [-1, 1) by one of these levels, so 0.0 gives silence and
// 1e-30 gives a very quiet signal.
const double kInputLevels[] = {0.0, 1e-30, 1e-3, 0.5, 1.0};
// The null entry makes createView receive a null type.
const char* const kViewTypes[] = {kEditorViewType, "bogus", nullptr};
// One type is drawn per created view for isPlatformTypeSupported; the answer is ignored.
const char* const kPlatformTypes[] = {kPlatformTypeHWND, kPlatformTypeNSView, "X11EmbedWindowID", "bogus"};

// The same numbers from the same seed on every target.
class Random
{
public:
  // A std::mt19937_64 yields the same sequence for a given seed on every conforming library.
  // Uniform and Below do their own scaling instead of using standard distributions, whose outputs
  // vary between libraries.
  explicit Random(uint64_t seed) : mEngine(seed) {}
  // The top 53 bits of a draw, scaled by 2^-53, give a double in [0, 1) that is exactly
  // representable.
  double Uniform() { return static_cast<double>(mEngine() >> 11) * 0x1p-53; }
  // Returns the remainder of a raw draw, so a value in 0..n-1. For n ≤ 0 it returns 0 without
  // advancing the engine, so all later draws stay the same.
  int32 Below(int32 n) { return n > 0 ? static_cast<int32>(mEngine() % static_cast<uint64_t>(n)) : 0; }
  bool Chance(double p) { return Uniform() < p; }
  template <class T, size_t N>
  T Pick(const T (&items)[N])
  {
    // Uniform index into the array; the array length must fit an int32.
    return items[Below(static_cast<int32>(N))];
  }
  // A normalised value: mostly within 0 to 1, sometimes one no host should send.
  double Value() { return Chance(0.15) ? Pick(kOddValues) : Uniform(); }
  // The low 8 bits of one draw.
  uint8_t Byte() { return static_cast<uint8_t>(mEngine()); }

private:
  std::mt19937_64 mEngine;
};

// What the host reads back of an instance: every parameter but the program
// change, and the bypass flag (-1 without a bypass parameter).
struct Readings
{
  // Holds values in the instance's parameter order, skipping the bypass and program-change ids, so
  // two Readings line up only when taken from the same parameter list.
  std::vector<double> values;
  double bypass = -1.0;

  bool operator==(const Readings& other) const
  {
    if (values.size() != other.values.size() || bypass != other.bypass) return false;
    for (size_t i = 0; i < values.size(); ++i)
    {
      // Written as !(a == b), so a parameter that reads NaN makes even identical readings unequal,
      // while -0.0 and 0.0 compare equal.
      if (!(values[i] == other.values[i])) return false;
    }
    return true;
  }
};

// %.17g prints enough digits to tell any two doubles apart; for example, 0.1 prints as
// 0.10000000000000001.
std::string Number(double value)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Tracks whether the effect has processed a block where it could have taken the host tempo.
// kUnknown means a block passed at a rate where it might not have processed. RestoreKeptState only
// compares values when this is known and matches the value saved with the kept state.
enum class TempoSeen
{
  kNo,
  kYes,
  kUnknown
};

class Episode
{
public:
  // Figures and failure are held by reference and updated in place; mRandom starts from the same
  // seed, so the same seed replays the same episode.
  Episode(IPluginFactory* factory, const char8* cid, uint64_t seed, TortureFigures& figures, TortureFailure& failure)
      : mFactory(factory), mCid(cid), mSeed(seed), mRandom(seed), mFigures(figures), mFailure(failure)
  {}

  // Returns false at the first failure, with mFailure already filled in by Fail. mStep is set
  // before each step so Note and Fail label it: it is -1 during Begin and equals kStepsPerEpisode
  // during End.
  bool Run()
  {
    ++mFigures.episodes;
    if (!Begin()) return false;
    for (mStep = 0; mStep < kStepsPerEpisode; ++mStep)
    {
      NoteTortureProgress(mSeed, mStep);
      ++mFigures.steps;
      if (!TakeStep() || !CheckReadings()) return false;
    }
    return End();
  }

private:
  // ---- begin and end ----

  bool Begin()
  {
    // Receives Create's error text for the failure message.
    std::string error;
    mPlugin = PluginInstance::Create(mFactory, mCid, mHost, error);
    mFigures.calls += kCreateCalls;
    if (!mPlugin) return Fail("creating an instance: " + error);
    // Saved so InitializeAgain can check that a re-initialised controller publishes the same
    // number of parameters.
    mParamCount = mPlugin->Parameters().size();
    mFigures.calls += static_cast<int64_t>(mParamCount);
    for (const ParameterInfo& info : mPlugin->Parameters())
    {
      // If more than one parameter carries a flag, the last one in the list wins.
      if (info.flags & ParameterInfo::kIsBypass) mBypassId = static_cast<int64_t>(info.id);
      if (info.flags & ParameterInfo::kIsProgramChange)
      {
        mProgramId = static_cast<int64_t>(info.id);
        mProgramSteps = info.stepCount;
      }
    }
    // The first expectation is whatever the instance reports, or -1 when it has no bypass
    // parameter.
    ExpectBypass(ReadBypass());
    mTempo = mRandom.Chance(0.7) ? mRandom.Pick(kTempos) : mRandom.Pick(kOddTempos);
    RunSettings settings;
    settings.rate = mRandom.Pick(kRates);
    settings.maxBlock = mRandom.Pick(kBlockSizes);
    settings.sampleSize = mRandom.Chance(0.5) ? kSample32 : kSample64;
    settings.mode = mRandom.Below(3);
    // The runner is built with start false and before any setupProcessing. In that state
    // mPluginMaxBlock is 0, so the block sizes ProcessBlock draws are only 0, 1 or -1.
    Rebuild(settings);
    // A quarter of episodes process a block before set-up, an order a host should not use; a
    // refusal there is not a failure.
    if (mRandom.Chance(0.25) && !ProcessBlock("before any set-up")) return false;
    // 90% of episodes set up with restart true, which switches the instance on after
    // setupProcessing; the rest never set up until ChangeSetUp does.
    if (mRandom.Chance(0.9)) return SetUp(settings.rate, settings.maxBlock, settings.sampleSize, settings.mode, true);
    Note("no set-up");
    return true;
  }

  bool End()
  {
    // The runner is dropped before the instance is destroyed.
    mRunner.reset();
    // Half the time views are released before Destroy and half the time after, so both release
    // orders are exercised.
    const bool viewsFirst = mRandom.Chance(0.5);
    if (viewsFirst) ReleaseViews();
    // A view still held when the instance is destroyed may keep references of its own, so the
    // leftover count is checked only when no views were alive.
    const bool viewsAlive = !mViews.empty();
    const uint32 left = mPlugin->Destroy();
    mFigures.calls += kDestroyCalls;
    ReleaseViews();
    if (!viewsAlive && left != 0)
      return Fail("the instance is still referenced after the host let go of it: " + std::to_string(left));
    // Once the module has terminated, nothing may still hold the host context's application or
    // component handler.
    if (mHost.application.References() != 0 || mHost.handler.References() != 0)
      return Fail("the module keeps references to the host's objects after terminate");
    return true;
  }

  void ReleaseViews()
  {
    // Each held view is released as the vector clears, and each release counts as one call.
    mFigures.calls += static_cast<int64_t>(mViews.size());
    mViews.clear();
  }

  // ---- the steps ----

  bool TakeStep()
  {
    // The weights are: 35% plain block, 15% queued changes, 8% controller sets, 8% round trip, 6%
    // damaged state, 3% kept state, 6% set-up change, 4% activity, 3% arrangements, 6% views, 3%
    // re-initialise, 3% odd questions.
    const int32 pick = mRandom.Below(100);
    if (pick < 35) return ProcessBlock("");
    if (pick < 50) return QueueChangesAndProcess();
    if (pick < 58) return SetFromController();
    if (pick < 66) return RoundTripState();
    if (pick < 72) return RestoreDamagedState();
    if (pick < 75) return RestoreKeptState();
    if (pick < 81) return ChangeSetUp();
    if (pick < 85) return ToggleActivity();
    if (pick < 88) return ChangeArrangements();
    if (pick < 94) return CreateOrReleaseView();
    if (pick < 97) return InitializeAgain();
    return AskOddQuestions();
  }

  // bypass: the value of a bypass queue this block carries, not a number when none.
  bool ProcessBlock(const std::string& why, double bypass = kNaN)
  {
    // The maximum from the last accepted setupProcessing; it is 0 before any set-up.
    const int32 max = mPluginMaxBlock;
    int32 frames = 0;
    // One in eight draws each for zero, one, the maximum, one past it and -1; the other three in
    // eight are 1..max.
    switch (mRandom.Below(8))
    {
      case 0: frames = 0; break;
      case 1: frames = 1; break;
      case 2: frames = max; break;
      case 3: frames = max + 1; break;  // beyond the set-up maximum
      case 4: frames = -1; break;
      default: frames = 1 + mRandom.Below(std::max(max, 1)); break;
    }
    // Clamped to the runner's capacity, so a setup maximum above the buffers still fits them;
    // negative counts pass through unchanged.
    frames = std::min(frames, mRunner->Capacity());
    const double level = mRandom.Pick(kInputLevels);
    // Fills the whole capacity of every input channel, not just the frames to be processed.
    for (int32 b = 0; b < mRunner->InputBuses(); ++b)
    {
      for (int32 c = 0; c < mRunner->InputChannels(b); ++c)
      {
        double* input = mRunner->Input(b, c);
        for (int32 n = 0; n < mRunner->Capacity(); ++n)
          input[n] = static_cast<float>(level * (2.0 * mRandom.Uniform() - 1.0));
      }
    }
    const tresult result = mRunner->Process(frames);
    ++mFigures.calls;
    Note(why + (why.empty() ? "" : ": ") + "process " + std::to_string(frames) +
         " frames: " + (result == kResultOk ? "ok" : "refused"));
    // A refused block leaves every expectation as it was.
    if (result != kResultOk) return true;
    // An accepted block applies its bypass value unless that is not a number.
    if (!std::isnan(bypass) && mBypassId >= 0) ExpectBypass(bypass > 0.5 ? 1.0 : 0.0);
    // Values that follow the tempo (a delay synchronised to it) follow it from
    // the first block the effect itself processes. At a rate no host uses the
    // effect may pass blocks through unprocessed, so whether it saw the tempo
    // is unknown until a block at an ordinary rate.
    if (mExpectedBypass != 1.0)
    {
      if (mSetUp && mRate >= kLowestOrdinaryRate && mRate <= kHighestOrdinaryRate)
        mTempoSeen = TempoSeen::kYes;
      else if (mTempoSeen == TempoSeen::kNo)
        mTempoSeen = TempoSeen::kUnknown;
    }
    // Blocks of zero or negative length that are accepted count no frames and get no output
    // checks.
    if (frames <= 0) return true;
    ++mFigures.blocks;
    mFigures.frames += frames;
    mFigures.blockSizes.insert(frames);
    if (!CheckOutputs(frames)) return false;
    // Bypassed since an earlier block (the block that switches may fade): the input passes unchanged.
    if (mExpectedBypass == 1.0 && mBypassedBlocks > 0 && mLatency == 0 && !CheckPassThrough(frames)) return false;
    // Counts consecutive bypassed blocks. For example, in the block that switches to bypass,
    // ExpectBypass resets the count to 0, so the check is skipped and the count becomes 1; the
    // next bypassed block is then checked.
    mBypassedBlocks = mExpectedBypass == 1.0 ? mBypassedBlocks + 1 : 0;
    return true;
  }

  bool QueueChangesAndProcess()
  {
    // Each block carries between one and four queues.
    const int32 queues = 1 + mRandom.Below(4);
    double bypass = kNaN;
    bool bypassQueued = false;
    // The largest frame count the runner can be asked to process, and never below 1; it bounds the
    // sample offsets below.
    const int32 block = std::max(std::min(mPluginMaxBlock, mRunner->Capacity()), 1);
    for (int32 q = 0; q < queues; ++q)
    {
      const int32 kind = mRandom.Below(10);
      // A bypass change is drawn one time in ten and at most once per block. Otherwise, or without
      // a bypass parameter, the draw falls through to an ordinary parameter.
      if (kind == 0 && mBypassId >= 0 && !bypassQueued)
      {
        // One bypass point: the value the block ends with.
        bypass = mRandom.Pick(kBypassValues);
        bypassQueued = true;
        mRunner->Changes().Add(static_cast<ParamID>(mBypassId), 0, bypass);
      }
      else if (kind == 1 && mProgramId >= 0)
      {
        // 80% of program values lie exactly on the step grid. With 4 steps that gives 0, 0.25,
        // 0.5, 0.75 or 1; with 0 steps the value is always 0.
        const double value = mRandom.Chance(0.8)
                               ? static_cast<double>(mRandom.Below(mProgramSteps + 1)) / std::max(mProgramSteps, 1)
                               : mRandom.Value();
        mRunner->Changes().Add(static_cast<ParamID>(mProgramId), 0, value);
      }
      else
      {
        const ParamID id = RandomParameter();
        const int32 points = 1 + mRandom.Below(3);
        // Offsets run from -2 to block+5 (512 gives -2..517), so some points fall before the block
        // starts or after it ends.
        for (int32 p = 0; p < points; ++p) mRunner->Changes().Add(id, mRandom.Below(block + 8) - 2, mRandom.Value());
      }
    }
    return ProcessBlock("with " + std::to_string(queues) + " queued changes" +
                          (std::isnan(bypass) ? "" : ", bypass " + Number(bypass)),
                        bypass);
  }

  bool SetFromController()
  {
    const int32 count = 1 + mRandom.Below(3);
    for (int32 i = 0; i < count; ++i)
    {
      // One call in ten uses a fixed id instead of one drawn from the parameter list.
      const ParamID id = mRandom.Chance(0.1) ? 0xDEADBEEF : RandomParameter();
      const double value = mRandom.Value();
      // The result is not checked; the readings after the step show what the controller made of
      // the value.
      mPlugin->Controller()->setParamNormalized(id, value);
      ++mFigures.calls;
      Note("controller sets " + std::to_string(id) + " to " + Number(value));
    }
    return true;
  }

  // A state saved, restored, saved again and restored again gives the same values.
  bool RoundTripState()
  {
    std::vector<uint8_t> first;
    // Restoring the first save lets the instance settle anything it adjusts on load. The values
    // read after that are what the second save must reproduce.
    if (!SaveState(first) || !RestoreState(first, "the instance's own state")) return false;
    const Readings settled = Read();
    std::vector<uint8_t> second;
    if (!SaveState(second) || !RestoreState(second, "the instance's settled state")) return false;
    ++mFigures.roundTrips;
    Note("state round trip of " + std::to_string(second.size()) + " bytes");
    const Readings restored = Read();
    if (!(restored == settled))
      return Fail("a saved state restores to other values: " + Differences(settled, restored));
    // The restored bypass becomes the expectation for later steps.
    ExpectBypass(restored.bypass);
    // Half of round trips keep the state, together with the tempo-seen status at that moment, for
    // RestoreKeptState.
    if (mRandom.Chance(0.5))
    {
      mKeptState = second;
      mKeptReadings = restored;
      mKeptTempoSeen = mTempoSeen;
    }
    // Where the tempo is one a new instance can follow from its first call on.
    const bool steadyTempo = mTempo > 0 && std::isfinite(mTempo) && restored.bypass != 1.0;
    // Requires the tempo to have been seen and the episode to be set up, so the new instance's
    // values should match; this happens in 15% of eligible round trips.
    if (mTempoSeen == TempoSeen::kYes && steadyTempo && mSetUp && mRandom.Chance(0.15))
      return RestoreIntoNewInstance(second, restored);
    return true;
  }

  // A session reopened: the state in a new instance that has processed its first call.
  bool RestoreIntoNewInstance(const std::vector<uint8_t>& state, const Readings& expected)
  {
    // The second instance gets its own host context, separate from mHost.
    HostContext host;
    std::string error;
    std::unique_ptr<PluginInstance> other = PluginInstance::Create(mFactory, mCid, host, error);
    mFigures.calls += kCreateCalls;
    if (!other) return Fail("creating a second instance: " + error);
    mFigures.calls += static_cast<int64_t>(other->Parameters().size());
    // Keeps the current runner's buffers and sample size, but at 48 kHz and started, so it can
    // process straight away.
    RunSettings settings = mRunner->Settings();
    settings.rate = 48000;
    settings.start = true;
    std::unique_ptr<AudioRunner> runner(new AudioRunner(*other, settings));
    MemoryStream stream(state);
    const tresult loaded = other->Controller()->setState(&stream);
    // A zero-frame block is the new instance's first processing call, made after setState, as when
    // a saved session is reopened.
    const tresult flushed = runner->Process(0);
    mFigures.calls += 6;
    Note("state restored into a new instance");
    // Values are compared only when the runner started and both calls were accepted; otherwise the
    // instance is just released and checked for leftover references.
    if (runner->Started() && loaded == kResultOk && flushed == kResultOk)
    {
      Readings readings;
      for (const ParameterInfo& info : other->Parameters())
      {
        const double value = other->Controller()->getParamNormalized(info.id);
        // Splits readings the same way Read does: bypass separately, program change left out.
        if (static_cast<int64_t>(info.id) == mBypassId)
          readings.bypass = value;
        else if (static_cast<int64_t>(info.id) != mProgramId)
          readings.values.push_back(value);
      }
      mFigures.calls += static_cast<int64_t>(other->Parameters().size());
      if (!(readings == expected))
        return Fail("a state restored into a new instance gives other values: " + Differences(expected, readings));
    }
    // The runner goes before Destroy, in the same order End uses.
    runner.reset();
    const uint32 left = other->Destroy();
    mFigures.calls += kDestroyCalls;
    if (left != 0) return Fail("the second instance is still referenced after the host let go of it");
    return true;
  }

  // A state kept from earlier restores to the values it had, whatever happened since.
  bool RestoreKeptState()
  {
    // Without a kept state, or when the tempo status differs from when the state was kept or is
    // unknown, tempo-following values could differ, so the step falls back to a plain block.
    if (mKeptState.empty() || mKeptTempoSeen != mTempoSeen || mTempoSeen == TempoSeen::kUnknown)
      return ProcessBlock("");
    if (!RestoreState(mKeptState, "a state kept from earlier")) return false;
    ++mFigures.roundTrips;
    Note("restore a state kept from earlier");
    const Readings restored = Read();
    if (!(restored == mKeptReadings))
      return Fail("a state kept from earlier restores to other values: " + Differences(mKeptReadings, restored));
    ExpectBypass(restored.bypass);
    return true;
  }

  // Cut, empty, random and damaged streams.
  bool RestoreDamagedState()
  {
    std::vector<uint8_t> saved;
    if (!SaveState(saved)) return false;
    const Readings before = Read();
    // Each of the four kinds is drawn a quarter of the time.
    const int32 kind = mRandom.Below(4);
    std::vector<uint8_t> bytes;
    const char* name = "";
    switch (kind)
    {
      case 0:
        name = "cut";
        // The cut length is 0..size-1, so the stream is always shorter than the saved one; an
        // empty save gives an empty cut.
        bytes.assign(saved.begin(), saved.begin() + mRandom.Below(static_cast<int32>(saved.size())));
        break;
      case 1: name = "empty"; break;
      case 2:
        name = "random";
        // Random lengths run from 0 to twice the saved size plus 8 bytes.
        bytes.resize(static_cast<size_t>(mRandom.Below(2 * static_cast<int32>(saved.size()) + 9)));
        for (uint8_t& b : bytes) b = mRandom.Byte();
        break;
      default:
        name = "damaged";
        bytes = Damage(saved);
        break;
    }
    ++mFigures.statesFuzzed;
    MemoryStream stream(bytes);
    const tresult result = mPlugin->Controller()->setState(&stream);
    ++mFigures.calls;
    Note(std::string("restore a ") + name + " state of " + std::to_string(bytes.size()) +
         " bytes: " + (result == kResultOk ? "ok" : "refused"));
    const Readings after = Read();
    // Whether accepted or refused, no state may leave a parameter outside 0 to 1.
    if (!InRange(after)) return false;
    if (kind == 1 && !(after == before)) return Fail("an empty state changes values: " + Differences(before, after));
    if (kind == 0)
    {
      // A cut state restores whole or not at all; where it ends inside the
      // bypass flag, the flag may keep its value.
      if (!RestoreState(saved, "the state that was cut")) return false;
      const Readings whole = Read();
      // Only values are compared here; bypass is checked on its own below, because a cut inside
      // the flag may leave it unchanged.
      const bool none = after.values == before.values;
      const bool all = after.values == whole.values;
      // Fails when the values match neither the old nor the whole state, or when the cut was
      // accepted without restoring everything.
      if ((!none && !all) || (result == kResultOk && !all))
        return Fail("a state cut to " + std::to_string(bytes.size()) +
                    " bytes restores in part: " + Differences(before, after));
      if (after.bypass != before.bypass && after.bypass != whole.bypass)
        return Fail("a cut state sets bypass to " + Number(after.bypass));
    }
    // Whatever the state left in bypass becomes the new expectation.
    ExpectBypass(ReadBypass());
    // Whatever a damaged state left, it saves and restores as any other.
    return kind < 2 || RoundTripState();
  }

  bool ChangeSetUp()
  {
    // Any whole rate up to 400 kHz, the low ones as often as the high ones.
    const int32 ceilings[] = {100, 1000, 10000, 100000, 400000};
    // 60% of rates come from kRates, 28% are a random whole rate from 1 to a random ceiling
    // (ceiling 100 gives 1..100), and 12% are odd rates.
    const double rate = mRandom.Chance(0.6)   ? mRandom.Pick(kRates)
                        : mRandom.Chance(0.7) ? 1.0 + mRandom.Below(mRandom.Pick(ceilings))
                                              : mRandom.Pick(kOddRates);
    // 60% of maxima come from the list, 32% are 1..8192, and 8% are 0 or -1.
    const int32 maxBlock = mRandom.Chance(0.6)   ? mRandom.Pick(kBlockSizes)
                           : mRandom.Chance(0.8) ? 1 + mRandom.Below(kLargestBlock)
                                                 : -mRandom.Below(2);
    // Five percent of draws send 2, which is neither the 32-bit nor the 64-bit sample-size
    // constant.
    const int32 size = mRandom.Chance(0.05) ? 2 : mRandom.Chance(0.5) ? kSample32 : kSample64;
    const int32 mode = mRandom.Below(3);
    const bool restart = mRandom.Chance(0.5);
    // A restart switches the instance off first; SetUp switches it back on after setupProcessing.
    if (restart) ToggleActivity(0);
    if (!SetUp(rate, maxBlock, size, mode, restart)) return false;
    return true;
  }

  // setupProcessing, mid-stream unless restart; then a host-consistent set of buffers.
  bool SetUp(double rate, int32 maxBlock, int32 size, int32 mode, bool restart)
  {
    // Aggregate order follows ProcessSetup: process mode, sample size, maximum block, then rate.
    ProcessSetup setup{mode, size, maxBlock, rate};
    const tresult result = mPlugin->Processor()->setupProcessing(setup);
    ++mFigures.calls;
    Note("setupProcessing " + Number(rate) + " Hz, at most " + std::to_string(maxBlock) + " frames, sample size " +
         std::to_string(size) + ", mode " + std::to_string(mode) + (restart ? " (restarted)" : " (mid-stream)") + ": " +
         (result == kResultOk ? "ok" : "refused"));
    if (result == kResultOk)
    {
      // An accepted sample size that the instance then says it cannot process is a failure.
      const tresult supported = mPlugin->Processor()->canProcessSampleSize(size);
      ++mFigures.calls;
      if (supported != kResultTrue)
        return Fail("setupProcessing accepts sample size " + std::to_string(size) +
                    ", which it says it cannot process");
      // Only an accepted setup updates the recorded rate and maximum; a refused one leaves the
      // previous values in force.
      mSetUp = true;
      mRate = rate;
      mPluginMaxBlock = maxBlock;
      if (rate > 0 && std::isfinite(rate)) mFigures.rates.insert(rate);
      RunSettings settings = mRunner->Settings();
      // The runner is rebuilt only when the sample size changes or its buffers are smaller than
      // the new maximum. A smaller maximum keeps the larger buffers, and ProcessBlock then draws
      // sizes against mPluginMaxBlock.
      if (settings.sampleSize != size || settings.maxBlock < maxBlock)
      {
        settings.sampleSize = size;
        // Keeps the runner's buffers at least one frame long when the accepted maximum is 0 or -1.
        settings.maxBlock = std::max(maxBlock, 1);
        settings.rate = rate;
        settings.mode = mode;
        Rebuild(settings);
      }
    }
    if (restart) ToggleActivity(1);
    return true;
  }

  // Without a state: setActive and setProcessing in random order and values.
  bool ToggleActivity(int32 state = -1)
  {
    // Given a state, exactly two calls are made; otherwise one to three random ones.
    const int32 calls = state < 0 ? 1 + mRandom.Below(3) : 2;
    for (int32 i = 0; i < calls; ++i)
    {
      const TBool value = static_cast<TBool>(state < 0 ? mRandom.Below(2) : state);
      // For state 0, call 0 is setProcessing(0) and call 1 is setActive(0). For state 1, call 0 is
      // setActive(1) and call 1 is setProcessing(1). This gives the usual stop-then-deactivate and
      // activate-then-start orders.
      const bool processing = state < 0 ? mRandom.Chance(0.5) : (i == 0) == (state == 0);
      if (processing)
        mPlugin->Processor()->setProcessing(value);
      else
        mPlugin->Component()->setActive(value);
      ++mFigures.calls;
      Note(std::string(processing ? "setProcessing " : "setActive ") + std::to_string(value));
    }
    return true;
  }

  bool ChangeArrangements()
  {
    const SpeakerArrangement choices[] = {SpeakerArr::kMono, SpeakerArr::kStereo, SpeakerArr::k51, SpeakerArr::kEmpty};
    // Each direction has room for two buses; a count of zero passes a null array.
    SpeakerArrangement ins[2] = {mRandom.Pick(choices), mRandom.Pick(choices)};
    SpeakerArrangement outs[2] = {mRandom.Pick(choices), mRandom.Pick(choices)};
    const int32 numIns = mRandom.Below(3);
    const int32 numOuts = mRandom.Below(3);
    const tresult result =
      mPlugin->Processor()->setBusArrangements(numIns ? ins : nullptr, numIns, numOuts ? outs : nullptr, numOuts);
    ++mFigures.calls;
    Note("setBusArrangements of " + std::to_string(numIns) + " inputs and " + std::to_string(numOuts) +
         " outputs: " + (result == kResultOk ? "ok" : "refused"));
    // Mostly a host that then passes buffers as the buses now are; sometimes one that does not.
    if (mRandom.Chance(0.8)) Rebuild(mRunner->Settings());
    // The instance's channel counts are read again either way; the output and pass-through checks
    // use the smaller of these and the runner's buffers.
    mOutputChannels = mPlugin->AudioChannels(kOutput);
    mInputChannels = mPlugin->AudioChannels(kInput);
    return true;
  }

  bool CreateOrReleaseView()
  {
    // Releases a view when at the limit, or in 40% of steps while any view is held.
    if (!mViews.empty() && (mViews.size() >= kMaxViews || mRandom.Chance(0.4)))
    {
      mViews.erase(mViews.begin() + mRandom.Below(static_cast<int32>(mViews.size())));
      ++mFigures.calls;
      Note("release a view");
      return true;
    }
    const char* type = mRandom.Pick(kViewTypes);
    // Adopt takes over the reference that createView returns.
    IPtr<IPlugView> view = IPtr<IPlugView>::Adopt(mPlugin->Controller()->createView(type));
    ++mFigures.calls;
    Note(std::string("createView ") + (type ? type : "(null)") + (view ? ": made" : ": none"));
    if (!view) return true;
    ++mFigures.views;
    ViewRect rect{};
    // These calls are made only to exercise the view; their results are ignored.
    view->isPlatformTypeSupported(mRandom.Pick(kPlatformTypes));
    view->getSize(&rect);
    view->canResize();
    view->checkSizeConstraint(&rect);
    mFigures.calls += 4;
    mViews.push_back(view);
    return true;
  }

  // A refused second initialize changes nothing; a terminate and initialize
  // publishes the same parameters again.
  bool InitializeAgain()
  {
    const Readings before = Read();
    // 70% of the time one part is sent a second initialize without a terminate first.
    if (mRandom.Chance(0.7))
    {
      IPluginBase* target = mRandom.Chance(0.5) ? static_cast<IPluginBase*>(mPlugin->Component())
                                                : static_cast<IPluginBase*>(mPlugin->Controller());
      const tresult result = target->initialize(&mHost.application);
      ++mFigures.calls;
      Note("initialize again");
      // A second initialize must be refused, and the refusal must leave every value unchanged.
      if (result == kResultOk) return Fail("a second initialize is accepted");
      const Readings after = Read();
      if (!(after == before)) return Fail("a refused initialize changes values: " + Differences(before, after));
      return true;
    }
    // Otherwise the runner is dropped, the controller is terminated before the component, and then
    // the component is initialised before the controller.
    mRunner.reset();
    mPlugin->Controller()->terminate();
    mPlugin->Component()->terminate();
    mPlugin->Component()->initialize(&mHost.application);
    mPlugin->Controller()->initialize(&mHost.application);
    mPlugin->Controller()->setComponentHandler(&mHost.handler);
    const int32 count = mPlugin->Controller()->getParameterCount();
    mFigures.calls += 6;
    Note("terminate and initialize");
    if (count != static_cast<int32>(mParamCount))
      return Fail("initialize after terminate publishes " + std::to_string(count) + " parameters instead of " +
                  std::to_string(mParamCount));
    // Rebuilt at 48 kHz with the last maximum and sample size; the other settings take their
    // defaults, and the tempo comes from Rebuild.
    RunSettings settings;
    settings.rate = 48000;
    settings.maxBlock = std::max(mPluginMaxBlock, 1);
    settings.sampleSize = mSampleSize;
    Rebuild(settings);
    // Re-initialisation may reset bypass, so the expectation follows what the controller now
    // reports.
    ExpectBypass(ReadBypass());
    return true;
  }

  bool AskOddQuestions()
  {
    IEditController* controller = mPlugin->Controller();
    const ParamID id = RandomParameter();
    ParameterInfo info{};
    String128 text{};
    // Index -1 and the index equal to the parameter count both lie outside 0..count-1.
    controller->getParameterInfo(-1, info);
    controller->getParameterInfo(static_cast<int32>(mParamCount), info);
    controller->getParamStringByValue(id, mRandom.Value(), text);
    const char* const entries[] = {"", "abc", "1e999", "-5", "nan", "0.5"};
    // The text from getParamStringByValue is overwritten with one of the entries before it is
    // parsed back.
    Str8ToStr16(text, mRandom.Pick(entries));
    ParamValue fromText = 0.0;
    controller->getParamValueByString(id, text, fromText);
    controller->normalizedParamToPlain(id, mRandom.Value());
    controller->plainParamToNormalized(id, mRandom.Chance(0.5) ? kNaN : 1e300);
    controller->getParamNormalized(0xDEADBEEF);
    mFigures.calls += 8;
    if (IUnitInfo* units = mPlugin->UnitInfo())
    {
      UnitInfo unit{};
      ProgramListInfo list{};
      String128 name{};
      units->getUnitInfo(-1, unit);
      units->getProgramListInfo(99, list);
      // The program list id is the program parameter's id (-1 without one), and the program index
      // runs from -10 to 989.
      units->getProgramName(static_cast<ProgramListID>(mProgramId), mRandom.Below(1000) - 10, name);
      // A program blob of 0 to 63 bytes, all 0xFF, for a program index from -5 to 34.
      MemoryStream program(std::vector<uint8_t>(static_cast<size_t>(mRandom.Below(64)), 0xFF));
      units->setUnitProgramData(0, mRandom.Below(40) - 5, &program);
      mFigures.calls += 4;
    }
    BusInfo bus{};
    SpeakerArrangement arrangement = 0;
    // Asks about an input bus index of 7.
    mPlugin->Component()->getBusInfo(kAudio, kInput, 7, bus);
    mPlugin->Processor()->getBusArrangement(kOutput, -1, arrangement);
    mPlugin->Processor()->canProcessSampleSize(7);
    mPlugin->Processor()->getLatencySamples();
    mPlugin->Processor()->getTailSamples();
    mFigures.calls += 5;
    Note("odd questions about parameter " + std::to_string(id));
    return true;
  }

  // ---- helpers ----

  void Rebuild(const RunSettings& wanted)
  {
    RunSettings settings = wanted;
    settings.tempo = mTempo;
    // Clamps the maximum to 1..8192, whatever setupProcessing was given.
    settings.maxBlock = std::max(std::min(settings.maxBlock, kLargestBlock), 1);
    settings.start = false;
    // The old runner is released before the new one is built, so two runners never exist for the
    // instance at once.
    mRunner.reset();
    mRunner.reset(new AudioRunner(*mPlugin, settings));
    // Kept so InitializeAgain can rebuild with the same sample size.
    mSampleSize = settings.sampleSize;
    mOutputChannels = mPlugin->AudioChannels(kOutput);
    mInputChannels = mPlugin->AudioChannels(kInput);
    // Latency is refreshed on every rebuild; pass-through is only checked when it is zero.
    mLatency = mPlugin->Processor()->getLatencySamples();
    mFigures.calls += 8;
  }

  void ExpectBypass(double value)
  {
    // A change of expectation restarts the bypassed-block count, so the block where the switch
    // takes effect is not checked for pass-through.
    if (value != mExpectedBypass) mBypassedBlocks = 0;
    mExpectedBypass = value;
  }

  ParamID RandomParameter()
  {
    const std::vector<ParameterInfo>& params = mPlugin->Parameters();
    // Makes up to four draws for a parameter that is neither bypass nor program change. After that
    // it returns the last parameter whatever its flags, or 0 when there are no parameters.
    for (int tries = 0; tries < 4 && !params.empty(); ++tries)
    {
      const ParameterInfo& info = params[static_cast<size_t>(mRandom.Below(static_cast<int32>(params.size())))];
      if (!(info.flags & (ParameterInfo::kIsBypass | ParameterInfo::kIsProgramChange))) return info.id;
    }
    return params.empty() ? 0 : params.back().id;
  }

  std::vector<uint8_t> Damage(std::vector<uint8_t> bytes)
  {
    // Makes one to three changes, stopping early if erasures empty the stream.
    const int32 changes = 1 + mRandom.Below(3);
    for (int32 i = 0; i < changes && !bytes.empty(); ++i)
    {
      const size_t at = static_cast<size_t>(mRandom.Below(static_cast<int32>(bytes.size())));
      switch (mRandom.Below(4))
      {
        // Flips a single bit.
        case 0: bytes[at] ^= static_cast<uint8_t>(1u << mRandom.Below(8)); break;
        case 1: {
          const double value = mRandom.Pick(kOddValues);
          // Overwrites the 8-byte aligned slot holding at with an odd double, only when the slot
          // lies inside the stream. In a 20-byte stream, at 13 writes bytes 8..15, while at 17 the
          // slot would be 16..23, so nothing changes.
          const size_t aligned = at / 8 * 8;
          if (aligned + 8 <= bytes.size()) std::memcpy(bytes.data() + aligned, &value, 8);
          break;
        }
        // Appends 1 to 32 copies of one random byte at the end.
        case 2: bytes.insert(bytes.end(), static_cast<size_t>(1 + mRandom.Below(32)), mRandom.Byte()); break;
        default: bytes.erase(bytes.begin() + static_cast<long>(at)); break;
      }
    }
    return bytes;
  }

  bool SaveState(std::vector<uint8_t>& bytes)
  {
    MemoryStream stream;
    const tresult result = mPlugin->Controller()->getState(&stream);
    ++mFigures.calls;
    // The bytes are copied even when getState refuses.
    bytes = stream.Data();
    if (result != kResultOk) return Fail("getState refused");
    return true;
  }

  bool RestoreState(const std::vector<uint8_t>& bytes, const char* what)
  {
    MemoryStream stream(bytes);
    const tresult result = mPlugin->Controller()->setState(&stream);
    ++mFigures.calls;
    if (result != kResultOk) return Fail(std::string("setState refuses ") + what);
    return true;
  }

  double ReadBypass()
  {
    if (mBypassId < 0) return -1.0;
    ++mFigures.calls;
    return mPlugin->Controller()->getParamNormalized(static_cast<ParamID>(mBypassId));
  }

  Readings Read()
  {
    Readings readings;
    for (const ParameterInfo& info : mPlugin->Parameters())
    {
      // Skips the same two ids that Readings leaves out, keeping the positions aligned with other
      // readings.
      if (static_cast<int64_t>(info.id) == mProgramId || static_cast<int64_t>(info.id) == mBypassId) continue;
      readings.values.push_back(mPlugin->Controller()->getParamNormalized(info.id));
      ++mFigures.calls;
    }
    readings.bypass = ReadBypass();
    return readings;
  }

  std::string Differences(const Readings& expected, const Readings& got)
  {
    std::string text;
    const std::vector<ParameterInfo>& params = mPlugin->Parameters();
    size_t v = 0;
    for (const ParameterInfo& info : params)
    {
      if (static_cast<int64_t>(info.id) == mProgramId || static_cast<int64_t>(info.id) == mBypassId) continue;
      // Compares by position, and only where both readings have a value, so a length mismatch
      // reports only the shared part.
      if (v < expected.values.size() && v < got.values.size() && !(expected.values[v] == got.values[v]))
        text += "parameter " + std::to_string(info.id) + " " + Number(expected.values[v]) + " -> " +
                Number(got.values[v]) + "; ";
      ++v;
    }
    if (expected.bypass != got.bypass) text += "bypass " + Number(expected.bypass) + " -> " + Number(got.bypass);
    return text.empty() ? "(the same)" : text;
  }

  bool InRange(const Readings& readings)
  {
    for (double value : readings.values)
    {
      // Written as a negation, so NaN fails as well as values outside 0 to 1.
      if (!(value >= 0.0 && value <= 1.0)) return Fail("a parameter reads " + Number(value));
    }
    // With a bypass parameter, bypass must read exactly 0 or 1.
    if (mBypassId >= 0 && readings.bypass != 0.0 && readings.bypass != 1.0)
      return Fail("bypass reads " + Number(readings.bypass));
    return true;
  }

  // After every step: values in range, and the bypass the host set.
  bool CheckReadings()
  {
    const Readings readings = Read();
    if (!InRange(readings)) return false;
    // The bypass read back must equal exactly the last value the host set or restored.
    if (mBypassId >= 0 && readings.bypass != mExpectedBypass)
      return Fail("bypass reads " + Number(readings.bypass) + " where the host set " + Number(mExpectedBypass));
    return true;
  }

  bool CheckOutputs(int32 frames)
  {
    for (int32 b = 0; b < mRunner->OutputBuses(); ++b)
    {
      // Checks only channels that exist both in the runner's buffers and in the instance's current
      // bus layout.
      const int32 channels = std::min(mRunner->OutputChannels(b), ChannelsOf(mOutputChannels, b));
      for (int32 c = 0; c < channels; ++c)
      {
        const double* output = mRunner->Output(b, c);
        for (int32 n = 0; n < frames; ++n)
        {
          // The negation makes NaN fail as well as magnitudes above the bound.
          if (!(std::fabs(output[n]) <= kOutputBound))
            return Fail("output " + Number(output[n]) + " in bus " + std::to_string(b) + " channel " +
                        std::to_string(c) + " frame " + std::to_string(n) + " of " + std::to_string(frames));
        }
      }
    }
    return true;
  }

  bool CheckPassThrough(int32 frames)
  {
    // Pass-through is only checked on the first input and output bus, and only when both exist.
    if (mRunner->InputBuses() == 0 || mRunner->OutputBuses() == 0) return true;
    const int32 channels = std::min({mRunner->InputChannels(0), mRunner->OutputChannels(0),
                                     ChannelsOf(mInputChannels, 0), ChannelsOf(mOutputChannels, 0)});
    for (int32 c = 0; c < channels; ++c)
    {
      const double* input = mRunner->Input(0, c);
      const double* output = mRunner->Output(0, c);
      for (int32 n = 0; n < frames; ++n)
      {
        if (input[n] != output[n])
          return Fail("bypassed, output channel " + std::to_string(c) + " frame " + std::to_string(n) + " is " +
                      Number(output[n]) + " for input " + Number(input[n]));
      }
    }
    return true;
  }

  static int32 ChannelsOf(const std::vector<int32>& channels, int32 bus)
  {
    // A bus beyond the reported list counts as having no channels.
    return bus < static_cast<int32>(channels.size()) ? channels[static_cast<size_t>(bus)] : 0;
  }

  void Note(const std::string& step)
  {
    // Each entry is prefixed with the step number; the oldest entry is dropped once more than
    // kRecentSteps are held.
    mRecent.push_back(std::to_string(mStep) + ": " + step);
    if (mRecent.size() > kRecentSteps) mRecent.pop_front();
  }

  bool Fail(const std::string& what)
  {
    // Only the latest failure is kept; the recent steps are indented, one per line.
    mFailure.step = mStep;
    mFailure.what = what;
    mFailure.recentSteps.clear();
    for (const std::string& step : mRecent) mFailure.recentSteps += "  " + step + "\n";
    return false;
  }

  IPluginFactory* mFactory;
  const char8* mCid;
  uint64_t mSeed;
  Random mRandom;
  TortureFigures& mFigures;
  TortureFailure& mFailure;
  // -1 during Begin, 0..199 during the steps, and kStepsPerEpisode during End.
  int64_t mStep = -1;
  std::deque<std::string> mRecent;

  HostContext mHost;
  std::unique_ptr<PluginInstance> mPlugin;
  std::unique_ptr<AudioRunner> mRunner;
  std::vector<IPtr<IPlugView>> mViews;
  size_t mParamCount = 0;
  // -1 means there is no bypass parameter; the same holds for mProgramId.
  int64_t mBypassId = -1;
  int64_t mProgramId = -1;
  int32 mProgramSteps = 0;
  // Refreshed by every Rebuild.
  uint32 mLatency = 0;
  std::vector<int32> mInputChannels, mOutputChannels;

  // Chosen once in Begin and passed to every runner Rebuild creates.
  double mTempo = 120.0;
  bool mSetUp = false;
  // The maximum block of the last accepted setupProcessing; 0 before any.
  int32 mPluginMaxBlock = 0;
  int32 mSampleSize = kSample32;
  double mRate = 0.0;
  TempoSeen mTempoSeen = TempoSeen::kNo;

  // -1 without a bypass parameter; otherwise whatever the host last set or restored.
  double mExpectedBypass = -1.0;
  // Consecutive accepted non-empty blocks processed while bypass is expected to be 1.
  int mBypassedBlocks = 0;

  // Filled by RoundTripState half the time, and replayed by RestoreKeptState.
  std::vector<uint8_t> mKeptState;
  Readings mKeptReadings;
  TempoSeen mKeptTempoSeen = TempoSeen::kNo;
};

}  // namespace

// Runs a whole episode. A false return means failure holds the step, the reason and the recent
// steps; figures are updated either way.
bool RunTortureEpisode(IPluginFactory* factory, const char8* cid, uint64_t seed, TortureFigures& figures,
                       TortureFailure& failure)
{
  return Episode(factory, cid, seed, figures, failure).Run();
}

}  // namespace qohost
