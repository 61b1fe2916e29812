/*
 * Renders audio through the effect and checks the output: the exact noise terms on silence, where
 * an impulse returns, the dry and meter levels, and that neither block size nor editor changes the
 * result. Further tests cover in-place processing, non-finite input, parameters and sample rates,
 * stability at the ends of the ring and across rates, the saturation curve, and a bit-exact long
 * render. Tests build effects with MakeEffect, set plain values with SetPlain, and compare Render
 * output with arrays, other renders or a hash. The output carries small noise terms from
 * NoiseTerms, interleaved with left at 2i and right at 2i + 1, and subtracting them isolates the
 * wet signal.
 */
#include "tests/effect/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Vintage off, no sync, fixed times: the plain delay.
void MakePlainDelay(QuorlaOrvane& effect, double leftMs, double rightMs)
{
  // The syncs go off before the times are set, since a synced side takes its time from the tempo
  // on the next block.
  SetPlain(effect, Vintage, 0.0);
  SetPlain(effect, LeftDelayTimeSync, 0.0);
  SetPlain(effect, RightDelayTimeSync, 0.0);
  SetPlain(effect, LeftDelayTime, leftMs);
  SetPlain(effect, RightDelayTime, rightMs);
}

bool AllFinite(const Stereo& s)
{
  // Assumes the right channel is at least as long as the left.
  for (size_t i = 0; i < s.left.size(); ++i)
  {
    if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) return false;
  }
  return true;
}

Stereo Concat(const Stereo& a, const Stereo& b)
{
  // a comes first, then b is appended on each side.
  Stereo s = a;
  s.left.insert(s.left.end(), b.left.begin(), b.left.end());
  s.right.insert(s.right.end(), b.right.begin(), b.right.end());
  return s;
}

TEST(EffectProcessing, SilenceAfterTheFirstResetGivesExactlyTheNoiseTerms)
{
  auto effect = MakeEffect(44100.0);
  const Stereo out = Render(*effect, Silence(3));
  // With silent input the output is only the noise terms, so the values match bit for bit.
  const double left[] = {-1.265359479297269e-08, 8.219281036457811e-08, -7.649939308792804e-08};
  const double right[] = {9.401307187369397e-08, 2.4390800396071467e-09, -7.268511133098163e-08};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(out.left[i], left[i]) << i;
    EXPECT_EQ(out.right[i], right[i]) << i;
  }
  const std::vector<double> noise = NoiseTerms(6);
  // The left channel takes the even noise positions: frame 1 uses noise[2].
  EXPECT_EQ(out.left[1], noise[2]);
}

TEST(EffectProcessing, ImpulseComesBackSaturatedAfterTheDelayOnItsOwnSide)
{
  for (double height : {0.5, 1.0})
  {
    SCOPED_TRACE(height);
    auto effect = MakeEffect(48000.0);
    // 250 ms at 48000 Hz is 12000 frames. The right side (100 ms) never gets the impulse, which is
    // fed only on the left with both feedbacks at 0.
    MakePlainDelay(*effect, 250.0, 100.0);
    SetPlain(*effect, LeftFeedback, 0.0);
    SetPlain(*effect, RightFeedback, 0.0);
    SetPlain(*effect, DryWet, 100.0);
    // 24000 frames (0.5 s) let the time smoother reach 250 ms before the impulse, and 13000 more
    // frames cover the 12000-frame echo.
    const int32_t settle = 24000, after = 13000;
    Stereo in = Silence(settle + after);
    in.left[settle] = height;
    const Stereo out = Render(*effect, in);
    const std::vector<double> noise = NoiseTerms(2 * (settle + after));
    for (int32_t i = settle + 1; i < settle + after; ++i)
    {
      const double wetL = out.left[i] - noise[2 * i];
      const double wetR = out.right[i] - noise[2 * i + 1];
      if (i == settle + 12000)
      {
        // The echo returns saturated: a height of 0.5 comes back near 0.4620 and 1.0 near 0.7615,
        // matching Saturate applied to the height.
        EXPECT_NEAR(wetL, height == 0.5 ? 0.4620 : 0.7615, 1e-4);
        double expected = height;
        QuorlaOrvane::Saturate(&expected, 1);
        EXPECT_NEAR(wetL, expected, 1e-9);
      }
      else
      {
        // The time smoother settles within about 1e-11 ms of 250 ms, so the
        // interpolation leaks a trace into the neighbouring frames.
        ASSERT_NEAR(wetL, 0.0, 1e-9) << i;
      }
      // The right side stays silent to within 1e-12 throughout.
      ASSERT_NEAR(wetR, 0.0, 1e-12) << i;
    }
  }
}

