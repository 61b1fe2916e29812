#pragma once

#include "platform/dsp/Lanes.h"

#include <cstdint>

// First-order Butterworth high-pass and low-pass filters over several
// channels, as the effect uses them: designed from order, sample rate and
// cutoff by the bilinear transform, then run one frame at a time with one
// state per channel (direct form II).
namespace Dsp {
// Added to every new state value, so silence never decays into denormals.
constexpr double kDenormalGuard = 1e-25;

struct FirstOrderCoefficients
{
  double b0 = 1.0;
  double b1 = 0.0;
  double a1 = 0.0;
};

enum class FirstOrderKind
{
  LowPass,
  HighPass,
};

// Coefficients for a cutoff of cutoffFrequency / sampleRate of the sample rate.
FirstOrderCoefficients DesignFirstOrder(FirstOrderKind kind, double sampleRate, double cutoffFrequency);

// One frame of two channels, each lane exactly what the per-channel loop of
// ButterFilter::ProcessFrame computes. Internal linkage: see Lanes.h.
namespace {
inline TwoLanes::V FilterPair(const FirstOrderCoefficients& c, TwoLanes::V x, TwoLanes::V* state)
{
  using L = TwoLanes;
  const L::V w = L::Add(L::Sub(x, L::Mul(L::Set(c.a1), *state)), L::Set(kDenormalGuard));
  const L::V y = L::Add(L::Mul(L::Set(c.b0), w), L::Mul(L::Set(c.b1), *state));
  *state = w;
  return y;
}
}  // namespace

template <FirstOrderKind Kind, int32_t Order, int32_t Channels>
class ButterFilter
{
  static_assert(Order == 1, "only first-order sections are provided");

public:
  // Designs the filter and clears every channel's state; an order other
  // than 1 leaves the filter as it is.
  void Setup(int32_t order, double sampleRate, double cutoffFrequency)
  {
    if (order != Order) return;
    mCoefficients = DesignFirstOrder(Kind, sampleRate, cutoffFrequency);
    for (double& state : mState) state = 0.0;
  }

  // Filters one frame in place: frame[c] is the sample of channel c.
  void ProcessFrame(double* frame)
  {
    if constexpr (Channels == 2)
    {
      TwoLanes::V state = TwoLanes::Load(mState);
      TwoLanes::Store(frame, FilterPair(mCoefficients, TwoLanes::Load(frame), &state));
      TwoLanes::Store(mState, state);
      return;
    }
    for (int32_t c = 0; c < Channels; ++c)
    {
      const double w = (frame[c] - mCoefficients.a1 * mState[c]) + kDenormalGuard;
      frame[c] = mCoefficients.b0 * w + mCoefficients.b1 * mState[c];
      mState[c] = w;
    }
  }

  // For a caller that runs the frames itself (FilterPair on two channels).
  const FirstOrderCoefficients& Coefficients() const { return mCoefficients; }
  double* State() { return mState; }

private:
  FirstOrderCoefficients mCoefficients;
  double mState[Channels] = {};
};

template <int32_t Order, int32_t Channels>
using ButterHighPass = ButterFilter<FirstOrderKind::HighPass, Order, Channels>;
template <int32_t Order, int32_t Channels>
using ButterLowPass = ButterFilter<FirstOrderKind::LowPass, Order, Channels>;
}  // namespace Dsp
