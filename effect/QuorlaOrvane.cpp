/*
 * Defines the delay effect's parameters and presets, builds its delay lines for the host sample
 * rate, and turns parameter changes into smoother targets for the frame loop. ResetProcessing
 * rebuilds both five-second rings, the filters, and the smoother and meter coefficients when the
 * rate changes. It then replays ParamChanged for every parameter so rate-dependent values follow.
 * ParamChanged calls helpers that keep linked sides equal, clear a link or sync that conflicts,
 * derive synced times from the host tempo, and push values or gray states to the editor when one
 * exists.
 */
#include "effect/QuorlaOrvane.h"

#include "effect/FactoryPresets.h"
#include "graphics/IGraphics.h"
#include "platform/dsp/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
// Multiplying decibels by this and taking exp gives a linear gain: +6 dB gives exp(0.69), about
// 2.0, and -30 dB gives about 0.032.
constexpr double kDecibelToLog = 0.1151292546497;
// Sample rates outside this range build no delay line.
constexpr double kLowestRate = 1.0;
constexpr double kHighestRate = 1e7;
// Keeps the vintage filters' cutoffs below the Nyquist frequency, where
// their design stays stable at any sample rate.
constexpr double kCutoffLimit = 0.49;

// Indexed by a sync value from 0 to 9, where 0 means sync is off.
const char* const kSyncTexts[] = {"- -",   "- 1 -", "- 2 -", "- 3 -",  "- 4 -",
                                  "- 5 -", "- 6 -", "- 8 -", "- 12 -", "- 16 -"};

// Sixteenth notes for a sync value; 0 (off) gives 0.
double SixteenthsFor(double syncValue)
{
  // Values up to 6 are counted as they are; 7, 8 and 9 jump to 8, 12 and 16 sixteenths.
  if (syncValue < 6.0) return syncValue;
  if (syncValue == 6.0) return 6.0;
  if (syncValue == 7.0) return 8.0;
  if (syncValue == 8.0) return 12.0;
  return 16.0;
}

// A cutoff frequency as a fraction of the sample rate, held below Nyquist.
double CutoffFraction(double frequency, int32_t rate)
{
  // At 48000 Hz the 12 kHz low-pass gives 0.25; at 22050 Hz it would give 0.544, so it is held at
  // 0.49.
  const double fraction = frequency / rate;
  return fraction < kCutoffLimit ? fraction : kCutoffLimit;
}

// floor(value) as an int32; values outside the int32 range (and NaN) give 0.
int32_t FloorToInt32(double value)
{
  const double whole = std::floor(value);
  // The negated test also catches NaN, because every comparison with NaN is false.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return 0;
  return static_cast<int32_t>(whole);
}
}  // namespace