TEST(EffectProcessing, DryOnlyIsTheInputPlusNoise)
{
  auto effect = MakeEffect(44100.0);
  MakePlainDelay(*effect, 40.0, 60.0);
  SetPlain(*effect, DryWet, 0.0);
  const Stereo in = TestSignal(20000);
  const Stereo out = Render(*effect, in);
  // The check starts at frame 4410, 0.1 s in.
  for (int32_t i = 4410; i < 20000; ++i)
  {
    // The noise terms seen above stay below 1e-7, so this tolerance admits only the noise.
    ASSERT_NEAR(out.left[i], in.left[i], 1e-7);
    ASSERT_NEAR(out.right[i], in.right[i], 1e-7);
  }
}

TEST(EffectProcessing, MeterSettlesOnTheInputLevel)
{
  struct Case
  {
    double left, right, reading;
  };
  // Readings follow sqrt((dB + 30) / 36), clamped to [0, 1], where dB is 0 with 1.0 on both sides:
  // sqrt(30/36) ≈ 0.91287. At 2.0, about +6.02 dB gives a value above 1, which is clamped; at
  // 0.0316, about −30.005 dB gives 0.
  const Case cases[] = {
    {0.0, 0.0, 0.0},
    {0.0316, 0.0316, 0.0},
    {1.0, 1.0, 0.9128709},
    {2.0, 2.0, 1.0},
    {4.0, 4.0, 1.0},
    {1.0, 0.0, std::sqrt((20.0 * std::log10(0.5) + 30.0) / 36.0)},  // one input alone is 6 dB lower
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.left);
    auto effect = MakeEffect(44100.0);
    auto* editor = new RecordingEditor;
    effect->AttachEditor(editor);
    Stereo in = Silence(44100);
    for (int32_t i = 0; i < 44100; ++i) in.left[i] = c.left, in.right[i] = c.right;
    Render(*effect, in);
    // The last call is the final block's MarkAllDirty, so the last meter push sits just before it.
    const EditorCall& last = editor->mCalls[editor->mCalls.size() - 2];
    ASSERT_EQ(last.kind, EditorCallKind::PushValue);
    EXPECT_EQ(last.index, 1);
    EXPECT_NEAR(last.value, c.reading, 1e-7);
  }
}

TEST(EffectProcessing, BlockSizesAndTheEditorDoNotChangeTheOutput)
{
  const Stereo in = TestSignal(12000);
  Stereo reference;
  for (int32_t block : {4096, 64, 1, 777})
  {
    SCOPED_TRACE(block);
    // Settings are the same for every run; only the cutting of the 12000 frames into blocks
    // differs, and the 777 run also has an editor attached.
    auto effect = MakeEffect(44100.0, 4096);
    effect->mTransport.mBeatsPerMinute = 133.0;
    SetPlain(*effect, LfoModAmount, 35.0);
    SetPlain(*effect, LeftFeedback, 80.0);
    if (block == 777) effect->AttachEditor(new RecordingEditor);
    const Stereo out = Render(*effect, in, block);
    // The first run, in 4096-frame blocks, is the reference for the others.
    if (block == 4096) reference = out;
    ASSERT_EQ(out.left, reference.left);
    ASSERT_EQ(out.right, reference.right);
  }
}

