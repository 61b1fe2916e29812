#include "platform/dsp/PortableMath.h"

#include "platform/dsp/Lanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace Dsp;

namespace {
// ln 2 in a 32-bit head and its tail; polynomial of exp on [-ln2/2, ln2/2].
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kP1 = 1.66666666666666019037e-01;
constexpr double kP2 = -2.77777777770155933842e-03;
constexpr double kP3 = 6.61375632143793436117e-05;
constexpr double kP4 = -1.65339022054652515390e-06;
constexpr double kP5 = 4.13813679705723846039e-08;
constexpr double kExpOverflow = 7.09782712893383973096e+02;
constexpr double kExpUnderflow = -7.45133219101941108420e+02;

// floor(v) for |v| < 2^31, through an integer conversion (cheaper than
// the library's floor without SSE4.1); larger values take std::floor.
double FloorOf(double v)
{
  if (!(std::fabs(v) < 2147483647.0)) return std::floor(v);
  const double whole = static_cast<double>(static_cast<int32_t>(v));
  return whole > v ? whole - 1.0 : whole;
}

// x - k pi/2 as hi + lo with |hi| <= pi/4 (a little more far from 0); returns k mod 4.
int32_t ReduceByHalfPi(double x, double* hi, double* lo)
{
  const double k = FloorOf(x * kTwoOverPi + 0.5);
  const double t = x - k * kPio2Part1;  // exact: k has at most 20 bits
  const double w = k * kPio2Part2;      // exact
  const double s = t - w;
  const double back = s - t;
  double tail = (t - (s - back)) + (-w - back);
  tail -= k * kPio2Part2Tail;
  *hi = s + tail;
  *lo = tail - (*hi - s);
  const double quarter = k - 4.0 * FloorOf(k * 0.25);
  return static_cast<int32_t>(quarter);
}

// sin(x + y) for |x| <= pi/4 and |y| tiny against x.
double SinKernel(double x, double y)
{
  const double z = x * x;
  const double v = z * x;
  const double r = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
  return x - ((z * (0.5 * y - v * r) - y) - v * kS1);
}

// cos(x + y) for |x| <= pi/4 and |y| tiny against x.
double CosKernel(double x, double y)
{
  const double z = x * x;
  const double r = z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

double PowerOfTwo(int32_t k)
{
  const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
}  // namespace

namespace PortableMath {
double Sin(double x)
{
  if (!std::isfinite(x)) return x - x;
  double hi, lo;
  switch (ReduceByHalfPi(x, &hi, &lo))
  {
    case 0: return SinKernel(hi, lo);
    case 1: return CosKernel(hi, lo);
    case 2: return -SinKernel(hi, lo);
    default: return -CosKernel(hi, lo);
  }
}

double Tan(double x)
{
  if (!std::isfinite(x)) return x - x;
  double hi, lo;
  const int32_t quarter = ReduceByHalfPi(x, &hi, &lo);
  const double s = SinKernel(hi, lo);
  const double c = CosKernel(hi, lo);
  return (quarter & 1) ? -c / s : s / c;
}

double Exp(double x)
{
  if (std::isnan(x)) return x;
  if (x > kExpOverflow) return HUGE_VAL;
  if (x < kExpUnderflow) return 0.0;
  const double k = FloorOf(x * kInvLn2 + 0.5);
  const double hi = x - k * kLn2Hi;  // exact: k has at most 11 bits
  const double lo = k * kLn2Lo;
  const double r = hi - lo;
  const double rr = r * r;
  const double c = r - rr * (kP1 + rr * (kP2 + rr * (kP3 + rr * (kP4 + rr * kP5))));
  const double y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
  const int32_t n = static_cast<int32_t>(k);
  if (n >= -1022 && n <= 1023) return y * PowerOfTwo(n);
  // Results near the ends of the range: scale in two exact-as-possible steps.
  if (n > 1023) return y * 2.0 * PowerOfTwo(n - 1);
  return y * PowerOfTwo(n + 1000) * PowerOfTwo(-1000);
}
}  // namespace PortableMath
