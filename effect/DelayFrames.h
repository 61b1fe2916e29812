#pragma once

// The block processor's frame loop, written once over a lane width
// (Dsp::TwoLanes, Dsp::AvxLanes); the two sides of a frame run in
// Dsp::TwoLanes. Every value sees the same operations in the same order as
// frame by frame; the lanes only run independent values side by side.
// Internal linkage throughout, as in Lanes.h: each translation unit that
// includes this has its own copy for its instruction set.
#include "effect/DelayParam.h"
#include "effect/DelayWork.h"
#include "graphics/IGraphics.h"
#include "platform/dsp/ButterworthFilter.h"
#include "platform/dsp/Lanes.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLnToDecibel = 8.685889638065037;
constexpr double kQuietMeter = 0.0316;
constexpr double kLongestTime = 5000.0;
constexpr double kShortestFraction = 0.002;
constexpr double kSaturationLimit = 1e150;
// Below this magnitude y * y + 1 rounds to 1, so y / sqrt(y * y + 1) is y itself.
constexpr double kSaturationIdentity = 0x1p-27;
// A multiple of every lane width.
constexpr int32_t kChunkFrames = 64;
// The two sides of a stereo frame, left in the low lane.
using Pair = Dsp::TwoLanes;
using PairV = Pair::V;

// x + (envelope - x) * c with c the attack while the level rises, else the
// release, in both lanes alike. Both candidates are computed and one is
// picked without a branch: the choice follows the signal and a branch would
// be mispredicted often.
inline PairV NextEnvelope(PairV envelope, double x, PairV attack, PairV release)
{
  const PairV level = Pair::Set(x);
  const PairV towards = Pair::Sub(envelope, level);
  const PairV rising = Pair::Add(level, Pair::Mul(towards, attack));
  const PairV falling = Pair::Add(level, Pair::Mul(towards, release));
  const PairV rises = Pair::Less(envelope, level);
  return Pair::Or(Pair::And(rises, rising), Pair::AndNot(rises, falling));
}

// y = x 0.00985468 x x x x + (x 0.16489087 x x + x), then y / sqrt(y y + 1);
// where y * y would overflow, +-1.
template <class W>
typename W::V SaturateLanes(typename W::V x)
{
  using V = typename W::V;
  const V y = W::Add(W::Mul(W::Mul(W::Mul(W::Mul(W::Mul(x, W::Set(0.00985468)), x), x), x), x),
                     W::Add(W::Mul(W::Mul(W::Mul(x, W::Set(0.16489087)), x), x), x));
  const V signBit = W::Set(-0.0);
  const V magnitude = W::AndNot(signBit, y);
  if (W::All(W::Less(magnitude, W::Set(kSaturationIdentity)))) return y;
  const V curve = W::Div(y, W::Sqrt(W::Add(W::Mul(y, y), W::Set(1.0))));
  const V huge = W::Greater(magnitude, W::Set(kSaturationLimit));
  const V unit = W::Or(W::And(signBit, y), W::Set(1.0));
  return W::Or(W::And(huge, unit), W::AndNot(huge, curve));
}

// trunc(x * 2048) / 2048 for |x| <= 1, keeping the sign of a zero result.
template <class W>
typename W::V QuantiseLanes(typename W::V x)
{
  using V = typename W::V;
  const V scaled = W::Mul(x, W::Set(2048.0));
  const V signBit = W::Set(-0.0);
  const V truncated = W::Or(W::AndNot(signBit, W::Truncate(scaled)), W::And(signBit, scaled));
  return W::Mul(truncated, W::Set(0.00048828125));
}

// A smoother's working copy for a block, with its constant term computed
// once. A smoother that has reached its target, or a value that its step
// maps onto itself (the recurrence often settles a few ulps off the target),
// returns that value for good, so the step is not repeated.
struct BlockSmoother
{
  explicit BlockSmoother(const ParamSmoother& s)
      : mCurrent(s.mCurrent), mCoefficient(s.mCoefficient), mTarget(s.mTarget),
        mStep(s.mTarget * (1.0 - s.mCoefficient))
  {
    mSettled = mCurrent == mTarget || mCurrent * mCoefficient + mStep == mCurrent;
    mSettledValue = mCurrent == mTarget ? mTarget : mCurrent;
  }

  // ParamSmoother::Next to the bit.
  double Next()
  {
    if (mSettled) return mSettledValue;
    if (mCurrent != mTarget)
    {
      mCurrent = mCurrent * mCoefficient + mStep;
      return mCurrent;
    }
    return mTarget;
  }

  void StoreInto(ParamSmoother* s) const { s->mCurrent = mCurrent; }