void QuorlaOrvane::DefineParameters()
{
  IParam* p = Param(LeftDelayTime);
  p->DefineDouble("Left Delay Time", 500.0, 10.0, 5000.0, 1.0, "ms", "", 1.0);
  p->SetShapeExponent(2.0);
  p = Param(RightDelayTime);
  p->DefineDouble("Right Delay Time", 500.0, 10.0, 5000.0, 1.0, "ms", "", 1.0);
  p->SetShapeExponent(2.0);
  Param(LinkDelayTime)->DefineBool("Link delay time", false, "", "");
  Param(LeftFeedback)->DefineDouble("Left Feedback", 10.0, 0.0, 100.0, 1.0, "%", "", 1.0);
  Param(RightFeedback)->DefineDouble("Right Feedback", 10.0, 0.0, 100.0, 1.0, "%", "", 1.0);
  Param(LinkDelayFeedback)->DefineBool("Link delay feedback", false, "", "");
  Param(LeftDelayTimeSync)->DefineEnum("Left Delay Time Sync", 2, 10, "", "");
  Param(RightDelayTimeSync)->DefineEnum("Right Delay Time Sync", 4, 10, "", "");
  // Both sync parameters get the same ten texts, with the text at index v shown for value v.
  for (int32_t sync : {LeftDelayTimeSync, RightDelayTimeSync})
  {
    for (int32_t v = 0; v < 10; ++v) Param(sync)->AddDisplayText(v, kSyncTexts[v]);
  }
  p = Param(LfoFrequency);
  p->DefineDouble("LFO Frequency", 1.0, 0.1, 10.0, 0.01, "Hz", "", 1.0);
  p->SetShapeExponent(2.0);
  Param(LfoModAmount)->DefineDouble("LFO Mod. Amount", 0.0, 0.0, 100.0, 0.1, "%", "", 1.0);
  Param(Vintage)->DefineBool("Vintage", true, "", "");
  p = Param(InputLevel);
  p->DefineDouble("Input Level", 0.0, -30.0, 6.0, 0.1, "dB", "", 1.0);
  p->SetShapeExponent(2.0);
  Param(DryWet)->DefineDouble("Dry/Wet", 50.0, 0.0, 100.0, 1.0, "%", "", 1.0);
  Param(LeftFeedbackPan)->DefineDouble("Left feedback pan", -100.0, -100.0, 100.0, 1.0, "%", "", 1.0);
  Param(RightFeedbackPan)->DefineDouble("Right feedback pan", 100.0, -100.0, 100.0, 1.0, "%", "", 1.0);
  Param(LeftDelayPan)->DefineDouble("Left delay pan", -100.0, -100.0, 100.0, 1.0, "%", "", 1.0);
  Param(RightDelayPan)->DefineDouble("Right delay pan", 100.0, -100.0, 100.0, 1.0, "%", "", 1.0);
}

void QuorlaOrvane::MakePresets()
{
  // "Default" comes first, the factory presets follow, and the "- User -" entries from the current
  // state come last.
  AddCurrentStatePresets("Default", 1);
  for (const FactoryPreset& preset : kFactoryPresets)
  {
    MakePresetFromBlob(preset.mName, preset.mStateBase64, kFactoryPresetStateSize);
  }
  AddCurrentStatePresets("- User -", kQuorlaOrvanePresetCount);
}

QuorlaOrvane::~QuorlaOrvane()
{
  ReleaseDelayLines();
}

void QuorlaOrvane::ReleaseDelayLines()
{
  delete[] mDelayLineL;
  delete[] mDelayLineR;
  mDelayLineL = nullptr;
  mDelayLineR = nullptr;
}

void QuorlaOrvane::ResetProcessing()
{
  CoreMutexLock lock(&mPlugLock);
  // Nothing is rebuilt while the rate matches; mBufferRate stays 0 after a rejected rate or a
  // failed allocation, so a later call tries again.
  if (mSampleRateHz == static_cast<double>(mBufferRate)) return;
  ReleaseDelayLines();
  mBufferRate = 0;
  mDelayLength = 0;
  // Without a delay line, blocks pass through unchanged.
  if (!(mSampleRateHz >= kLowestRate && mSampleRateHz <= kHighestRate)) return;
  const int32_t rate = static_cast<int32_t>(mSampleRateHz);
  // Five seconds per ring matches the 5000 ms longest delay time: 48000 Hz gives 240000 samples.
  // The highest rate allowed, 1e7, gives 5e7, which still fits in int32.
  const int32_t length = 5 * rate;
  // The () zeros each sample, and nothrow gives null instead of throwing when memory runs short.
  mDelayLineL = new (std::nothrow) double[length]();
  mDelayLineR = new (std::nothrow) double[length]();
  if (!mDelayLineL || !mDelayLineR)
  {
    // Both lines are freed together, so a rate is never used with only one ring.
    ReleaseDelayLines();
    return;
  }
  mBufferRate = rate;
  mDelayLength = length;
  // The new rings hold only zeros, so each zero run starts at the full length.
  mZeroRunL = length;
  mZeroRunR = length;

  mHighPass.Setup(1, 1.0, CutoffFraction(200.0, rate));
  mLowPass.Setup(1, 1.0, CutoffFraction(12000.0, rate));

  // Gives each smoother a 5 ms time constant: at 48000 Hz this is exp(-1/240), about 0.99584 per
  // step.
  const double coefficient = PortableMath::Exp(-1.0 / (rate * 0.005));
  for (ParamSmoother& smoother : mSmoothers) smoother.mCoefficient = coefficient;

  const double g = static_cast<double>(rate);
  // After 0.001 * rate steps the factor reaches 0.01, so the meter attack covers 1 ms (48 steps at
  // 48000 Hz) and the release covers 0.6 s.
  mMeterAttack = std::pow(0.01, 1.0 / (0.001 * g));
  mMeterRelease = std::pow(0.01, 1.0 / (0.6 * g));

  mWritePosL = 0;
  mWritePosR = 0;
  mLfoIncrement = 0.0;
  mAllpassStateR = 0.0;
  mAllpassStateL = 0.0;
  // Replays every parameter so values that depend on the rate, such as the LFO increment, are
  // computed again for it.
  for (int32_t i = 0; i < DelayParamCount; ++i) ParamChanged(i, false);
}

