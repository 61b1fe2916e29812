#include "effect/DenormalMode.h"
#include "effect/QuorlaOrvane.h"
#include "graphics/IGraphics.h"
#include "platform/dsp/PortableMath.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLnToDecibel = 8.685889638065037;
constexpr double kLongestTime = 5000.0;
constexpr double kShortestFraction = 0.002;
constexpr double kSaturationLimit = 1e150;
constexpr int32_t kChunkFrames = 32;

// x + (envelope - x) * c with c the attack while the level rises, else the
// release. Both candidates are computed and one is picked without a branch:
// the choice follows the signal and a branch would be mispredicted often.
double NextEnvelope(double envelope, double x, double attack, double release)
{
  const __m128d e = _mm_set_sd(envelope);
  const __m128d level = _mm_set_sd(x);
  const __m128d towards = _mm_sub_sd(e, level);
  const __m128d rising = _mm_add_sd(level, _mm_mul_sd(towards, _mm_set_sd(attack)));
  const __m128d falling = _mm_add_sd(level, _mm_mul_sd(towards, _mm_set_sd(release)));
  const __m128d rises = _mm_cmplt_sd(e, level);
  return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(rises, rising), _mm_andnot_pd(rises, falling)));
}

// Saturates two values at once, each lane exactly as alone:
// y = x 0.00985468 x x x x + (x 0.16489087 x x + x), then y / sqrt(y y + 1).
__m128d SaturatePair(__m128d x)
{
  const __m128d y =
    _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(x, _mm_set1_pd(0.00985468)), x), x), x), x),
               _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(x, _mm_set1_pd(0.16489087)), x), x), x));
  const __m128d curve = _mm_div_pd(y, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(y, y), _mm_set1_pd(1.0))));
  // Where y * y would overflow, the curve is +-1.
  const __m128d signBit = _mm_set1_pd(-0.0);
  const __m128d huge = _mm_cmpgt_pd(_mm_andnot_pd(signBit, y), _mm_set1_pd(kSaturationLimit));
  const __m128d unit = _mm_or_pd(_mm_and_pd(signBit, y), _mm_set1_pd(1.0));
  return _mm_or_pd(_mm_and_pd(huge, unit), _mm_andnot_pd(huge, curve));
}

void SaturatePair(double* a, double* b)
{
  const __m128d both = SaturatePair(_mm_set_pd(*b, *a));
  _mm_storel_pd(a, both);
  _mm_storeh_pd(b, both);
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

// Read position as a fraction of the ring: 10 ms to 5 s. NaN reads 10 ms.
double ClampReadFraction(double x)
{
  if (!(x >= kShortestFraction)) x = kShortestFraction;
  if (x > 1.0) x = 1.0;
  return x;
}

// trunc(x * 2048) / 2048 of two values with |x| <= 1, keeping the sign of a zero result.
__m128d QuantisePair(__m128d x)
{
  const __m128d scaled = _mm_mul_pd(x, _mm_set1_pd(2048.0));
  const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(scaled));
  const __m128d signBit = _mm_set1_pd(-0.0);
  const __m128d truncated = _mm_or_pd(_mm_andnot_pd(signBit, whole), _mm_and_pd(signBit, scaled));
  return _mm_mul_pd(truncated, _mm_set1_pd(0.00048828125));
}

// Where a read position falls in a ring: k whole samples back, and the
// interpolator's weight.
struct ReadGeometry
{
  int32_t k;
  double eta;
};

// The interpolated read of a ring of length lengthD (as a double).
struct RingRead
{
  const double* line;
  int32_t length;
  double lengthD;

  ReadGeometry Locate(double fraction) const
  {
    const double d = fraction * lengthD;
    const int32_t k = static_cast<int32_t>(d);  // d > 0, so this is floor
    // The ring holds 1 to length samples back. A read outside that (under
    // one sample at very low rates, the whole ring at the longest time) would
    // pair the newest and the oldest sample, which a feedback loop can make
    // grow without bound: it takes the nearest end alone.
    if (k == 0) return {0, 0.0};
    if (k == length) return {length - 1, 0.0};
    return {k, 1.0 - (d - k)};
  }