TEST(EffectProcessing, HostInputIsNeverWritten)
{
  auto effect = MakeEffect(44100.0);
  SetPlain(*effect, InputLevel, 4.0);  // vintage on: gain and saturation
  Stereo in = TestSignal(2048);
  const Stereo original = in;
  Stereo out = Silence(2048);
  double* ins[2] = {in.left.data(), in.right.data()};
  double* outs[2] = {out.left.data(), out.right.data()};
  effect->ProcessBlockDouble(ins, outs, 2048);
  EXPECT_EQ(in.left, original.left);
  EXPECT_EQ(in.right, original.right);

  // In place, as hosts may ask, the output is what separate buffers give.
  auto second = MakeEffect(44100.0);
  SetPlain(*second, InputLevel, 4.0);
  double* same[2] = {in.left.data(), in.right.data()};
  second->ProcessBlockDouble(same, same, 2048);
  // in now holds the in-place output, which must equal the separate-buffer output of the first
  // effect.
  EXPECT_EQ(in.left, out.left);
  EXPECT_EQ(in.right, out.right);
}

TEST(EffectProcessing, NonFiniteInputIsTakenAsSilence)
{
  auto clean = MakeEffect(44100.0);
  auto dirty = MakeEffect(44100.0);
  SetPlain(*clean, Vintage, 0.0);
  SetPlain(*dirty, Vintage, 0.0);
  Stereo in = TestSignal(30000);
  Stereo bad = in;
  // The reference input has zeros exactly where the bad input has NaN or an infinity.
  in.left[100] = in.right[200] = in.left[300] = 0.0;
  bad.left[100] = kNaN;
  bad.right[200] = kInf;
  bad.left[300] = -kInf;
  const Stereo expected = Render(*clean, in);
  const Stereo out = Render(*dirty, bad);
  EXPECT_EQ(out.left, expected.left);
  EXPECT_EQ(out.right, expected.right);

  // Overflow after the input gain counts as non-finite too.
  auto loud = MakeEffect(44100.0);
  SetPlain(*loud, InputLevel, 6.0);
  Stereo huge = Concat(TestSignal(10000), Silence(50000));
  // 1.7e308 raised by +6 dB, about ×2, overflows to infinity.
  huge.left[5000] = 1.7e308;
  EXPECT_TRUE(AllFinite(Render(*loud, huge)));
}

TEST(EffectProcessing, NaNParametersNeverReachTheDelayLines)
{
  for (int32_t idx : {LeftDelayTime, RightDelayTime, LfoModAmount, LfoFrequency})
  {
    SCOPED_TRACE(idx);
    auto effect = MakeEffect(44100.0);
    SetPlain(*effect, Vintage, 0.0);
    SetPlain(*effect, LeftDelayTimeSync, 0.0);
    SetPlain(*effect, RightDelayTimeSync, 0.0);
    SetPlain(*effect, LfoModAmount, 40.0);
    Render(*effect, TestSignal(2000));
    // The parameter turns NaN after 2000 frames of normal processing.
    SetPlain(*effect, idx, kNaN);
    EXPECT_TRUE(AllFinite(Render(*effect, TestSignal(30000))));
  }

  // A NaN time reads 10 ms back, like the shortest time.
  auto nanTime = MakeEffect(44100.0);
  auto shortest = MakeEffect(44100.0);
  for (auto* effect : {nanTime.get(), shortest.get()})
  {
    MakePlainDelay(*effect, 10.0, 10.0);
    SetPlain(*effect, DryWet, 100.0);
  }
  SetPlain(*nanTime, LeftDelayTime, kNaN);
  // The smoother's current value is set to NaN too, so reading starts from the NaN time at once
  // instead of easing toward it. The other effect starts exactly at 10 ms.
  nanTime->mSmoothers[LeftDelayTime].mCurrent = kNaN;
  shortest->mSmoothers[LeftDelayTime].mCurrent = 10.0;
  const Stereo in = TestSignal(5000);
  // The left outputs must match bit for bit.
  EXPECT_EQ(Render(*nanTime, in).left, Render(*shortest, in).left);
}