  double mCurrent;
  double mCoefficient;
  double mTarget;
  double mStep;
  bool mSettled;
  double mSettledValue;
};

// One read of a smoother; a block whose smoothers are all settled reads constants.
template <bool kSettled>
double Step(BlockSmoother& s)
{
  if constexpr (kSettled) return s.mSettledValue;
  return s.Next();
}

// A chunk of one smoother's values as lanes: the settled value, or the values read.
template <class W, bool kSettled>
typename W::V SeriesAt(const BlockSmoother& s, const double* values, int32_t i)
{
  if constexpr (kSettled) return W::Set(s.mSettledValue);
  return W::Load(values + i);
}

struct NoiseGenerator
{
  uint32_t a;
  uint32_t b;

  int32_t Next()
  {
    const int32_t out = static_cast<int32_t>(b);
    a ^= b;
    b += a;
    return out;
  }
};

// Stores the first count lanes of v.
template <class W>
void StoreFirst(double* p, typename W::V v, int32_t count)
{
  if (count == W::kWidth)
  {
    W::Store(p, v);
    return;
  }
  double lanes[W::kWidth];
  W::Store(lanes, v);
  for (int32_t i = 0; i < count; ++i) p[i] = lanes[i];
}

// Zeros a chunk array from n to the next whole number of lanes.
template <class W>
void PadLanes(double* values, int32_t n)
{
  for (int32_t i = n; i % W::kWidth != 0; ++i) values[i] = 0.0;
}

template <class W, bool kVintage, bool kWithEditor>
class DelayFrames
{
  using V = typename W::V;

public:
  explicit DelayFrames(DelayWork& work)
      : mWork(work), mTimeL(work.smoothers[LeftDelayTime]), mTimeR(work.smoothers[RightDelayTime]),
        mFeedbackL(work.smoothers[LeftFeedback]), mFeedbackR(work.smoothers[RightFeedback]),
        mLfoAmount(work.smoothers[LfoModAmount]), mGain(work.smoothers[InputLevel]), mMix(work.smoothers[DryWet]),
        mFeedbackPanL(work.smoothers[LeftFeedbackPan]), mFeedbackPanR(work.smoothers[RightFeedbackPan]),
        mDelayPanL(work.smoothers[LeftDelayPan]),
        mDelayPanR(work.smoothers[RightDelayPan]), mNoise{work.noiseA, work.noiseB}
  {
    mHighPassState = Pair::Load(work.highPassState);
    mLowPassState = Pair::Load(work.lowPassState);
  }

  void Run()
  {
    const BlockSmoother* const all[] = {&mTimeL, &mTimeR,        &mFeedbackL,    &mFeedbackR, &mLfoAmount, &mGain,
                                        &mMix,   &mFeedbackPanL, &mFeedbackPanR, &mDelayPanL, &mDelayPanR};
    bool allSettled = true;
    for (const BlockSmoother* smoother : all) allSettled = allSettled && smoother->mSettled;
    if (allSettled)
      RunChunks<true>();
    else
      RunChunks<false>();
    StoreBack();
  }

  template <bool kSettled>
  void RunChunks()
  {
    Prepare<kSettled>();
    for (int32_t start = 0; start < mWork.nFrames; start += kChunkFrames)
      Chunk<kSettled>(start, mWork.nFrames - start < kChunkFrames ? mWork.nFrames - start : kChunkFrames);
  }

  // The stages of a chunk of n frames (at most kChunkFrames) starting at
  // frame start, in the order Chunk runs them; public for the stage bench.
  // kSettled: every smoother is settled for the whole block.
  template <bool kSettled>
  void Prepare()
  {
    // With every smoother settled and no LFO depth, the read positions stay
    // put for the whole block (a zero depth adds a zero, which the clamp makes
    // irrelevant, as long as the LFO phase stays finite).
    mFixedPositions =
      kSettled && mLfoAmount.mSettledValue == 0.0 && std::isfinite(mWork.lfoPhase) && std::isfinite(mWork.lfoIncrement);
    if (mFixedPositions)
    {
      double etaL, etaR;
      Locate(ClampReadFraction(mTimeL.mSettledValue / kLongestTime), &mFixedKL, &etaL);
      Locate(ClampReadFraction(mTimeR.mSettledValue / kLongestTime), &mFixedKR, &etaR);
      mFixedEta = Pair::Make(etaL, etaR);
    }
  }