void QuorlaOrvane::ParamChanged(int32_t paramIdx, bool)
{
  CoreMutexLock lock(&mPlugLock);
  switch (paramIdx)
  {
    case LeftDelayTime: ChangeDelayTime(LeftDelayTime, RightDelayTime); break;
    case RightDelayTime: ChangeDelayTime(RightDelayTime, LeftDelayTime); break;
    case LinkDelayTime: ChangeTimeLink(); break;
    case LeftFeedback: ChangeFeedback(LeftFeedback, RightFeedback); break;
    case RightFeedback: ChangeFeedback(RightFeedback, LeftFeedback); break;
    case LeftDelayTimeSync: ChangeSync(LeftDelayTimeSync, LeftDelayTime); break;
    case RightDelayTimeSync: ChangeSync(RightDelayTimeSync, RightDelayTime); break;
    case LfoFrequency: {
      const double frequency = Plain(LfoFrequency);
      // The period is floored to whole samples: 1 Hz at 48000 Hz gives 48000 samples and an
      // increment of 2π/48000.
      const int32_t cycleSamples = FloorToInt32((1.0 / frequency) * mSampleRateHz);
      mLfoIncrement = kTwoPi / cycleSamples;
      mSmoothers[LfoFrequency].mTarget = frequency;
      break;
    }
    case LfoModAmount: {
      const double n = Param(LfoModAmount)->NormalizedValue();
      // This equals n(2n+1)/1000, so a normalized 0.5 gives 0.001 and 1 gives 0.003.
      mSmoothers[LfoModAmount].mTarget = n / (1000.0 / (2.0 * n + 1.0));
      break;
    }
    case InputLevel: mSmoothers[InputLevel].mTarget = PortableMath::Exp(Plain(InputLevel) * kDecibelToLog); break;
    case DryWet:
    case LeftFeedbackPan:
    case RightFeedbackPan:
    case LeftDelayPan:
    // These smoothers get the normalized value, not the plain percentage.
    case RightDelayPan: mSmoothers[paramIdx].mTarget = Param(paramIdx)->NormalizedValue(); break;
    default: break;  // the feedback link acts on the next feedback change; vintage is read per block
  }
}

void QuorlaOrvane::SetPlainClamped(int32_t paramIdx, double value)
{
  IParam* param = Param(paramIdx);
  // Values outside the range are clamped to the nearest bound; for example, a synced time past
  // 5000 ms becomes 5000 ms.
  if (value < param->mLowerBound) value = param->mLowerBound;
  if (value > param->mUpperBound) value = param->mUpperBound;
  param->mPlainValue = value;
}

