#include "effect/DenormalMode.h"
#include "effect/QuorlaOrvane.h"
#include "graphics/IGraphics.h"
#include "platform/dsp/PortableMath.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLnToDecibel = 8.685889638065037;
constexpr double kLongestTime = 5000.0;
constexpr double kShortestFraction = 0.002;
constexpr double kSaturationLimit = 1e150;

double SaturateValue(double x)
{
  const double y = x * 0.00985468 * x * x * x * x + (x * 0.16489087 * x * x + x);
  // y * y would overflow; the curve is +-1 there.
  if (std::fabs(y) > kSaturationLimit) return std::copysign(1.0, y);
  return y / std::sqrt(y * y + 1.0);
}

// Read position as a fraction of the ring: 10 ms to 5 s. NaN reads 10 ms.
double ClampReadFraction(double x)
{
  if (!(x >= kShortestFraction)) x = kShortestFraction;
  if (x > 1.0) x = 1.0;
  return x;
}

// trunc(x * 2048) / 2048 for |x| <= 1, keeping the sign of a zero result.
double QuantiseToLineInput(double x)
{
  const double scaled = x * 2048.0;
  return std::copysign(static_cast<double>(static_cast<int32_t>(scaled)), scaled) * 0.00048828125;
}

// One step of the interpolated read of a ring of length lengthD (as a double).
struct RingRead
{
  const double* line;
  int32_t length;
  double lengthD;