  template <bool kSettled>
  void Chunk(int32_t start, int32_t n)
  {
    if (n % W::kWidth != 0) PadChunk(n);
    Gain<kSettled>(start, n);
    if (kSettled && SilentChunk(n))
    {
      SilentChains(n);
      ShowMeter(n);
      Mix<kSettled>(start, n, true);
      return;
    }
    if constexpr (kVintage) VintageInput(n);
    if (mFixedPositions)
    {
      DelayLines<kSettled, true>(n);
    }
    else
    {
      Lfo<kSettled>(n);
      ReadPositions<kSettled>(n);
      DelayLines<kSettled, false>(n);
    }
    ShowMeter(n);
    SaturateWet(n);
    Mix<kSettled>(start, n, false);
  }

  // Read position as a fraction of the ring: 10 ms to 5 s. NaN reads 10 ms.
  static double ClampReadFraction(double x)
  {
    if (!(x >= kShortestFraction)) x = kShortestFraction;
    if (x > 1.0) x = 1.0;
    return x;
  }

  // The ring holds 1 to length samples back. A read outside that (under one
  // sample at very low rates, the whole ring at the longest time) would pair
  // the newest and the oldest sample, which a feedback loop can make grow
  // without bound: it takes the nearest end alone.
  void Locate(double fraction, int32_t* k, double* eta) const
  {
    const double d = fraction * static_cast<double>(mWork.length);
    *k = static_cast<int32_t>(d);  // d > 0, so this is floor
    *eta = 1.0 - (d - *k);
    if (*k == 0) *eta = 0.0;
    if (*k == mWork.length)
    {
      *k = mWork.length - 1;
      *eta = 0.0;
    }
  }

  // Input gain; a sample that is not finite after it is taken as silence.
  template <bool kSettled>
  void Gain(int32_t start, int32_t n)
  {
    for (int32_t i = 0; i < n; ++i)
    {
      const double l = mWork.inL[start + i] * Step<kSettled>(mGain);
      const double r = mWork.inR[start + i] * Step<kSettled>(mGain);
      mDryL[i] = std::isfinite(l) ? l : 0.0;
      mDryR[i] = std::isfinite(r) ? r : 0.0;
    }
  }

  // The meter's envelope moves (in both lanes); with an editor, each frame's
  // envelope is kept for ShowMeter.
  PairV UpdateInputMeter(int32_t i, PairV envelope, PairV attack, PairV release)
  {
    envelope = NextEnvelope(envelope, std::fabs((mDryL[i] + mDryR[i]) * 0.5), attack, release);
    if constexpr (kWithEditor) mEnvelopes[i] = Pair::Low(envelope);
    return envelope;
  }

  // Each frame's meter level goes to the editor: v = sqrt((L + 30) / 36), at
  // most 1, where the level L in decibels is above -30, else 0. Passes of
  // their own after the frame loop, whose registers a call would spill.
  void ShowMeter(int32_t n)
  {
    if constexpr (kWithEditor)
    {
      for (int32_t i = 0; i < n; ++i)
      {
        // Under 0.0316 (-30.006 dB) the level shows 0 without its logarithm.
        const double magnitude = std::fabs(mEnvelopes[i]);
        mLevels[i] = magnitude < kQuietMeter ? -30.0 : std::log(magnitude) * kLnToDecibel;
      }
      for (int32_t i = 0; i < n; i += W::kWidth)
      {
        const V level = W::Load(mLevels + i);
        const V v = W::Min(W::Sqrt(W::Div(W::Add(level, W::Set(30.0)), W::Set(36.0))), W::Set(1.0));
        W::Store(mLevels + i, W::And(v, W::Greater(level, W::Set(-30.0))));
      }
      for (int32_t i = 0; i < n; ++i) mWork.editor->PushValueToControl(mWork.meterControl, mLevels[i]);
    }
  }

  // Vintage input: the dry signal saturated, the lines' input truncated.
  void VintageInput(int32_t n)
  {
    for (int32_t i = 0; i < n; i += W::kWidth)
    {
      const V l = SaturateLanes<W>(W::Load(mDryL + i));
      const V r = SaturateLanes<W>(W::Load(mDryR + i));
      W::Store(mSaturatedL + i, l);
      W::Store(mSaturatedR + i, r);
      W::Store(mLineInL + i, QuantiseLanes<W>(l));
      W::Store(mLineInR + i, QuantiseLanes<W>(r));
    }
  }

  // The lanes past a short chunk's end compute on zeros and are never stored.
  void PadChunk(int32_t n)
  {
    for (double* values : {mDryL, mDryR, mSine, mModL, mModR, mTimesL, mTimesR, mWetL, mWetR, mMix1, mMix2, mMix3})
      PadLanes<W>(values, n);
    for (int32_t i = n; i % W::kWidth != 0; ++i) mNoiseL[i] = mNoiseR[i] = 0;
  }