void QuorlaOrvane::PushToEditor(int32_t paramIdx, double value, bool normalized)
{
  if (mEditorGraphics) mEditorGraphics->PushParamToControls(paramIdx, value, normalized);
}

void QuorlaOrvane::GrayInEditor(int32_t paramIdx, bool gray)
{
  if (mEditorGraphics) mEditorGraphics->GrayParamControls(paramIdx, gray);
}

void QuorlaOrvane::ChangeDelayTime(int32_t side, int32_t other)
{
  const double time = Plain(side);
  mSmoothers[side].mTarget = time;
  // With the link on, the other side copies this side's time in ms and its smoother target.
  if (Plain(LinkDelayTime) != 0.0)
  {
    SetPlainClamped(other, time);
    mSmoothers[other].mTarget = time;
    PushToEditor(other, time, false);
  }
  // This side's plain time goes to the editor whether or not the link is on.
  PushToEditor(side, time, false);
}

void QuorlaOrvane::ChangeFeedback(int32_t side, int32_t other)
{
  // The feedback smoothers hold normalized values; the linked side copies the plain percentage and
  // gets the normalized value in the editor.
  const double n = Param(side)->NormalizedValue();
  mSmoothers[side].mTarget = n;
  if (Plain(LinkDelayFeedback) != 0.0)
  {
    SetPlainClamped(other, Plain(side));
    mSmoothers[other].mTarget = n;
    PushToEditor(other, n, true);
  }
}

void QuorlaOrvane::ChangeTimeLink()
{
  // Turning the link off changes nothing; both times keep their values.
  if (Plain(LinkDelayTime) == 0.0) return;
  // Linking turns off both syncs, so neither time is set from the tempo anymore, and the time
  // controls are no longer grayed.
  if (Plain(LeftDelayTimeSync) != 0.0 || Plain(RightDelayTimeSync) != 0.0)
  {
    Param(LeftDelayTimeSync)->mPlainValue = 0.0;
    Param(RightDelayTimeSync)->mPlainValue = 0.0;
    PushToEditor(LeftDelayTimeSync, 0.0, false);
    PushToEditor(RightDelayTimeSync, 0.0, false);
  }
  GrayInEditor(LeftDelayTime, false);
  GrayInEditor(RightDelayTime, false);
}

void QuorlaOrvane::ChangeSync(int32_t sync, int32_t time)
{
  // Turning sync off keeps the last synced time and only ungrays its control.
  if (Plain(sync) == 0.0)
  {
    GrayInEditor(time, false);
    return;
  }
  // Syncing a side unlinks the times.
  if (Plain(LinkDelayTime) != 0.0)
  {
    Param(LinkDelayTime)->mPlainValue = 0.0;
    PushToEditor(LinkDelayTime, 0.0, false);
  }
  UpdateSyncedDelayTimes();
  GrayInEditor(time, true);
}

void QuorlaOrvane::UpdateSyncedDelayTimes()
{
  // A sixteenth note in ms; infinite while the tempo is 0, which gives synced sides the longest time.
  const double sixteenth = 60.0 / mHostTempo * 0.25 * 1000.0;
  const double left = SixteenthsFor(Plain(LeftDelayTimeSync)) * sixteenth;
  const double right = SixteenthsFor(Plain(RightDelayTimeSync)) * sixteenth;
  // A side with sync off gets 0 here and keeps its own time.
  if (left > 0.0)
  {
    SetPlainClamped(LeftDelayTime, left);
    // The usual delay-time path then sets the smoother target and pushes the clamped time to the
    // editor.
    ParamChanged(LeftDelayTime, false);
  }
  if (right > 0.0)
  {
    SetPlainClamped(RightDelayTime, right);
    ParamChanged(RightDelayTime, false);
  }
  if (mEditorGraphics) mEditorGraphics->MarkAllControlsDirty();
}