  double Read(ReadGeometry at, int32_t writePos, double* allpassState) const
  {
    int32_t j = writePos - at.k;
    if (j < 0) j += length;
    const int32_t before = j == 0 ? length - 1 : j - 1;
    const double y = at.eta * line[j] + line[before] - at.eta * *allpassState;
    *allpassState = y;
    return y;
  }
};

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
}  // namespace

void QuorlaOrvane::Saturate(double* values, int32_t count)
{
  int32_t i = 0;
  for (; i + 1 < count; i += 2) SaturatePair(&values[i], &values[i + 1]);
  if (i < count)
  {
    double spare = 0.0;
    SaturatePair(&values[i], &spare);
  }
}

template <bool kWithEditor>
void QuorlaOrvane::UpdateInputMeter(double a, double b, double* envelope)
{
  const double x = std::fabs((a + b) * 0.5);
  *envelope = NextEnvelope(*envelope, x, mMeterAttack, mMeterRelease);
  // The level is only shown, so without an editor it is not computed.
  if constexpr (kWithEditor)
  {
    const double level = std::log(std::fabs(*envelope)) * kLnToDecibel;
    double v = 0.0;
    if (level > -30.0)
    {
      v = std::sqrt((level + 30.0) / 36.0);
      if (v < 0.0) v = 0.0;
      if (v > 1.0) v = 1.0;
    }
    mEditorGraphics->PushValueToControl(mMeterControl, v);
  }
}