  // The dry signal as mixed (saturated in vintage mode) and the lines' input.
  const double* MixedDryL() const { return kVintage ? mSaturatedL : mDryL; }
  const double* MixedDryR() const { return kVintage ? mSaturatedR : mDryR; }
  const double* LineInL() const { return kVintage ? mLineInL : mDryL; }
  const double* LineInR() const { return kVintage ? mLineInR : mDryR; }

  // The rings hold +0 throughout, the chunk's input is zero and the
  // vintage filters sit on their fixed point: every read gives +0, every
  // write puts +0 where +0 is, and the wet signal is one constant.
  bool SilentChunk(int32_t n)
  {
    if (mWork.zeroRunL < mWork.length || mWork.zeroRunR < mWork.length) return false;
    if (mWork.allpassStateL != 0.0 || mWork.allpassStateR != 0.0) return false;
    const V zero = W::Set(0.0);
    for (int32_t i = 0; i < n; i += W::kWidth)
    {
      if (!W::All(W::Equal(W::Or(W::Load(mDryL + i), W::Load(mDryR + i)), zero))) return false;
    }
    // What a frame would compute from reads of +0.
    const double y = 0.0;
    const double u1 = mFeedbackPanL.mSettledValue, w1 = mFeedbackPanR.mSettledValue;
    const double feedL = mFeedbackL.mSettledValue * y;
    const double feedR = mFeedbackR.mSettledValue * y;
    const PairV writes = Pair::Make((1.0 - w1) * feedR + (1.0 - u1) * feedL, u1 * feedL + w1 * feedR);
    if (!Pair::LowIsPositiveZero(writes) || !Pair::HighIsPositiveZero(writes)) return false;
    const double q = mDelayPanL.mSettledValue, r = mDelayPanR.mSettledValue;
    const PairV wet = Pair::Make((1.0 - q) * y + (1.0 - r) * y, q * y + r * y);
    PairV filtered[2] = {wet, wet};
    if constexpr (kVintage)
    {
      // The filters' states repeat after one frame or, below 48 kHz, often
      // after two (the low-pass pole is then negative): the wet signal
      // alternates between two constants.
      PairV highPass = mHighPassState, lowPass = mLowPassState;
      PairV highPassAfterOne = highPass, lowPassAfterOne = lowPass;
      for (int32_t f = 0; f < 2; ++f)
      {
        filtered[f] = Dsp::FilterPair(mWork.lowPass, Dsp::FilterPair(mWork.highPass, wet, &highPass), &lowPass);
        if (f == 0) highPassAfterOne = highPass, lowPassAfterOne = lowPass;
      }
      const PairV moved = Pair::Or(Pair::Xor(highPass, mHighPassState), Pair::Xor(lowPass, mLowPassState));
      if (!Pair::LowIsPositiveZero(moved) || !Pair::HighIsPositiveZero(moved)) return false;
      if (n % 2 != 0)
      {
        mHighPassState = highPassAfterOne;
        mLowPassState = lowPassAfterOne;
      }
    }
    for (int32_t f = 0; f < 2; ++f)
    {
      const PairV saturated = SaturateLanes<Pair>(filtered[f]);
      mSilentWetL[f] = Pair::Low(saturated);
      mSilentWetR[f] = Pair::High(saturated);
    }
    return true;
  }

  // A silent chunk's meter, noise and LFO phase (three independent chains in
  // one loop), and its move along the rings.
  void SilentChains(int32_t n)
  {
    PairV envelope = Pair::Set(mWork.meterEnvelope);
    double phase = mWork.lfoPhase;
    NoiseGenerator noise = mNoise;
    // An envelope at 0 stays at +0 while the input is zero.
    const bool meterAtRest = mWork.meterEnvelope == 0.0;
    const PairV attack = Pair::Set(mWork.meterAttack);
    const PairV release = Pair::Set(mWork.meterRelease);
    const double increment = mWork.lfoIncrement;
    for (int32_t i = 0; i < n; ++i)
    {
      if (meterAtRest)
      {
        if constexpr (kWithEditor) mEnvelopes[i] = 0.0;
      }
      else
      {
        envelope = UpdateInputMeter(i, envelope, attack, release);
      }
      mNoiseL[i] = noise.Next();
      mNoiseR[i] = noise.Next();
      NextPhase(&phase, increment);
    }
    mWork.meterEnvelope = meterAtRest ? 0.0 : Pair::Low(envelope);
    mWork.lfoPhase = phase;
    mNoise = noise;
    mWork.allpassStateL = 0.0;
    mWork.allpassStateR = 0.0;
    mWork.writePosL = (mWork.writePosL + n) % mWork.length;
    mWork.writePosR = (mWork.writePosR + n) % mWork.length;
  }