  double Read(double fraction, int32_t writePos, double* allpassState) const
  {
    const double d = fraction * lengthD;
    const int32_t k = static_cast<int32_t>(d);  // d > 0, so this is floor
    int32_t j = writePos - k;
    if (j < 0) j += length;
    const int32_t before = j == 0 ? length - 1 : j - 1;
    const double eta = 1.0 - (d - k);
    const double y = eta * line[j] + line[before] - eta * *allpassState;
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
  for (int32_t i = 0; i < count; ++i) values[i] = SaturateValue(values[i]);
}

template <bool kWithEditor>
void QuorlaOrvane::UpdateInputMeter(double a, double b)
{
  const double x = std::fabs((a + b) * 0.5);
  const double c = mMeterEnvelope < x ? mMeterAttack : mMeterRelease;
  mMeterEnvelope = x + (mMeterEnvelope - x) * c;
  // The level is only shown, so without an editor it is not computed.
  if constexpr (kWithEditor)
  {
    const double level = std::log(std::fabs(mMeterEnvelope)) * kLnToDecibel;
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
    if (vintage) ProcessFrames<true, true>(inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
    else ProcessFrames<false, true>(inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
    mEditorGraphics->MarkAllControlsDirty();
  }
  else
  {
    if (vintage) ProcessFrames<true, false>(inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
    else ProcessFrames<false, false>(inputs[0], inputs[1], outputs[0], outputs[1], nFrames);
  }
}

template <bool kVintage, bool kWithEditor>
void QuorlaOrvane::ProcessFrames(const double* inL, const double* inR, double* outL, double* outR, int32_t nFrames)
{
  // Working copies, so the compiler can keep them in registers across the
  // output stores.
  ParamSmoother timeL = mSmoothers[LeftDelayTime];
  ParamSmoother timeR = mSmoothers[RightDelayTime];
  ParamSmoother feedbackL = mSmoothers[LeftFeedback];
  ParamSmoother feedbackR = mSmoothers[RightFeedback];
  ParamSmoother lfoAmount = mSmoothers[LfoModAmount];
  ParamSmoother gain = mSmoothers[InputLevel];
  ParamSmoother mix = mSmoothers[DryWet];
  ParamSmoother feedbackPanL = mSmoothers[LeftFeedbackPan];
  ParamSmoother feedbackPanR = mSmoothers[RightFeedbackPan];
  ParamSmoother delayPanL = mSmoothers[LeftDelayPan];
  ParamSmoother delayPanR = mSmoothers[RightDelayPan];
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

  for (int32_t i = 0; i < nFrames; ++i)
  {
    double dryL = inL[i];
    double dryR = inR[i];
    const double tL = timeL.Next();
    const double fbL = feedbackL.Next();
    const double tR = timeR.Next();
    const double fbR = feedbackR.Next();

    double phase = lfoPhase;
    if (phase > kTwoPi) phase = 0.0;
    lfoPhase = phase + lfoIncrement;
    const double aL = lfoAmount.Next();
    const double aR = lfoAmount.Next();

    dryL = dryL * gain.Next();
    dryR = dryR * gain.Next();
    // One bad sample must not stay in the delay lines for good.
    if (!std::isfinite(dryL)) dryL = 0.0;
    if (!std::isfinite(dryR)) dryR = 0.0;
    UpdateInputMeter<kWithEditor>(dryL, dryR);

    double xL = tL / kLongestTime;
    double xR = tR / kLongestTime;
    // A zero depth adds a zero, which the clamp below makes irrelevant.
    if (aL != 0.0 || aR != 0.0 || !std::isfinite(phase))
    {
      const double s = PortableMath::Sin(phase);
      xL = xL + aL * s;
      xR = xR + aR * s;
    }
    xL = ClampReadFraction(xL);
    xR = ClampReadFraction(xR);

    double lineInL = dryL;
    double lineInR = dryR;
    if constexpr (kVintage)
    {
      dryL = SaturateValue(dryL);
      dryR = SaturateValue(dryR);
      lineInL = QuantiseToLineInput(dryL);
      lineInR = QuantiseToLineInput(dryR);
    }

    const double yL = readL.Read(xL, writeL, &allpassL);
    const double yR = readR.Read(xR, writeR, &allpassR);

    const double u1 = feedbackPanL.Next();
    const double u2 = feedbackPanL.Next();
    const double w1 = feedbackPanR.Next();
    const double w2 = feedbackPanR.Next();
    const double feedL = fbL * yL;
    const double feedR = fbR * yR;
    lineL[writeL] = lineInL + ((1.0 - w1) * feedR + (1.0 - u1) * feedL);
    lineR[writeR] = lineInR + (u2 * feedL + w2 * feedR);
    if (++writeL == length) writeL = 0;
    if (++writeR == length) writeR = 0;

    const double q1 = delayPanL.Next();
    const double q2 = delayPanL.Next();
    const double r1 = delayPanR.Next();
    const double r2 = delayPanR.Next();
    double wet[2] = {(1.0 - q1) * yL + (1.0 - r1) * yR, q2 * yL + r2 * yR};
    if constexpr (kVintage)
    {
      mHighPass.ProcessFrame(wet);
      mLowPass.ProcessFrame(wet);
    }
    wet[0] = SaturateValue(wet[0]);
    wet[1] = SaturateValue(wet[1]);

    const double m1 = mix.Next();
    const double m2 = mix.Next();
    outL[i] = noise.Next() * noiseScale + (dryL * (1.0 - m1) + wet[0] * m2);
    const double m3 = mix.Next();
    outR[i] = noise.Next() * noiseScale + ((1.0 - m1) * dryR + wet[1] * m3);
  }

  mSmoothers[LeftDelayTime] = timeL;
  mSmoothers[RightDelayTime] = timeR;
  mSmoothers[LeftFeedback] = feedbackL;
  mSmoothers[RightFeedback] = feedbackR;
  mSmoothers[LfoModAmount] = lfoAmount;
  mSmoothers[InputLevel] = gain;
  mSmoothers[DryWet] = mix;
  mSmoothers[LeftFeedbackPan] = feedbackPanL;
  mSmoothers[RightFeedbackPan] = feedbackPanR;
  mSmoothers[LeftDelayPan] = delayPanL;
  mSmoothers[RightDelayPan] = delayPanR;
  mWritePosL = writeL;
  mWritePosR = writeR;
  mAllpassStateL = allpassL;
  mAllpassStateR = allpassR;
  mLfoPhase = lfoPhase;
  mNoiseState[0] = static_cast<int32_t>(noise.a);
  mNoiseState[1] = static_cast<int32_t>(noise.b);
}
