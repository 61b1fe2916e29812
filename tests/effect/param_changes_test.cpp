/*
 * Checks how the effect turns plain parameter values into smoother targets and derived
 * coefficients at reset, and how changing one parameter moves its linked partners: delay times,
 * feedbacks, and the link and sync switches. It also checks which value pushes and gray-outs reach
 * an attached RecordingEditor, and in what order. EditedEffect pairs an effect with a recording
 * editor and drops the calls made while attaching; tests clear mCalls again right before the step
 * they examine. The host tempo reaches the effect only through a rendered block, so sync tests
 * render before reading times.
 */
#include "tests/effect/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// 2π to double precision. mLfoIncrement is compared with EXPECT_EQ, so the expected increments
// must be bit-exact divisions of this constant.
constexpr double kTwoPi = 6.283185307179586;

// An effect at 44.1 kHz with a recording editor attached and its attach pushes forgotten.
struct EditedEffect
{
  std::unique_ptr<EffectProbe> effect = MakeEffect(44100.0);
  // Not deleted here: AttachEditor hands the editor to the effect, and the pointer stays valid
  // while the effect lives.
  RecordingEditor* editor = new RecordingEditor;

  EditedEffect()
  {
    effect->AttachEditor(editor);
    // Attaching already pushes values to the editor; clearing the calls leaves each test with only
    // the calls it causes.
    editor->mCalls.clear();
  }

  double Plain(int32_t idx) const { return effect->Param(idx)->mPlainValue; }
  // The target is the value the smoother moves toward, which may be scaled from the plain value: a
  // feedback of 87 % targets 0.87.
  double Target(int32_t idx) const { return effect->mSmoothers[idx].mTarget; }
};

EditorCall Push(int32_t idx, double value, bool normalized = false)
{
  // normalized marks pushes made in normalized units, like feedback 0.87 below.
  return {EditorCallKind::Push, idx, value, normalized};
}

EditorCall Gray(int32_t idx, bool gray)
{
  // The value field is unused for a gray call; the bool carries whether the control is grayed.
  return {EditorCallKind::Gray, idx, 0.0, gray};
}

TEST(EffectReset, CoefficientsAndTargetsAt44100)
{
  auto effect = MakeEffect(44100.0);
  EXPECT_EQ(effect->mBufferRate, 44100);
  // 220500 = 5 × 44100, room for the longest time of 5000 ms.
  EXPECT_EQ(effect->mDelayLength, 220500);
  EXPECT_NEAR(effect->mSmoothers[0].mCoefficient, 0.99548, 1e-5);
  // Every smoother shares the coefficient of the first.
  for (const ParamSmoother& s : effect->mSmoothers) EXPECT_EQ(s.mCoefficient, effect->mSmoothers[0].mCoefficient);
  EXPECT_NEAR(effect->mMeterAttack, 0.90084, 1e-5);
  EXPECT_NEAR(effect->mMeterRelease, 0.99983, 1e-5);
  // Both syncs are on and no tempo is known yet: the longest time.
  EXPECT_EQ(effect->Param(LeftDelayTime)->mPlainValue, 5000.0);
  EXPECT_EQ(effect->Param(RightDelayTime)->mPlainValue, 5000.0);
  // Indices follow the parameter order: 0 and 1 are the two times at 5000 ms, and 3 holds a
  // feedback of 10 % as 0.1.
  const double expected[DelayParamCount] = {5000, 5000, 0, 0.1, 0.1, 0, 0, 0, 1, 0, 0, 1, 0.5, 0, 1, 0, 1};
  for (int32_t i = 0; i < DelayParamCount; ++i) EXPECT_EQ(effect->mSmoothers[i].mTarget, expected[i]) << i;
  // One full LFO cycle per 44100 samples at the reset values.
  EXPECT_EQ(effect->mLfoIncrement, kTwoPi / 44100);
}