  // The phase restarts at 0 once it passes 2 pi (a branch, rarely taken,
  // keeps the compare off the chain of additions).
  static double NextPhase(double* phase, double increment)
  {
    double current = *phase;
    if (__builtin_expect(current > kTwoPi, 0)) current = 0.0;
    *phase = current + increment;
    return current;
  }

  // The LFO's offsets of both read positions: depth times the sine.
  template <bool kSettled>
  void Lfo(int32_t n)
  {
    double phase = mWork.lfoPhase;
    const double increment = mWork.lfoIncrement;
    for (int32_t i = 0; i < n; ++i) mSine[i] = NextPhase(&phase, increment);  // the phases for now
    mWork.lfoPhase = phase;
    for (int32_t i = 0; i < n; ++i)
    {
      mModL[i] = Step<kSettled>(mLfoAmount);  // the depths for now
      mModR[i] = Step<kSettled>(mLfoAmount);
    }
    // A zero depth adds a zero to the read position, which its clamp makes
    // irrelevant; so without depth (and with finite phases) the sine is not needed.
    const V zero = W::Set(0.0);
    V quiet = W::Equal(zero, zero);
    for (int32_t i = 0; i < n; i += W::kWidth)
    {
      const V phases = W::Load(mSine + i);
      const V finite = W::Equal(W::Sub(phases, phases), zero);
      quiet =
        W::And(quiet, W::And(finite, W::And(W::Equal(W::Load(mModL + i), zero), W::Equal(W::Load(mModR + i), zero))));
    }
    if (W::All(quiet))
    {
      for (int32_t i = 0; i < n; ++i) mModL[i] = mModR[i] = 0.0;
      return;
    }
    for (int32_t i = 0; i < n; i += W::kWidth)
    {
      const V sine = Dsp::SinLanes<W>(W::Load(mSine + i));
      W::Store(mModL + i, W::Mul(W::Load(mModL + i), sine));
      W::Store(mModR + i, W::Mul(W::Load(mModR + i), sine));
    }
  }

  // Where each frame reads each ring: whole samples back and the
  // interpolator's weight; and the range of frame minus samples back.
  template <bool kSettled>
  void ReadPositions(int32_t n)
  {
    if constexpr (!kSettled)
    {
      for (int32_t i = 0; i < n; ++i)
      {
        mTimesL[i] = mTimeL.Next();
        mTimesR[i] = mTimeR.Next();
      }
    }
    const V length = W::Set(static_cast<double>(mWork.length));
    auto locate = [&](const BlockSmoother& time, const double* times, const double* mods, int32_t* k, double* eta,
                      int32_t* lowest, int32_t* highest) {
      V low = W::Set(1e300), high = W::Set(-1e300);
      for (int32_t i = 0; i < n; i += W::kWidth)
      {
        const V x = W::Add(W::Div(SeriesAt<W, kSettled>(time, times, i), W::Set(kLongestTime)), W::Load(mods + i));
        const V d = W::Mul(W::Min(W::Max(x, W::Set(kShortestFraction)), W::Set(1.0)), length);
        // The nearest end alone outside the ring, as Locate: the oldest sample
        // at the whole ring, the newest under one sample back (weight 0 at k = 0).
        const V whole = W::Min(W::Truncate(d), W::Sub(length, W::Set(1.0)));
        W::StoreTruncated(k + i, whole);
        W::Store(eta + i, W::Min(W::Sub(W::Set(1.0), W::Sub(d, whole)), W::Mul(whole, W::Set(1e300))));
        const V back = W::Sub(W::Add(W::Set(static_cast<double>(i)), W::Iota()), whole);
        low = W::Min(low, back);
        high = W::Max(high, back);
      }
      double lows[W::kWidth], highs[W::kWidth];
      W::Store(lows, low);
      W::Store(highs, high);
      for (int32_t lane = 1; lane < W::kWidth; ++lane)
      {
        if (lows[lane] < lows[0]) lows[0] = lows[lane];
        if (highs[lane] > highs[0]) highs[0] = highs[lane];
      }
      *lowest = static_cast<int32_t>(lows[0]);
      *highest = static_cast<int32_t>(highs[0]);
    };
    locate(mTimeL, mTimesL, mModL, mKL, mEtaL, &mLowestL, &mHighestL);
    locate(mTimeR, mTimesR, mModR, mKR, mEtaR, &mLowestR, &mHighestR);
  }

  // Where every index that frame i of the chunk reads (write + i - k and the
  // one before) or writes (write + i) stays inside the ring without wrapping,
  // the offset that brings write + i - k there (0 or the length), else -1.
  // lowest and highest bound i - k over the chunk.
  int32_t UnwrappedOffset(int32_t write, int32_t lowest, int32_t highest, int32_t n) const
  {
    const int32_t length = mWork.length;
    if (write + n > length) return -1;
    if (write + lowest >= 1) return 0;  // and write + highest < write + n <= length, as k >= 0
    if (write + highest <= -1 && write + lowest + length >= 1) return length;
    return -1;
  }

