// The scenarios and meter readings come from tools/delay-reference.py, a
// separate model of the processing written from the algorithm's description;
// the preset hashes are the x86 build's own output.
#include "tests/effect/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
// One expected output frame: the frame index and its exact left and right samples, compared with
// EXPECT_EQ so that any differing bit fails.
struct Pick
{
  int32_t frame;
  double left, right;
};

struct Scenario
{
  const char* name;
  double rate;
  // Pairs of parameter index and plain value, applied in order through SetPlain. Order matters
  // because a change can move linked parameters: a sync selection, for example, rewrites its time.
  std::vector<std::pair<int32_t, double>> settings;
  std::vector<Pick> picks;
  const char* sha256;  // of all frames
  // With both counts at 4000, a scenario renders only signal. The Silence scenario uses 60000 and
  // 2000, leaving 58000 frames of tail.
  int32_t frames = 4000;
  int32_t signalFrames = 4000;  // the test signal, then silence
};

// The test signal for signalFrames, then silence up to frames for the echoes.
Stereo SignalThenSilence(int32_t signalFrames, int32_t frames)
{
  Stereo in = TestSignal(signalFrames);
  // resize pads with zeros. If signalFrames exceeded frames, the signal would instead be cut down
  // to frames.
  in.left.resize(frames, 0.0);
  in.right.resize(frames, 0.0);
  return in;
}

// The effect stays alive in *effect (it owns the editor).
Stereo RunScenario(const Scenario& s, RecordingEditor* editor, std::unique_ptr<EffectProbe>* kept = nullptr)
{
  auto effect = MakeEffect(s.rate);
  // The editor is attached before the settings, so pushes caused by the settings are recorded as
  // well; the meter test keeps only the PushValue calls.
  if (editor) effect->AttachEditor(editor);
  for (const auto& [idx, value] : s.settings) SetPlain(*effect, idx, value);
  // The tempo reaches the effect only through the rendered blocks, so it must be set before Render
  // for synced times to follow it.
  effect->mTransport.mBeatsPerMinute = 120.0;
  Stereo out = Render(*effect, SignalThenSilence(s.signalFrames, s.frames));
  // Without kept, the effect, and the editor it holds, are destroyed at return, so a caller must
  // not use editor afterwards.
  if (kept) *kept = std::move(effect);
  return out;
}