TEST(EffectReset, SameIntegralRateKeepsTheLinesOtherRatesRebuildThem)
{
  auto effect = MakeEffect(48000.0);
  Render(*effect, TestSignal(1000));
  double* line = effect->mDelayLineL;
  const int32_t written = effect->mWritePosL;
  effect->ResetProcessing();
  // At the same integral rate the reset neither reallocates the line nor moves the write position.
  EXPECT_EQ(effect->mDelayLineL, line);
  EXPECT_EQ(effect->mWritePosL, written);

  effect->StoreSampleRate(44100.5);  // never equal to its integer part
  effect->ResetProcessing();
  EXPECT_EQ(effect->mBufferRate, 44100);
  Render(*effect, TestSignal(1000));
  // The stored rate 44100.5 never equals mBufferRate, so even this reset at an unchanged rate
  // clears the lines and rewinds writing to 0.
  effect->ResetProcessing();
  EXPECT_EQ(effect->mWritePosL, 0);
  // Every 997th sample is checked, not all 220500.
  for (int32_t i = 0; i < effect->mDelayLength; i += 997) ASSERT_EQ(effect->mDelayLineL[i], 0.0);
}

TEST(EffectParams, LfoStepIsWholeSamplesPerCycle)
{
  auto effect = MakeEffect(44100.0);
  SetPlain(*effect, LfoFrequency, 0.3);
  // 44100 / 0.3 = 147000 samples per cycle, so the increment is 2π / 147000; the target keeps the
  // plain 0.3 Hz.
  EXPECT_EQ(effect->mLfoIncrement, kTwoPi / 147000);
  EXPECT_EQ(effect->mSmoothers[LfoFrequency].mTarget, 0.3);
  SetPlain(*effect, LfoFrequency, 7.0);  // 6300 samples per cycle
  EXPECT_EQ(effect->mLfoIncrement, kTwoPi / 6300);
  SetPlain(*effect, LfoModAmount, 100.0);
  // A 100 % modulation amount becomes a target of 0.003.
  EXPECT_EQ(effect->mSmoothers[LfoModAmount].mTarget, 0.003);
  SetPlain(*effect, InputLevel, -6.0);
  // −6 dB becomes a linear gain of 10^(−6/20) ≈ 0.501187.
  EXPECT_NEAR(effect->mSmoothers[InputLevel].mTarget, 0.501187, 1e-6);
}

TEST(EffectParams, LinkedTimesFollowEachOtherAndPushBoth)
{
  EditedEffect e;
  SetPlain(*e.effect, LinkDelayTime, 1.0);
  e.editor->mCalls.clear();
  SetPlain(*e.effect, LeftDelayTime, 320.0);
  EXPECT_EQ(e.Plain(RightDelayTime), 320.0);
  EXPECT_EQ(e.Target(RightDelayTime), 320.0);
  // The partner is pushed first, then the changed time.
  EXPECT_EQ(e.editor->ParamCalls(), (std::vector<EditorCall>{Push(1, 320.0), Push(0, 320.0)}));

  e.editor->mCalls.clear();
  SetPlain(*e.effect, RightDelayTime, 77.0);
  EXPECT_EQ(e.Plain(LeftDelayTime), 77.0);
  EXPECT_EQ(e.editor->ParamCalls(), (std::vector<EditorCall>{Push(0, 77.0), Push(1, 77.0)}));

  // Unlinked, a time moves alone.
  SetPlain(*e.effect, LinkDelayTime, 0.0);
  e.editor->mCalls.clear();
  SetPlain(*e.effect, RightDelayTime, 99.0);
  // Unlinked, the left time keeps 77 ms and only the right time is pushed.
  EXPECT_EQ(e.Plain(LeftDelayTime), 77.0);
  EXPECT_EQ(e.editor->ParamCalls(), (std::vector<EditorCall>{Push(1, 99.0)}));
}