  // Reads, feedback writes, delay pans, vintage filters and the meter and
  // noise (chains of their own that fill the loop's idle slots), both
  // sides in the two lanes of one register; with fixed positions, the LFO
  // phase too.
  template <bool kSettled, bool kFixed>
  void DelayLines(int32_t n)
  {
    if constexpr (kFixed)
    {
      mLowestL = -mFixedKL, mHighestL = n - 1 - mFixedKL;
      mLowestR = -mFixedKR, mHighestR = n - 1 - mFixedKR;
    }
    const int32_t offsetL = UnwrappedOffset(mWork.writePosL, mLowestL, mHighestL, n);
    const int32_t offsetR = UnwrappedOffset(mWork.writePosR, mLowestR, mHighestR, n);
    if (offsetL >= 0 && offsetR >= 0)
      DelayLineFrames<kSettled, kFixed, true>(n, offsetL, offsetR);
    else
      DelayLineFrames<kSettled, kFixed, false>(n, 0, 0);
  }

  template <bool kSettled, bool kFixed, bool kUnwrapped>
  void DelayLineFrames(int32_t n, int32_t offsetL, int32_t offsetR)
  {
    // Everything the loop carries or reads again is a local: the compiler
    // cannot tell the rings' stores from this object's fields.
    double* const lineL = mWork.lineL;
    double* const lineR = mWork.lineR;
    const int32_t length = mWork.length;
    int32_t writeL = mWork.writePosL;
    int32_t writeR = mWork.writePosR;
    PairV allpass = Pair::Make(mWork.allpassStateL, mWork.allpassStateR);
    const double* const lineInL = LineInL();
    const double* const lineInR = LineInR();
    PairV envelope = Pair::Set(mWork.meterEnvelope);
    const PairV attack = Pair::Set(mWork.meterAttack);
    const PairV release = Pair::Set(mWork.meterRelease);
    double phase = mWork.lfoPhase;
    const double increment = mWork.lfoIncrement;
    NoiseGenerator noise = mNoise;
    const Dsp::FirstOrderCoefficients highPass = mWork.highPass;
    const Dsp::FirstOrderCoefficients lowPass = mWork.lowPass;
    PairV highPassState = mHighPassState;
    PairV lowPassState = mLowPassState;
    BlockSmoother feedbackL = mFeedbackL, feedbackR = mFeedbackR;
    BlockSmoother feedbackPanL = mFeedbackPanL, feedbackPanR = mFeedbackPanR;
    BlockSmoother delayPanL = mDelayPanL, delayPanR = mDelayPanR;
    const int32_t fixedKL = mFixedKL, fixedKR = mFixedKR;
    const PairV fixedEta = mFixedEta;
    PairV written = Pair::Set(0.0);

    // The smoothed factors of a frame: feedbacks, feedback pans (as the
    // factors of the swapped and the straight feeds) and delay pans (as the
    // factors of the left and the right line).
    struct Factors
    {
      PairV feedback, feedSwapped, feedStraight, fromLeft, fromRight;
    };
    auto factors = [&]() {
      const double fbL = Step<kSettled>(feedbackL);
      const double fbR = Step<kSettled>(feedbackR);
      const double u1 = Step<kSettled>(feedbackPanL);
      const double u2 = Step<kSettled>(feedbackPanL);
      const double w1 = Step<kSettled>(feedbackPanR);
      const double w2 = Step<kSettled>(feedbackPanR);
      const double q1 = Step<kSettled>(delayPanL);
      const double q2 = Step<kSettled>(delayPanL);
      const double r1 = Step<kSettled>(delayPanR);
      const double r2 = Step<kSettled>(delayPanR);
      return Factors{Pair::Make(fbL, fbR), Pair::Make(1.0 - w1, u2), Pair::Make(1.0 - u1, w2), Pair::Make(1.0 - q1, q2),
                     Pair::Make(1.0 - r1, r2)};
    };
    Factors settled{};
    if constexpr (kSettled) settled = factors();

    for (int32_t i = 0; i < n; ++i)
    {
      envelope = UpdateInputMeter(i, envelope, attack, release);
      mNoiseL[i] = noise.Next();
      mNoiseR[i] = noise.Next();
      if constexpr (kFixed) NextPhase(&phase, increment);

      const Factors f = kSettled ? settled : factors();
      const int32_t kL = kFixed ? fixedKL : mKL[i];
      const int32_t kR = kFixed ? fixedKR : mKR[i];
      const PairV eta = kFixed ? fixedEta : Pair::Make(mEtaL[i], mEtaR[i]);
      int32_t jL, jR, beforeL, beforeR;
      if constexpr (kUnwrapped)
      {
        jL = writeL - kL + offsetL;
        jR = writeR - kR + offsetR;
        beforeL = jL - 1;
        beforeR = jR - 1;
      }
      else
      {
        RingIndexes(writeL, kL, length, &jL, &beforeL);
        RingIndexes(writeR, kR, length, &jR, &beforeR);
      }
      const PairV current = Pair::LoadPair(lineL + jL, lineR + jR);
      const PairV previous = Pair::LoadPair(lineL + beforeL, lineR + beforeR);
      // y = eta line[j] + line[j - 1] - eta y', each side in its lane.
      const PairV y = Pair::Sub(Pair::Add(Pair::Mul(eta, current), previous), Pair::Mul(eta, allpass));
      allpass = y;

      // Left: in + ((1 - w1) fbR yR + (1 - u1) fbL yL); right: in + (u2 fbL yL + w2 fbR yR).
      const PairV feed = Pair::Mul(f.feedback, y);
      const PairV feedback = Pair::Add(Pair::Mul(f.feedSwapped, Pair::Swap(feed)), Pair::Mul(f.feedStraight, feed));
      const PairV to = Pair::Add(Pair::LoadPair(lineInL + i, lineInR + i), feedback);
      Pair::StorePair(lineL + writeL, lineR + writeR, to);
      written = Pair::Or(written, to);
      if constexpr (kUnwrapped)
      {
        ++writeL;
        ++writeR;
      }
      else
      {
        if (++writeL == length) writeL = 0;
        if (++writeR == length) writeR = 0;
      }

      // Left: (1 - q1) yL + (1 - r1) yR; right: q2 yL + r2 yR.
      PairV wet =
        Pair::Add(Pair::Mul(f.fromLeft, Pair::BroadcastLow(y)), Pair::Mul(f.fromRight, Pair::BroadcastHigh(y)));
      if constexpr (kVintage)
      {
        wet = Dsp::FilterPair(highPass, wet, &highPassState);
        wet = Dsp::FilterPair(lowPass, wet, &lowPassState);
      }
      Pair::StorePair(mWetL + i, mWetR + i, wet);
    }
    mHighPassState = highPassState;
    mLowPassState = lowPassState;
    mFeedbackL = feedbackL, mFeedbackR = feedbackR;
    mFeedbackPanL = feedbackPanL, mFeedbackPanR = feedbackPanR;
    mDelayPanL = delayPanL, mDelayPanR = delayPanR;
    if (writeL == length) writeL = 0;
    if (writeR == length) writeR = 0;
    mWork.writePosL = writeL;
    mWork.writePosR = writeR;
    mWork.allpassStateL = Pair::Low(allpass);
    mWork.allpassStateR = Pair::High(allpass);
    mWork.meterEnvelope = Pair::Low(envelope);
    if constexpr (kFixed) mWork.lfoPhase = phase;
    mNoise = noise;
    mWork.zeroRunL = Pair::LowIsPositiveZero(written) ? ZeroRunAfter(mWork.zeroRunL, n) : 0;
    mWork.zeroRunR = Pair::HighIsPositiveZero(written) ? ZeroRunAfter(mWork.zeroRunR, n) : 0;
  }