TEST(EffectProcessing, NaNInARestoredStateLeavesTheOutputFinite)
{
  for (int32_t idx = 0; idx < DelayParamCount; ++idx)
  {
    SCOPED_TRACE(idx);
    auto effect = MakeEffect(44100.0);
    ChunkBuffer state;
    ASSERT_TRUE(effect->SerializeParamValues(&state));
    const double nan = kNaN;
    // The state is treated as one 8-byte double per parameter in index order, and the NaN
    // overwrites the slot at 8 × idx.
    std::memcpy(state.Data() + 8 * idx, &nan, 8);
    effect->UnserializeParams(&state, 0);
    EXPECT_TRUE(AllFinite(Render(*effect, TestSignal(8000))));
  }
}

TEST(EffectProcessing, InvalidSampleRatesPassBlocksThrough)
{
  const Stereo in = TestSignal(1000);
  // Zero, a fraction below one, a negative value, NaN, infinity and 2e7 each leave the effect with
  // no delay line, and blocks pass through unchanged.
  for (double rate : {0.0, 0.5, -44100.0, kNaN, kInf, 2e7})
  {
    SCOPED_TRACE(rate);
    auto effect = MakeEffect(rate);
    EXPECT_EQ(effect->mDelayLineL, nullptr);
    const Stereo out = Render(*effect, in);
    EXPECT_EQ(out.left, in.left);
    EXPECT_EQ(out.right, in.right);
  }

  // A valid rate followed by an invalid one drops the lines; a valid one brings them back.
  auto effect = MakeEffect(44100.0);
  effect->StoreSampleRate(0.0);
  effect->ResetProcessing();
  EXPECT_EQ(effect->mDelayLineL, nullptr);
  EXPECT_EQ(effect->mBufferRate, 0);
  EXPECT_EQ(Render(*effect, in).left, in.left);
  effect->StoreSampleRate(96000.0);
  effect->ResetProcessing();
  // 96000 × 5 = 480000 frames of ring.
  EXPECT_EQ(effect->mDelayLength, 480000);
  EXPECT_TRUE(AllFinite(Render(*effect, in)));
}

TEST(EffectProcessing, VintageStaysStableAtEveryRate)
{
  std::vector<double> rates;
  // Steps of 37 below 1000, then of 500: 1, 38, …, 963, 1000, 1500, …, 8000.
  for (int rate = 1; rate <= 8000; rate += rate < 1000 ? 37 : 500) rates.push_back(rate);
  for (double rate : {11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0})
    rates.push_back(rate);
  for (double rate : rates)
  {
    SCOPED_TRACE(rate);
    auto effect = MakeEffect(rate);
    SetPlain(*effect, LeftDelayTimeSync, 0.0);
    SetPlain(*effect, LeftDelayTime, 30.0);
    // Vintage is on at reset, so both feedbacks at 95 % run through the saturating path.
    SetPlain(*effect, LeftFeedback, 95.0);
    SetPlain(*effect, RightFeedback, 95.0);
    const Stereo out = Render(*effect, Concat(TestSignal(4000), Silence(8000)));
    ASSERT_TRUE(AllFinite(out));
    for (size_t i = 0; i < out.left.size(); ++i)
    {
      // No sample may exceed 2 in magnitude.
      ASSERT_LE(std::fabs(out.left[i]), 2.0) << i;
      ASSERT_LE(std::fabs(out.right[i]), 2.0) << i;
    }
  }
}