TEST(EffectParams, LinkingTimesClearsTheSyncsAndUngraysButCopiesNothing)
{
  EditedEffect e;  // both syncs on after the reset
  SetPlain(*e.effect, LeftDelayTime, 300.0);
  SetPlain(*e.effect, RightDelayTime, 700.0);
  e.editor->mCalls.clear();
  SetPlain(*e.effect, LinkDelayTime, 1.0);
  // Linking turns both syncs off (pushes to 6 and 7) and ungrays both times, yet the times keep
  // 300 and 700 ms until one of them changes.
  EXPECT_EQ(e.Plain(LeftDelayTimeSync), 0.0);
  EXPECT_EQ(e.Plain(RightDelayTimeSync), 0.0);
  EXPECT_EQ(e.Plain(LeftDelayTime), 300.0);
  EXPECT_EQ(e.Plain(RightDelayTime), 700.0);
  EXPECT_EQ(e.editor->ParamCalls(),
            (std::vector<EditorCall>{Push(6, 0.0), Push(7, 0.0), Gray(0, false), Gray(1, false)}));

  // Syncs already off: only the ungraying.
  e.editor->mCalls.clear();
  SetPlain(*e.effect, LinkDelayTime, 1.0);
  EXPECT_EQ(e.editor->ParamCalls(), (std::vector<EditorCall>{Gray(0, false), Gray(1, false)}));

  // Switching the link off changes nothing.
  e.editor->mCalls.clear();
  SetPlain(*e.effect, LinkDelayTime, 0.0);
  EXPECT_TRUE(e.editor->mCalls.empty());
}

TEST(EffectParams, SelectingASyncUnlinksAndGraysItsTime)
{
  EditedEffect e;
  e.effect->mTransport.mBeatsPerMinute = 120.0;
  Render(*e.effect, Silence(16));  // the block brings the tempo
  SetPlain(*e.effect, LinkDelayTime, 1.0);
  e.editor->mCalls.clear();

  SetPlain(*e.effect, RightDelayTimeSync, 9.0);  // "- 16 -"
  EXPECT_EQ(e.Plain(LinkDelayTime), 0.0);
  // At 120 bpm a quarter beat is 125 ms, and sync 9 gives 16 of them, 2000 ms.
  EXPECT_EQ(e.Plain(RightDelayTime), 2000.0);
  EXPECT_EQ(e.Target(RightDelayTime), 2000.0);
  const std::vector<EditorCall> expected{Push(2, 0.0), Push(1, 2000.0), Gray(1, true)};
  EXPECT_EQ(e.editor->ParamCalls(), expected);
  // ParamCalls leaves MarkAllDirty out, so its position just before the final gray is checked on
  // mCalls itself.
  EXPECT_EQ(e.editor->mCalls.back().kind, EditorCallKind::Gray);
  EXPECT_EQ(e.editor->mCalls[e.editor->mCalls.size() - 2].kind, EditorCallKind::MarkAllDirty);

  e.editor->mCalls.clear();
  SetPlain(*e.effect, RightDelayTimeSync, 0.0);  // "- -" ungrays and keeps the time
  EXPECT_EQ(e.editor->ParamCalls(), (std::vector<EditorCall>{Gray(1, false)}));
  EXPECT_EQ(e.Plain(RightDelayTime), 2000.0);
}

TEST(EffectParams, LinkedFeedbackCopiesOnTheNextChangeOnly)
{
  EditedEffect e;
  SetPlain(*e.effect, LeftFeedback, 40.0);
  e.editor->mCalls.clear();
  SetPlain(*e.effect, LinkDelayFeedback, 1.0);
  // Linking the feedbacks copies nothing: the right one stays at its reset value of 10 % and no
  // editor call is made.
  EXPECT_EQ(e.Plain(RightFeedback), 10.0);
  EXPECT_TRUE(e.editor->mCalls.empty());

  SetPlain(*e.effect, RightFeedback, 87.0);
  EXPECT_EQ(e.Plain(LeftFeedback), 87.0);
  EXPECT_EQ(e.Target(LeftFeedback), 0.87);
  EXPECT_EQ(e.Target(RightFeedback), 0.87);
  // Only the partner, left feedback (index 3), is pushed, as the normalized 0.87; the changed
  // right feedback is not pushed.
  EXPECT_EQ(e.editor->ParamCalls(), (std::vector<EditorCall>{Push(3, 0.87, true)}));

  SetPlain(*e.effect, LinkDelayFeedback, 0.0);
  SetPlain(*e.effect, LeftFeedback, 5.0);
  // After unlinking, setting the left feedback to 5 leaves the right one at 87.
  EXPECT_EQ(e.Plain(RightFeedback), 87.0);
}