void QuorlaOrvane::ProcessBlockDouble(double** inputs, double** outputs, int32_t nFrames)
{
  if (!mDelayLineL)
  {
    IPlugBase::ProcessBlockDouble(inputs, outputs, nFrames);
    return;
  }
  const double hostTempo = HostTempo();
  if (hostTempo != mHostTempo)
  {
    mHostTempo = hostTempo;
    UpdateSyncedDelayTimes();
  }

  ScopedFlushDenormals flushDenormals;
  const bool vintage = Plain(Vintage) != 0.0;
  if (mEditorGraphics)
  {
    if (vintage)
      ProcessFrames<true, true>(inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
    else
      ProcessFrames<false, true>(inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
    mEditorGraphics->MarkAllControlsDirty();
  }
  else
  {
    if (vintage)
      ProcessFrames<true, false>(inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
    else
      ProcessFrames<false, false>(inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
  }
}

template <bool kVintage, bool kWithEditor>
void QuorlaOrvane::ProcessFrames(const double* inL, const double* inR, double* outL, double* outR, int32_t nFrames)
{
  // Working copies, so the compiler can keep them in registers across the
  // output stores.
  BlockSmoother timeL(mSmoothers[LeftDelayTime]);
  BlockSmoother timeR(mSmoothers[RightDelayTime]);
  BlockSmoother feedbackL(mSmoothers[LeftFeedback]);
  BlockSmoother feedbackR(mSmoothers[RightFeedback]);
  BlockSmoother lfoAmount(mSmoothers[LfoModAmount]);
  BlockSmoother gain(mSmoothers[InputLevel]);
  BlockSmoother mix(mSmoothers[DryWet]);
  BlockSmoother feedbackPanL(mSmoothers[LeftFeedbackPan]);
  BlockSmoother feedbackPanR(mSmoothers[RightFeedbackPan]);
  BlockSmoother delayPanL(mSmoothers[LeftDelayPan]);
  BlockSmoother delayPanR(mSmoothers[RightDelayPan]);
  auto highPass = mHighPass;
  auto lowPass = mLowPass;
  double meterEnvelope = mMeterEnvelope;
  double* const lineL = mDelayLineL;
  double* const lineR = mDelayLineR;
  const RingRead readL{lineL, mDelayLength, static_cast<double>(mDelayLength)};
  const RingRead readR{lineR, mDelayLength, static_cast<double>(mDelayLength)};
  const int32_t length = mDelayLength;
  int32_t writeL = mWritePosL;
  int32_t writeR = mWritePosR;
  double allpassL = mAllpassStateL;
  double allpassR = mAllpassStateR;
  double lfoPhase = mLfoPhase;
  const double lfoIncrement = mLfoIncrement;
  NoiseGenerator noise{static_cast<uint32_t>(mNoiseState[0]), static_cast<uint32_t>(mNoiseState[1])};
  const double noiseScale = mNoiseScale * 1e-7;

  // The block goes in short chunks through four passes: input side, LFO,
  // delay lines, output side. Each pass owns its smoothers and states, so every
  // value sees the same operations in the same order as frame by frame, but
  // the long saturation chains of neighbouring frames can overlap.
  double dryL[kChunkFrames], dryR[kChunkFrames], lineInL[kChunkFrames], lineInR[kChunkFrames];
  double sine[kChunkFrames], modL[kChunkFrames], modR[kChunkFrames], wetL[kChunkFrames], wetR[kChunkFrames];
  // With every smoother settled and no LFO depth, the read positions stay
  // put for the whole block (a zero depth adds a zero, which the clamp makes
  // irrelevant, as long as the LFO phase stays finite).
  const BlockSmoother* const all[] = {&timeL, &timeR,        &feedbackL,    &feedbackR, &lfoAmount, &gain,
                                      &mix,   &feedbackPanL, &feedbackPanR, &delayPanL, &delayPanR};
  bool allSettled = true;
  for (const BlockSmoother* smoother : all) allSettled = allSettled && smoother->mSettled;
  const bool noDepth = lfoAmount.mSettledValue == 0.0 && std::isfinite(lfoPhase) && std::isfinite(lfoIncrement);
  const ReadGeometry fixedL = readL.Locate(ClampReadFraction(timeL.mSettledValue / kLongestTime));
  const ReadGeometry fixedR = readR.Locate(ClampReadFraction(timeR.mSettledValue / kLongestTime));

  auto run = [&](auto settled) {
    constexpr bool kSettled = decltype(settled)::value;
    for (int32_t start = 0; start < nFrames; start += kChunkFrames)
    {
      const int32_t n = nFrames - start < kChunkFrames ? nFrames - start : kChunkFrames;

      for (int32_t i = 0; i < n; ++i)
      {
        double l = inL[start + i] * Step<kSettled>(gain);
        double r = inR[start + i] * Step<kSettled>(gain);
        // One bad sample must not stay in the delay lines for good.
        if (!std::isfinite(l)) l = 0.0;
        if (!std::isfinite(r)) r = 0.0;
        UpdateInputMeter<kWithEditor>(l, r, &meterEnvelope);
        lineInL[i] = l;
        lineInR[i] = r;
        dryL[i] = l;
        dryR[i] = r;
        // Saturation and quantisation keep a zero (of either sign) as it
        // is, so silence skips them.
        if (kVintage && (l != 0.0 || r != 0.0))
        {
          const __m128d saturated = SaturatePair(_mm_set_pd(r, l));
          _mm_storel_pd(&dryL[i], saturated);
          _mm_storeh_pd(&dryR[i], saturated);
          const __m128d quantised = QuantisePair(saturated);
          _mm_storel_pd(&lineInL[i], quantised);
          _mm_storeh_pd(&lineInR[i], quantised);
        }
      }

      bool anyDepth = false;
      for (int32_t i = 0; i < n; ++i)
      {
        const double phase = lfoPhase > kTwoPi ? 0.0 : lfoPhase;
        lfoPhase = phase + lfoIncrement;
        if (kSettled && noDepth) continue;
        modL[i] = Step<kSettled>(lfoAmount);  // the depths for now
        modR[i] = Step<kSettled>(lfoAmount);
        sine[i] = phase;
        // A zero depth adds a zero to the read position, which its clamp
        // makes irrelevant; so without depth the sine is not needed.
        anyDepth = anyDepth || modL[i] != 0.0 || modR[i] != 0.0 || !std::isfinite(phase);
      }
      if (anyDepth)
      {
        // Sines two frames at a time: their long chains overlap.
        int32_t i = 0;
        for (; i + 1 < n; i += 2) _mm_storeu_pd(&sine[i], PortableMath::SinPair(_mm_loadu_pd(&sine[i])));
        if (i < n) sine[i] = PortableMath::Sin(sine[i]);
        for (i = 0; i < n; ++i)
        {
          modL[i] = modL[i] * sine[i];
          modR[i] = modR[i] * sine[i];
        }
      }
      else if (!(kSettled && noDepth))
      {
        for (int32_t i = 0; i < n; ++i) modL[i] = modR[i] = 0.0;
      }

      auto delayLines = [&](auto fixed) {
        constexpr bool kFixed = decltype(fixed)::value;
        for (int32_t i = 0; i < n; ++i)
        {
          const double tL = Step<kSettled>(timeL);
          const double fbL = Step<kSettled>(feedbackL);
          const double tR = Step<kSettled>(timeR);
          const double fbR = Step<kSettled>(feedbackR);
          ReadGeometry atL = fixedL, atR = fixedR;
          if constexpr (!kFixed)
          {
            atL = readL.Locate(ClampReadFraction(tL / kLongestTime + modL[i]));
            atR = readR.Locate(ClampReadFraction(tR / kLongestTime + modR[i]));
          }
          const double yL = readL.Read(atL, writeL, &allpassL);
          const double yR = readR.Read(atR, writeR, &allpassR);

          const double u1 = Step<kSettled>(feedbackPanL);
          const double u2 = Step<kSettled>(feedbackPanL);
          const double w1 = Step<kSettled>(feedbackPanR);
          const double w2 = Step<kSettled>(feedbackPanR);
          const double feedL = fbL * yL;
          const double feedR = fbR * yR;
          lineL[writeL] = lineInL[i] + ((1.0 - w1) * feedR + (1.0 - u1) * feedL);
          lineR[writeR] = lineInR[i] + (u2 * feedL + w2 * feedR);
          if (++writeL == length) writeL = 0;
          if (++writeR == length) writeR = 0;
          wetL[i] = yL;
          wetR[i] = yR;
        }
      };
      if (kSettled && noDepth)
        delayLines(std::true_type{});
      else
        delayLines(std::false_type{});

      for (int32_t i = 0; i < n; ++i)
      {
        const double yL = wetL[i];
        const double yR = wetR[i];
        const double q1 = Step<kSettled>(delayPanL);
        const double q2 = Step<kSettled>(delayPanL);
        const double r1 = Step<kSettled>(delayPanR);
        const double r2 = Step<kSettled>(delayPanR);
        double wet[2] = {(1.0 - q1) * yL + (1.0 - r1) * yR, q2 * yL + r2 * yR};
        if constexpr (kVintage)
        {
          highPass.ProcessFrame(wet);
          lowPass.ProcessFrame(wet);
        }
        SaturatePair(&wet[0], &wet[1]);

        const double m1 = Step<kSettled>(mix);
        const double m2 = Step<kSettled>(mix);
        outL[start + i] = noise.Next() * noiseScale + (dryL[i] * (1.0 - m1) + wet[0] * m2);
        const double m3 = Step<kSettled>(mix);
        outR[start + i] = noise.Next() * noiseScale + ((1.0 - m1) * dryR[i] + wet[1] * m3);
      }
    }
  };
  if (allSettled)
    run(std::true_type{});
  else
    run(std::false_type{});

  timeL.StoreInto(&mSmoothers[LeftDelayTime]);
  timeR.StoreInto(&mSmoothers[RightDelayTime]);
  feedbackL.StoreInto(&mSmoothers[LeftFeedback]);
  feedbackR.StoreInto(&mSmoothers[RightFeedback]);
  lfoAmount.StoreInto(&mSmoothers[LfoModAmount]);
  gain.StoreInto(&mSmoothers[InputLevel]);
  mix.StoreInto(&mSmoothers[DryWet]);
  feedbackPanL.StoreInto(&mSmoothers[LeftFeedbackPan]);
  feedbackPanR.StoreInto(&mSmoothers[RightFeedbackPan]);
  delayPanL.StoreInto(&mSmoothers[LeftDelayPan]);
  delayPanR.StoreInto(&mSmoothers[RightDelayPan]);
  if constexpr (kVintage)
  {
    mHighPass = highPass;
    mLowPass = lowPass;
  }
  mMeterEnvelope = meterEnvelope;
  mWritePosL = writeL;
  mWritePosR = writeR;
  mAllpassStateL = allpassL;
  mAllpassStateR = allpassR;
  mLfoPhase = lfoPhase;
  mNoiseState[0] = static_cast<int32_t>(noise.a);
  mNoiseState[1] = static_cast<int32_t>(noise.b);
}