// Each scenario is rendered from a fresh effect. Only the listed parameters differ from the reset
// values, and the rate differs per scenario (44100, 48000 or 8000 Hz).
const Scenario kScenarios[] = {
  {"Vintage",
   44100.0,
   {{LeftDelayTime, 30.0},
    {RightDelayTime, 45.0},
    {LeftDelayTimeSync, 0.0},
    {RightDelayTimeSync, 0.0},
    {LeftFeedback, 60.0},
    {RightFeedback, 40.0},
    {InputLevel, 3.0}},
   {{0, 0.0009894200828561542, 0.009543811388538633},
    {1, -0.0036921264623783153, 0.0024559207314033033},
    {2, 0.0054542830397716, -0.003265328254031736},
    {700, -0.10294935818934696, 0.05203518504797794},
    {1322, -0.20057612225417176, 0.10462544699163132},
    {1985, 0.26041376901711727, -0.12632884997618266},
    {2647, -0.08361112525240817, 0.00439895364796117},
    {3999, -0.1872924006145904, 0.19753819744308468}},
   "96f58d37300b8c0f0633df5bb2ca1612452488ad5dd2e88da81127c4f0d32aa0"},
  {"Lfo",
   48000.0,
   {{Vintage, 0.0},
    {LeftDelayTimeSync, 0.0},
    {RightDelayTimeSync, 0.0},
    {LeftDelayTime, 20.0},
    {RightDelayTime, 35.0},
    {LfoModAmount, 50.0},
    {LfoFrequency, 7.5},
    {LeftFeedback, 50.0},
    {RightFeedback, 50.0}},
   {{0, 0.000643776369724233, 0.006211184780204061},
    {1, -0.00240451537270715, 0.001599739340846357},
    {2, 0.0035553833470409906, -0.0021289258338976196},
    {700, -0.07386391114841459, 0.03693236106167175},
    {1322, -0.025430465600741015, 0.07518443195825039},
    {1985, 0.3413984889882616, -0.18294401382475822},
    {2647, -0.12362936810965201, 0.3642096147468058},
    {3999, 0.20385012079449394, 0.404586863033755}},
   "496b97ed046c55687d3dd9948e4aa0b218ab058c294cadcce24db26ec5a6dc16"},
  {"Pans",
   44100.0,
   {{Vintage, 0.0},
    {LeftDelayTimeSync, 0.0},
    {RightDelayTimeSync, 0.0},
    {LeftDelayTime, 25.0},
    {RightDelayTime, 40.0},
    {LeftFeedback, 70.0},
    {RightFeedback, 55.0},
    {LeftFeedbackPan, 30.0},
    {RightFeedbackPan, -60.0},
    {LeftDelayPan, 80.0},
    {RightDelayPan, -20.0}},
   {{0, 0.0007004523119481888, 0.0067567356678671624},
    {1, -0.00261381351851024, 0.0017386630191848667},
    {2, 0.0038613540714674357, -0.0023117051235729074},
    {700, -0.07394473385586058, 0.036972614935912314},
    {1322, -0.16115696991229747, -0.020695235519959113},
    {1985, 0.23478471461008324, -0.19443204165616218},
    {2647, -0.11064314213236418, 0.0517572902488164},
    {3999, 0.1787960004209622, 0.41946948470188655}},
   "5ee5e33093b2c9b2db7f68e00ec8bfa85519bba85c260e1bf4cb3b0a35f49fb4"},
  {"DryWet",
   44100.0,
   {{Vintage, 0.0},
    {LeftDelayTimeSync, 0.0},
    {RightDelayTimeSync, 0.0},
    {LeftDelayTime, 15.0},
    {RightDelayTime, 15.0},
    {DryWet, 23.0},
    {InputLevel, -6.0}},
   {{0, 0.0003514813184078564, 0.003390583087427757},
    {1, -0.0013163853688908298, 0.0008756648630258604},
    {2, 0.0019518100964381318, -0.001168563038186946},
    {700, -0.06411295645818943, 0.06754244391638908},
    {1322, -0.1168627382115197, 0.07061165035210148},
    {1985, 0.16793168806661066, -0.04370288544848926},
    {2647, 0.007049726327680787, 0.0638374618842001},
    {3999, -0.0487579175870416, 0.27329657193155155}},
   "047debd12382a079d32fc589b16b931cb7acda22d4682602a0a28a8f56192f9d"},
  // Long enough after the signal for both rings to hold nothing but zeros.
  {"Silence",
   8000.0,
   {{LeftDelayTimeSync, 0.0},
    {RightDelayTimeSync, 0.0},
    {LeftDelayTime, 33.3},
    {RightDelayTime, 21.7},
    {LeftFeedback, 0.0},
    {RightFeedback, 0.0},
    {LfoModAmount, 30.0}},
   {{0, 0.0037834448654849016, 0.036110280815462296},
    {1985, 0.29659306367951893, -0.2366795822734084},
    {3999, -5.255162842863976e-08, -3.536274634193693e-08}},
   "62db14ab1c5a6dec84891f38e86ce7897148219f18970ac4abcdee3b62bb9260",
   60000,
   2000},
};

// For each scenario, every picked frame must match exactly and the SHA-256 of all frames must
// equal the stored hash. SCOPED_TRACE names the failing scenario.
TEST(EffectGolden, ScenariosMatchTheReferenceModelBitForBit)
{
  for (const Scenario& s : kScenarios)
  {
    SCOPED_TRACE(s.name);
    const Stereo out = RunScenario(s, nullptr);
    for (const Pick& p : s.picks)
    {
      EXPECT_EQ(out.left[p.frame], p.left) << p.frame;
      EXPECT_EQ(out.right[p.frame], p.right) << p.frame;
    }
    EXPECT_EQ(HashOf(out), s.sha256);
  }
}

// A factory preset (by slot; 0 is "Default") or the random setting.
struct Setting
{
  const char* name;
  int32_t slot;  // -1: the random setting
  double rate;
  // The number of frames Render hands to the effect per block. The 333 case is chosen so that the
  // 88200-frame input at 22050 Hz does not divide evenly (88200 / 333 is not whole).
  int32_t blockSize;
  const char* sha256;
};