  // The ring index k samples behind the write position, and the one before it.
  static void RingIndexes(int32_t write, int32_t k, int32_t length, int32_t* j, int32_t* before)
  {
    int32_t index = write - k;
    if (index < 0) index += length;
    *j = index;
    *before = index == 0 ? length - 1 : index - 1;
  }

  int32_t ZeroRunAfter(int32_t run, int32_t n) const { return mWork.length - run <= n ? mWork.length : run + n; }

  void SaturateWet(int32_t n)
  {
    for (int32_t i = 0; i < n; i += W::kWidth)
    {
      W::Store(mWetL + i, SaturateLanes<W>(W::Load(mWetL + i)));
      W::Store(mWetR + i, SaturateLanes<W>(W::Load(mWetR + i)));
    }
  }

  // Dry/wet and the noise term; a silent chunk's wet signal is a constant.
  template <bool kSettled>
  void Mix(int32_t start, int32_t n, bool silent)
  {
    if constexpr (!kSettled)
    {
      for (int32_t i = 0; i < n; ++i)
      {
        mMix1[i] = mMix.Next();
        mMix2[i] = mMix.Next();
        mMix3[i] = mMix.Next();
      }
    }
    if (silent)
    {
      for (int32_t i = 0; i < n; ++i) mWetL[i] = mSilentWetL[i % 2];
      for (int32_t i = 0; i < n; ++i) mWetR[i] = mSilentWetR[i % 2];
    }
    const double* const dryL = silent ? mDryL : MixedDryL();
    const double* const dryR = silent ? mDryR : MixedDryR();
    const V scale = W::Set(mWork.noiseScale);
    const V one = W::Set(1.0);
    for (int32_t i = 0; i < n; i += W::kWidth)
    {
      const V m1 = SeriesAt<W, kSettled>(mMix, mMix1, i);
      const V m2 = SeriesAt<W, kSettled>(mMix, mMix2, i);
      const V m3 = SeriesAt<W, kSettled>(mMix, mMix3, i);
      const V dryPart = W::Sub(one, m1);
      const V left = W::Add(W::Mul(W::LoadWhole(mNoiseL + i), scale),
                            W::Add(W::Mul(W::Load(dryL + i), dryPart), W::Mul(W::Load(mWetL + i), m2)));
      const V right = W::Add(W::Mul(W::LoadWhole(mNoiseR + i), scale),
                             W::Add(W::Mul(dryPart, W::Load(dryR + i)), W::Mul(W::Load(mWetR + i), m3)));
      const int32_t count = n - i < W::kWidth ? n - i : W::kWidth;
      StoreFirst<W>(mWork.outL + start + i, left, count);
      StoreFirst<W>(mWork.outR + start + i, right, count);
    }
  }

private:
  void StoreBack()
  {
    ParamSmoother* const s = mWork.smoothers;
    mTimeL.StoreInto(&s[LeftDelayTime]);
    mTimeR.StoreInto(&s[RightDelayTime]);
    mFeedbackL.StoreInto(&s[LeftFeedback]);
    mFeedbackR.StoreInto(&s[RightFeedback]);
    mLfoAmount.StoreInto(&s[LfoModAmount]);
    mGain.StoreInto(&s[InputLevel]);
    mMix.StoreInto(&s[DryWet]);
    mFeedbackPanL.StoreInto(&s[LeftFeedbackPan]);
    mFeedbackPanR.StoreInto(&s[RightFeedbackPan]);
    mDelayPanL.StoreInto(&s[LeftDelayPan]);
    mDelayPanR.StoreInto(&s[RightDelayPan]);
    if constexpr (kVintage)
    {
      Pair::Store(mWork.highPassState, mHighPassState);
      Pair::Store(mWork.lowPassState, mLowPassState);
    }
    mWork.noiseA = mNoise.a;
    mWork.noiseB = mNoise.b;
  }