// A read whole ring back (the longest time, or beyond it with the LFO) or
// less than one sample back (the shortest time at very low rates) would pair
// the newest and the oldest sample: a crossed feedback loop then grows until
// the output is not a number.
TEST(EffectProcessing, ReadsAtTheEndsOfTheRingStayStableWithCrossedFeedback)
{
  const struct
  {
    double rate;
    double timeMs;
    double feedback;
  } cases[] = {{7, 5000, 10}, {100, 5000, 10}, {11025, 5000, 10}, {48000, 5000, 10}, {2, 10, 99}, {50, 10, 99}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.rate);
    auto effect = MakeEffect(c.rate);
    MakePlainDelay(*effect, c.timeMs, c.timeMs);
    SetPlain(*effect, LeftFeedback, c.feedback);
    SetPlain(*effect, RightFeedback, c.feedback);
    // Feedback pans of +100 and −100 cross the two loops.
    SetPlain(*effect, LeftFeedbackPan, 100.0);
    SetPlain(*effect, RightFeedbackPan, -100.0);
    SetPlain(*effect, LfoModAmount, 100.0);
    const Stereo out = Render(*effect, TestSignal(20000));
    ASSERT_TRUE(AllFinite(out));
    for (size_t i = 0; i < out.left.size(); ++i)
    {
      ASSERT_LE(std::fabs(out.left[i]), 2.0) << i;
      ASSERT_LE(std::fabs(out.right[i]), 2.0) << i;
    }
  }

  // At the ends an impulse comes back whole on its own side: 1 frame later
  // below one sample, the whole ring (5 s) later at exactly 5000 ms.
  for (const auto& c : {std::pair<double, int>{50, 1}, {100, 500}})
  {
    SCOPED_TRACE(c.first);
    auto effect = MakeEffect(c.first);
    const double time = c.second == 1 ? 10.0 : 5000.0;
    MakePlainDelay(*effect, time, time);
    SetPlain(*effect, LeftFeedback, 0.0);
    SetPlain(*effect, DryWet, 100.0);
    // The current time is set directly, so no smoothing shifts the read position.
    effect->mSmoothers[LeftDelayTime].mCurrent = time;
    Stereo in = Silence(600);
    in.left[10] = 0.5;
    const Stereo out = Render(*effect, in);
    double expected = 0.5;
    QuorlaOrvane::Saturate(&expected, 1);
    // Frames 5–519 cover both echo positions, 11 and 510, and all other frames must be silent.
    for (int i = 5; i < 520; ++i) EXPECT_NEAR(out.left[i], i == 10 + c.second ? expected : 0.0, 1e-6) << i;
  }
}

TEST(EffectProcessing, SaturationIsOddBoundedAndSafeForHugeValues)
{
  double values[] = {0.5, 1.0, -1.0, 0.0, 1e-3, 3.0, 1e20, 1e40, 1e100, -1e200, kInf, -kInf, 1.7e308};
  // All 13 values are saturated in place by one call.
  QuorlaOrvane::Saturate(values, 13);
  EXPECT_NEAR(values[0], 0.4620, 1e-4);
  EXPECT_NEAR(values[1], 0.7615, 1e-4);
  EXPECT_EQ(values[2], -values[1]);
  EXPECT_EQ(values[3], 0.0);
  // Small inputs pass almost unchanged.
  EXPECT_NEAR(values[4], 1e-3, 1e-9);
  EXPECT_LT(values[5], 1.0);
  // Indices 6–12, all huge or infinite, come out at magnitude exactly 1, with the sign kept.
  for (int i = 6; i < 13; ++i) EXPECT_EQ(std::fabs(values[i]), 1.0) << i;
  EXPECT_EQ(values[9], -1.0);
  EXPECT_EQ(values[11], -1.0);
}

// The same long render gives the same bits on every target.
TEST(EffectProcessing, LongRenderHasTheSameBitsOnEveryTarget)
{
  auto effect = MakeEffect(48000.0, 512);
  effect->mTransport.mBeatsPerMinute = 126.0;
  SetPlain(*effect, LfoModAmount, 62.5);
  SetPlain(*effect, LfoFrequency, 3.3);
  SetPlain(*effect, LeftFeedback, 91.0);
  SetPlain(*effect, InputLevel, 2.5);
  SetPlain(*effect, LeftFeedbackPan, -30.0);
  Stereo out = Render(*effect, TestSignal(60000));
  // Settings change between the two renders without a reset, and the hash covers all 120000
  // frames.
  SetPlain(*effect, Vintage, 0.0);
  SetPlain(*effect, RightDelayTimeSync, 0.0);
  SetPlain(*effect, RightDelayTime, 1234.0);
  SetPlain(*effect, DryWet, 85.0);
  out = Concat(out, Render(*effect, TestSignal(60000)));
  EXPECT_EQ(HashOf(out), "5983cb76e761474e10f0fe29eca12e2023056e3d3cd5c886f0708bdf9e5c3bd6");
}
}  // namespace