// Every parameter at a plain value drawn from its range, on its steps.
void SetRandomly(QuorlaOrvane& effect, uint32_t seed)
{
  for (int32_t i = 0; i < DelayParamCount; ++i)
  {
    // A 32-bit linear congruential step. Unsigned arithmetic wraps modulo 2^32, so the same seed
    // gives the same sequence on every platform.
    seed = seed * 1664525u + 1013904223u;
    const IParam* param = effect.Param(i);
    // seed >> 8 keeps the top 24 bits, and scaling by 2^-24 maps them into [0, 1), so value lies
    // in [lower, upper). For example, seed >> 8 = 2^23 gives the midpoint of the range.
    double value = param->mLowerBound + (seed >> 8) * 0x1p-24 * (param->mUpperBound - param->mLowerBound);
    // Non-double parameters are rounded to the nearest step, halves upward: with step 1, 6.5
    // becomes 7. The rounding can land exactly on the upper bound.
    if (param->mParamType != DoubleParam) value = std::floor(value / param->mStepSize + 0.5) * param->mStepSize;
    SetPlain(effect, i, value);
  }
}

// The hashes are of renders the x86 targets made. Every processor must give
// these bits: each computes the same IEEE operations in the same order, with
// no fused multiply-add.
TEST(EffectGolden, PresetsAndARandomSettingSoundTheSameOnEveryProcessor)
{
  const Setting settings[] = {
    {"Bouncing Robot", 1, 44100.0, 512, "3d0f7f8bafdb09cac08109a3990dd774ce15907620ebb9381e385481c92879b6"},
    {"Central Repeater (vintage, synced)", 2, 48000.0, 512,
     "08c6bcd598a5f79aafcc0a1ffa4f6781ffd8d7f11ab921ce10249e4f2060ca35"},
    {"DJ Scratching (vintage, fast LFO)", 3, 44100.0, 100,
     "ea1651e8e0498cf81743be2d84b2a62cdde432a6a2236a2be68eef064daff401"},
    {"Near and Distant (vintage)", 7, 96000.0, 1024,
     "25383c9b07b9124019f8ea62b3cec7a46ce04ff876f940982eb3381193ed86aa"},
    {"Slowly Sneaking (vintage, long)", 12, 22050.0, 333,
     "2e172795218ea1bddb654017948d7cb5cc2466e6a5f2ceb4ffae5e556b3c0582"},
    {"random", -1, 44100.0, 256, "0621419b8a67c27b1b05bebcb4d536e39a20884bf6e018e530e9e83958b2e84c"},
  };
  for (const Setting& setting : settings)
  {
    SCOPED_TRACE(setting.name);
    auto effect = MakeEffect(setting.rate);
    effect->mTransport.mBeatsPerMinute = 120.0;
    // A preset that cannot be applied stops this test at once, instead of hashing a render of the
    // wrong setting.
    if (setting.slot >= 0)
      ASSERT_TRUE(effect->ApplyPreset(setting.slot));
    else
      SetRandomly(*effect, 20240611u);
    // Three seconds of signal, then a second of silence.
    const int32_t rate = static_cast<int32_t>(setting.rate);
    // The rate is truncated to an integer to size the input: 22050 Hz gives 66150 frames of signal
    // padded to 88200.
    const Stereo in = SignalThenSilence(3 * rate, 4 * rate);
    EXPECT_EQ(HashOf(Render(*effect, in, setting.blockSize)), setting.sha256);
  }
}

TEST(EffectGolden, MeterReadingsMatchTheReferenceModel)
{
  // These frames match the picks of the Vintage scenario. Unlike the samples, readings are
  // compared within 1e-12 rather than bit for bit.
  const std::pair<int32_t, double> readings[] = {
    {0, 0.0},
    {1, 0.0},
    {2, 0.0},
    {700, 0.8805460317842888},
    {1322, 0.8854122628006634},
    {1985, 0.8876483434771911},
    {2647, 0.8856648628482656},
    {3999, 0.8862600069629663},
  };
  // The raw pointer is not deleted here; the effect takes the editor at AttachEditor.
  auto* editor = new RecordingEditor;
  // Keeps the effect, and so the editor, alive, so that editor->mCalls can still be read after
  // RunScenario returns.
  std::unique_ptr<EffectProbe> effect;
  RunScenario(kScenarios[0], editor, &effect);
  std::vector<double> meter;
  for (const EditorCall& call : editor->mCalls)
  {
    if (call.kind == EditorCallKind::PushValue) meter.push_back(call.value);
  }
  // The meter is pushed once per frame, so the 4000-frame Vintage scenario must give exactly 4000
  // readings.
  ASSERT_EQ(meter.size(), 4000u);
  for (const auto& [frame, value] : readings) EXPECT_NEAR(meter[frame], value, 1e-12) << frame;
}
}  // namespace