  DelayWork& mWork;
  BlockSmoother mTimeL, mTimeR, mFeedbackL, mFeedbackR, mLfoAmount, mGain, mMix;
  BlockSmoother mFeedbackPanL, mFeedbackPanR, mDelayPanL, mDelayPanR;
  NoiseGenerator mNoise;
  PairV mHighPassState;
  PairV mLowPassState;
  bool mFixedPositions = false;
  int32_t mFixedKL = 0, mFixedKR = 0;
  PairV mFixedEta = Pair::Set(0.0);
  double mSilentWetL[2] = {}, mSilentWetR[2] = {};  // even and odd frames of a silent chunk
  int32_t mLowestL = 0, mHighestL = 0, mLowestR = 0, mHighestR = 0;

  // One chunk's values, frame by frame.
  double mDryL[kChunkFrames], mDryR[kChunkFrames], mSaturatedL[kChunkFrames], mSaturatedR[kChunkFrames];
  double mLineInL[kChunkFrames], mLineInR[kChunkFrames];
  double mSine[kChunkFrames], mModL[kChunkFrames], mModR[kChunkFrames];
  double mTimesL[kChunkFrames], mTimesR[kChunkFrames];
  int32_t mKL[kChunkFrames], mKR[kChunkFrames];
  double mEtaL[kChunkFrames], mEtaR[kChunkFrames];
  double mWetL[kChunkFrames], mWetR[kChunkFrames];
  double mMix1[kChunkFrames], mMix2[kChunkFrames], mMix3[kChunkFrames];
  int32_t mNoiseL[kChunkFrames], mNoiseR[kChunkFrames];
  // Zeroed, so the lanes past a short chunk's end compute on finite values.
  double mEnvelopes[kChunkFrames] = {}, mLevels[kChunkFrames] = {};
};

template <class W>
void RunDelayFrames(DelayWork& work)
{
  if (work.editor)
  {
    if (work.vintage)
      DelayFrames<W, true, true>(work).Run();
    else
      DelayFrames<W, false, true>(work).Run();
    return;
  }
  if (work.vintage)
    DelayFrames<W, true, false>(work).Run();
  else
    DelayFrames<W, false, false>(work).Run();
}
}  // namespace