TEST(EffectParams, SyncTimesFollowTheHostTempo)
{
  struct Case
  {
    double bpm;
    double leftSync, rightSync;
    double left, right;
  };
  // Each time is a multiple of a quarter beat, 60 / bpm × 0.25 s: 125 ms at 120 bpm and 375 ms at
  // 40 bpm. The rows give sync 1 as ×1, 2 as ×2, 4 as ×4, 6 as ×6, 7 as ×8, 8 as ×12 and 9 as ×16.
  // For example, 40 bpm with 9 gives 375 × 16 = 6000 ms, which is cut to 5000.
  const Case cases[] = {
    {120.0, 2, 4, 250.0, 500.0},  // the defaults
    {40.0, 2, 4, 750.0, 1500.0},
    {120.0, 9, 1, 2000.0, 125.0},
    {40.0, 9, 8, 5000.0, 4500.0},  // 6000 ms is cut to the longest time
    {97.0, 6, 7, 60.0 / 97.0 * 0.25 * 1000.0 * 6, 60.0 / 97.0 * 0.25 * 1000.0 * 8},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.bpm);
    auto effect = MakeEffect(44100.0);
    SetPlain(*effect, LeftDelayTimeSync, c.leftSync);
    SetPlain(*effect, RightDelayTimeSync, c.rightSync);
    effect->mTransport.mBeatsPerMinute = c.bpm;
    Render(*effect, Silence(8));
    EXPECT_EQ(effect->Param(LeftDelayTime)->mPlainValue, c.left);
    EXPECT_EQ(effect->Param(RightDelayTime)->mPlainValue, c.right);
    // The smoother target follows the new time as well, not only the plain value.
    EXPECT_EQ(effect->mSmoothers[LeftDelayTime].mTarget, c.left);
  }

  // A side without sync keeps its time whatever the tempo.
  auto effect = MakeEffect(44100.0);
  SetPlain(*effect, LeftDelayTimeSync, 0.0);
  SetPlain(*effect, LeftDelayTime, 333.0);
  effect->mTransport.mBeatsPerMinute = 120.0;
  Render(*effect, Silence(8));
  EXPECT_EQ(effect->Param(LeftDelayTime)->mPlainValue, 333.0);
  // The right side keeps its reset sync of 4, which gives 4 × 125 = 500 ms at 120 bpm.
  EXPECT_EQ(effect->Param(RightDelayTime)->mPlainValue, 500.0);
}

TEST(EffectParams, BlocksMarkControlsDirtyAndPushTheMeterOncePerFrame)
{
  EditedEffect e;
  // One 64-frame block.
  Render(*e.effect, Silence(64), 64);
  int pushes = 0, marks = 0;
  for (const EditorCall& call : e.editor->mCalls)
  {
    if (call.kind == EditorCallKind::PushValue)
    {
      ++pushes;
      // Every meter push goes to index 1.
      EXPECT_EQ(call.index, 1);
    }
    if (call.kind == EditorCallKind::MarkAllDirty) ++marks;
  }
  EXPECT_EQ(pushes, 64);
  EXPECT_EQ(marks, 1);
  // The single MarkAllDirty per block comes after all of that block's meter pushes.
  EXPECT_EQ(e.editor->mCalls.back().kind, EditorCallKind::MarkAllDirty);
}
}  // namespace
