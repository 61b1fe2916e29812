#include "platform/dsp/ButterworthFilter.h"
#include "platform/dsp/Lanes.h"
#include "platform/dsp/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
// Distance in units of the last place of the expected value.
double UlpsBetween(double actual, double expected)
{
  const double ulp = std::nextafter(std::fabs(expected), HUGE_VAL) - std::fabs(expected);
  return std::fabs(actual - expected) / ulp;
}

// Against the runtime's extended-precision functions, rounded once; away
// from the zeros of sin, where the x87 reduction of the Windows runtime is weak.
TEST(PortableMath, WithinOneUlpOfExtendedPrecision)
{
  double worstSin = 0.0, worstExp = 0.0, worstTan = 0.0;
  for (int i = 0; i <= 100000; ++i)
  {
    const double phase = 6.3 * i / 100000.0 + 1e-9 * i;
    const double sinExpected = static_cast<double>(std::sin(static_cast<long double>(phase)));
    if (std::fabs(sinExpected) > 1e-3)
      worstSin = std::fmax(worstSin, UlpsBetween(PortableMath::Sin(phase), sinExpected));
    const double x = -210.0 + 220.0 * i / 100000.0;
    const double expExpected = static_cast<double>(std::exp(static_cast<long double>(x)));
    worstExp = std::fmax(worstExp, UlpsBetween(PortableMath::Exp(x), expExpected));
    const double angle = 1.55 * i / 100000.0 + 1e-6;
    const double tanExpected = static_cast<double>(std::tan(static_cast<long double>(angle)));
    worstTan = std::fmax(worstTan, UlpsBetween(PortableMath::Tan(angle), tanExpected));
  }
  EXPECT_LE(worstSin, 1.0);
  EXPECT_LE(worstExp, 1.0);
  EXPECT_LE(worstTan, 2.0);
}

TEST(PortableMath, EdgeValues)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(PortableMath::Sin(0.0), 0.0);
  EXPECT_TRUE(std::isnan(PortableMath::Sin(nan)));
  EXPECT_TRUE(std::isnan(PortableMath::Sin(inf)));
  EXPECT_TRUE(std::isnan(PortableMath::Tan(-inf)));
  // Close to pi, the reduction must keep the tiny result's digits.
  EXPECT_EQ(PortableMath::Sin(3.141592653589793), 1.2246467991473532e-16);
  EXPECT_EQ(PortableMath::Exp(0.0), 1.0);
  EXPECT_EQ(PortableMath::Exp(-inf), 0.0);
  EXPECT_EQ(PortableMath::Exp(inf), inf);
  EXPECT_EQ(PortableMath::Exp(710.0), inf);
  EXPECT_TRUE(std::isnan(PortableMath::Exp(nan)));
  EXPECT_GT(PortableMath::Exp(-740.0), 0.0);  // denormal results are kept
  EXPECT_NEAR(PortableMath::Exp(709.7), std::exp(709.7), std::exp(709.7) * 1e-15);
}

TEST(PortableMath, SinLanesGiveEachLaneWhatSinGives)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> xs = {0.0,  -0.0, 1e-300, -2.5, 3.141592653589793, 1e6,
                            -1e7, 3e9,  1e300,  nan,  HUGE_VAL,          -HUGE_VAL};
  for (int i = 0; i < 20000; ++i) xs.push_back(-7.0 + 14.0 * i / 20000.0 + 1e-7 * i);
  for (size_t i = 0; i + 1 < xs.size(); ++i)
  {
    double lanes[2];
    Dsp::TwoLanes::Store(lanes, Dsp::SinLanes<Dsp::TwoLanes>(Dsp::TwoLanes::Load(&xs[i])));
    const double expected[2] = {PortableMath::Sin(xs[i]), PortableMath::Sin(xs[i + 1])};
    ASSERT_EQ(std::memcmp(lanes, expected, sizeof lanes), 0) << xs[i] << " " << xs[i + 1];
  }
}

// Amplitude of the filter's steady response to a unit sine of the given
// frequency (fraction of the rate), from its mean square.
template <class Filter>
double SteadyGain(Filter& filter, double frequency)
{
  double sum = 0.0;
  const int settle = 10000, measure = 200000;
  for (int i = 0; i < settle + measure; ++i)
  {
    const double x = std::sin(2.0 * 3.141592653589793 * frequency * i);
    double frame[2] = {x, x};
    filter.ProcessFrame(frame);
    if (i >= settle) sum += frame[0] * frame[0];
  }
  return std::sqrt(2.0 * sum / measure);
}

TEST(ButterworthFilter, FirstOrderResponses)
{
  Dsp::ButterLowPass<1, 2> lowPass;
  lowPass.Setup(1, 1.0, 0.1);
  EXPECT_NEAR(SteadyGain(lowPass, 0.1), std::sqrt(0.5), 1e-3);  // -3 dB at the cutoff
  lowPass.Setup(1, 1.0, 0.1);
  EXPECT_NEAR(SteadyGain(lowPass, 0.001), 1.0, 1e-3);
  lowPass.Setup(1, 1.0, 0.1);
  EXPECT_LT(SteadyGain(lowPass, 0.45), 0.1);

  Dsp::ButterHighPass<1, 2> highPass;
  highPass.Setup(1, 44100.0, 200.0);
  EXPECT_NEAR(SteadyGain(highPass, 200.0 / 44100.0), std::sqrt(0.5), 1e-3);
  highPass.Setup(1, 1.0, 200.0 / 44100.0);
  EXPECT_NEAR(SteadyGain(highPass, 0.3), 1.0, 1e-3);
}

TEST(ButterworthFilter, ChannelsKeepTheirOwnStateAndSilenceGetsOnlyTheGuardTerm)
{
  Dsp::ButterHighPass<1, 2> pair, single;
  pair.Setup(1, 1.0, 0.01);
  single.Setup(1, 1.0, 0.01);
  double first[2] = {0.0, 0.0};
  pair.ProcessFrame(first);
  double alone[2] = {0.0, 0.0};
  single.ProcessFrame(alone);
  EXPECT_GT(first[0], 0.0);
  EXPECT_LT(first[0], 1e-24);  // only the 1e-25 guard, no input offset
  for (int i = 0; i < 50; ++i)
  {
    double frame[2] = {std::sin(0.3 * i), i == 7 ? 1.0 : 0.0};
    pair.ProcessFrame(frame);
    double left[2] = {std::sin(0.3 * i), 0.0};
    single.ProcessFrame(left);
    ASSERT_EQ(frame[0], left[0]) << i;
  }

  // A new design starts from a clear state; another order is ignored.
  pair.Setup(1, 1.0, 0.01);
  pair.Setup(2, 1.0, 0.4);
  double again[2] = {0.0, 0.0};
  pair.ProcessFrame(again);
  EXPECT_EQ(again[0], first[0]);
  EXPECT_EQ(again[1], first[1]);
}
}  // namespace
