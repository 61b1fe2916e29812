#include "platform/dsp/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
// pi/2 in three parts of 33 bits, each with the rest of pi/2 after it.
constexpr double kPio2Part1 = 1.57079632673412561417e+00;
constexpr double kPio2Part2 = 6.07710050630396597660e-11;
constexpr double kPio2Part2Tail = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// Minimax polynomials of sin and cos on [-pi/4, pi/4].
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;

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

__m128d SinPair(__m128d x)
{
  // The packed path needs finite lanes whose k fits an int32; others go one by one.
  const __m128d v = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kTwoOverPi)), _mm_set1_pd(0.5));
  const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
  if (_mm_movemask_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(2147483647.0))) != 3)
  {
    double lanes[2];
    _mm_storeu_pd(lanes, x);
    return _mm_set_pd(Sin(lanes[1]), Sin(lanes[0]));
  }
  const __m128i truncated = _mm_cvttpd_epi32(v);
  const __m128d whole = _mm_cvtepi32_pd(truncated);
  const __m128d k = _mm_sub_pd(whole, _mm_and_pd(_mm_cmpgt_pd(whole, v), _mm_set1_pd(1.0)));

  const __m128d t = _mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(kPio2Part1)));
  const __m128d w = _mm_mul_pd(k, _mm_set1_pd(kPio2Part2));
  const __m128d s = _mm_sub_pd(t, w);
  const __m128d back = _mm_sub_pd(s, t);
  const __m128d minusW = _mm_xor_pd(w, _mm_set1_pd(-0.0));
  __m128d tail = _mm_add_pd(_mm_sub_pd(t, _mm_sub_pd(s, back)), _mm_sub_pd(minusW, back));
  tail = _mm_sub_pd(tail, _mm_mul_pd(k, _mm_set1_pd(kPio2Part2Tail)));
  const __m128d hi = _mm_add_pd(s, tail);
  const __m128d lo = _mm_sub_pd(tail, _mm_sub_pd(hi, s));

  const __m128d z = _mm_mul_pd(hi, hi);
  // SinKernel
  const __m128d zv = _mm_mul_pd(z, hi);
  __m128d r = _mm_add_pd(_mm_set1_pd(kS5), _mm_mul_pd(z, _mm_set1_pd(kS6)));
  r = _mm_add_pd(_mm_set1_pd(kS4), _mm_mul_pd(z, r));
  r = _mm_add_pd(_mm_set1_pd(kS3), _mm_mul_pd(z, r));
  r = _mm_add_pd(_mm_set1_pd(kS2), _mm_mul_pd(z, r));
  const __m128d inner = _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(0.5), lo), _mm_mul_pd(zv, r));
  const __m128d sine =
    _mm_sub_pd(hi, _mm_sub_pd(_mm_sub_pd(_mm_mul_pd(z, inner), lo), _mm_mul_pd(zv, _mm_set1_pd(kS1))));
  // CosKernel
  __m128d c = _mm_add_pd(_mm_set1_pd(kC5), _mm_mul_pd(z, _mm_set1_pd(kC6)));
  c = _mm_add_pd(_mm_set1_pd(kC4), _mm_mul_pd(z, c));
  c = _mm_add_pd(_mm_set1_pd(kC3), _mm_mul_pd(z, c));
  c = _mm_add_pd(_mm_set1_pd(kC2), _mm_mul_pd(z, c));
  c = _mm_add_pd(_mm_set1_pd(kC1), _mm_mul_pd(z, c));
  c = _mm_mul_pd(z, c);
  const __m128d hz = _mm_mul_pd(_mm_set1_pd(0.5), z);
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d wc = _mm_sub_pd(one, hz);
  const __m128d cosine =
    _mm_add_pd(wc, _mm_add_pd(_mm_sub_pd(_mm_sub_pd(one, wc), hz), _mm_sub_pd(_mm_mul_pd(z, c), _mm_mul_pd(hi, lo))));

  // Quadrant k mod 4 per lane: odd quadrants take the cosine, 2 and 3 negate.
  const __m128i kInt = _mm_cvttpd_epi32(k);
  const __m128i spread = _mm_shuffle_epi32(kInt, _MM_SHUFFLE(1, 1, 0, 0));
  const __m128d odd = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(spread, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
  const __m128d negate = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(spread, _mm_set1_epi32(2)), _mm_set1_epi32(2)));
  const __m128d picked = _mm_or_pd(_mm_and_pd(odd, cosine), _mm_andnot_pd(odd, sine));
  return _mm_xor_pd(picked, _mm_and_pd(negate, _mm_set1_pd(-0.0)));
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
