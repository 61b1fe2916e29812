#pragma once

// Packed float64 arithmetic of one width behind one set of names, so a routine
// is written once and compiled for two lanes (SSE2 on x86, plain C++
// elsewhere) and, in a translation unit built for AVX, for four lanes. Every
// operation is the IEEE operation of each lane, so a routine gives each lane
// what its scalar form gives, on every processor.
//
// Everything here has internal linkage: a translation unit compiled for AVX
// keeps its own copies, so code that runs on any processor never calls them.
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __AVX__
#include <immintrin.h>
#endif

#include "platform/dsp/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Dsp {
namespace {
// Two lanes in plain C++, each operation with the result of its SSE2 form to
// the bit: masks of all ones, Max and Min as the comparison and pick they
// are (not IEEE maxNum: a NaN or a zero of either sign as b comes out as b),
// All and Any from the sign bits, truncation to the integer indefinite
// (INT32_MIN) outside the int32 range. The two lanes of processors without
// SSE2; on x86 the tests hold it against Sse2Lanes.
struct PortableLanes
{
  struct V
  {
    double lane[2];
  };
  static constexpr int32_t kWidth = 2;

  static uint64_t Bits(double x)
  {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
  }
  static double FromBits(uint64_t bits)
  {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }
  static double Mask(bool set) { return FromBits(set ? ~uint64_t{0} : 0); }
  static int32_t TruncateToInt32(double x)
  {
    return x > -2147483649.0 && x < 2147483648.0 ? static_cast<int32_t>(x) : INT32_MIN;
  }
  template <class F>
  static V Each(V a, V b, F f)
  {
    return V{{f(a.lane[0], b.lane[0]), f(a.lane[1], b.lane[1])}};
  }

  static V Load(const double* p) { return V{{p[0], p[1]}}; }
  static void Store(double* p, V v)
  {
    p[0] = v.lane[0];
    p[1] = v.lane[1];
  }
  static V Set(double x) { return V{{x, x}}; }
  static V Add(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return x + y; });
  }
  static V Sub(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return x - y; });
  }
  static V Mul(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return x * y; });
  }
  static V Div(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return x / y; });
  }
  static V Sqrt(V a) { return V{{std::sqrt(a.lane[0]), std::sqrt(a.lane[1])}}; }
  static V And(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return FromBits(Bits(x) & Bits(y)); });
  }
  static V AndNot(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return FromBits(~Bits(x) & Bits(y)); });
  }
  static V Or(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return FromBits(Bits(x) | Bits(y)); });
  }
  static V Xor(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return FromBits(Bits(x) ^ Bits(y)); });
  }
  static V Less(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return Mask(x < y); });
  }
  static V Greater(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return Mask(x > y); });
  }
  static V Equal(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return Mask(x == y); });
  }
  static V GreaterOrEqual(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return Mask(x >= y); });
  }
  static V Max(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return x > y ? x : y; });
  }
  static V Min(V a, V b)
  {
    return Each(a, b, [](double x, double y) { return x < y ? x : y; });
  }
  static bool All(V mask) { return (Bits(mask.lane[0]) >> 63) != 0 && (Bits(mask.lane[1]) >> 63) != 0; }
  static bool Any(V mask) { return (Bits(mask.lane[0]) >> 63) != 0 || (Bits(mask.lane[1]) >> 63) != 0; }
  static V Truncate(V a)
  {
    return V{{static_cast<double>(TruncateToInt32(a.lane[0])), static_cast<double>(TruncateToInt32(a.lane[1]))}};
  }
  static void StoreTruncated(int32_t* p, V a)
  {
    p[0] = TruncateToInt32(a.lane[0]);
    p[1] = TruncateToInt32(a.lane[1]);
  }
  static V LoadWhole(const int32_t* p) { return V{{static_cast<double>(p[0]), static_cast<double>(p[1])}}; }
  static V Iota() { return V{{0.0, 1.0}}; }

  // The two lanes as the two sides of a stereo frame.
  static V Make(double low, double high) { return V{{low, high}}; }
  static double Low(V v) { return v.lane[0]; }
  static double High(V v) { return v.lane[1]; }
  static V LoadPair(const double* low, const double* high) { return V{{*low, *high}}; }
  static void StorePair(double* low, double* high, V v)
  {
    *low = v.lane[0];
    *high = v.lane[1];
  }
  static V Swap(V v) { return V{{v.lane[1], v.lane[0]}}; }
  static V BroadcastLow(V v) { return V{{v.lane[0], v.lane[0]}}; }
  static V BroadcastHigh(V v) { return V{{v.lane[1], v.lane[1]}}; }
  // The lane's 64 bits are all 0.
  static bool LowIsPositiveZero(V v) { return Bits(v.lane[0]) == 0; }
  static bool HighIsPositiveZero(V v) { return Bits(v.lane[1]) == 0; }
};

#ifdef __SSE2__
struct Sse2Lanes
{
  using V = __m128d;
  static constexpr int32_t kWidth = 2;

  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V Set(double x) { return _mm_set1_pd(x); }
  static V Add(V a, V b) { return _mm_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm_div_pd(a, b); }
  static V Sqrt(V a) { return _mm_sqrt_pd(a); }
  static V And(V a, V b) { return _mm_and_pd(a, b); }
  static V AndNot(V a, V b) { return _mm_andnot_pd(a, b); }
  static V Or(V a, V b) { return _mm_or_pd(a, b); }
  static V Xor(V a, V b) { return _mm_xor_pd(a, b); }
  static V Less(V a, V b) { return _mm_cmplt_pd(a, b); }
  static V Greater(V a, V b) { return _mm_cmpgt_pd(a, b); }
  static V Equal(V a, V b) { return _mm_cmpeq_pd(a, b); }
  static V GreaterOrEqual(V a, V b) { return _mm_cmpge_pd(a, b); }
  // a where a > b, else b (b for a NaN a).
  static V Max(V a, V b) { return _mm_max_pd(a, b); }
  // a where a < b, else b.
  static V Min(V a, V b) { return _mm_min_pd(a, b); }
  static bool All(V mask) { return _mm_movemask_pd(mask) == 3; }
  static bool Any(V mask) { return _mm_movemask_pd(mask) != 0; }
  // Toward zero, for lanes of magnitude below 2^31.
  static V Truncate(V a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a)); }
  static void StoreTruncated(int32_t* p, V a)
  {
    const __m128i whole = _mm_cvttpd_epi32(a);
    p[0] = _mm_cvtsi128_si32(whole);
    p[1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1));
  }
  static V LoadWhole(const int32_t* p) { return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
  // 0, 1, ... in lane order.
  static V Iota() { return _mm_set_pd(1.0, 0.0); }

  static V Make(double low, double high) { return _mm_set_pd(high, low); }
  static double Low(V v) { return _mm_cvtsd_f64(v); }
  static double High(V v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
  static V LoadPair(const double* low, const double* high) { return _mm_loadh_pd(_mm_load_sd(low), high); }
  static void StorePair(double* low, double* high, V v)
  {
    _mm_store_sd(low, v);
    _mm_storeh_pd(high, v);
  }
  static V Swap(V v) { return _mm_shuffle_pd(v, v, 1); }
  static V BroadcastLow(V v) { return _mm_unpacklo_pd(v, v); }
  static V BroadcastHigh(V v) { return _mm_unpackhi_pd(v, v); }
  static bool LowIsPositiveZero(V v) { return (ZeroWordBytes(v) & 0x00FF) == 0x00FF; }
  static bool HighIsPositiveZero(V v) { return (ZeroWordBytes(v) & 0xFF00) == 0xFF00; }

private:
  // A bit for each byte of v, set where its 32-bit word is all zero bits.
  static int ZeroWordBytes(V v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(v), _mm_setzero_si128())); }
};

// The two lanes of this processor.
using TwoLanes = Sse2Lanes;
#else
using TwoLanes = PortableLanes;
#endif

#ifdef __AVX__
struct AvxLanes
{
  using V = __m256d;
  static constexpr int32_t kWidth = 4;

  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V Set(double x) { return _mm256_set1_pd(x); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm256_div_pd(a, b); }
  static V Sqrt(V a) { return _mm256_sqrt_pd(a); }
  static V And(V a, V b) { return _mm256_and_pd(a, b); }
  static V AndNot(V a, V b) { return _mm256_andnot_pd(a, b); }
  static V Or(V a, V b) { return _mm256_or_pd(a, b); }
  static V Xor(V a, V b) { return _mm256_xor_pd(a, b); }
  static V Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OS); }
  static V Greater(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OS); }
  static V Equal(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static V GreaterOrEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OS); }
  static V Max(V a, V b) { return _mm256_max_pd(a, b); }
  static V Min(V a, V b) { return _mm256_min_pd(a, b); }
  static bool All(V mask) { return _mm256_movemask_pd(mask) == 15; }
  static bool Any(V mask) { return _mm256_movemask_pd(mask) != 0; }
  static V Truncate(V a) { return _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(a)); }
  static void StoreTruncated(int32_t* p, V a)
  {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvttpd_epi32(a));
  }
  static V LoadWhole(const int32_t* p)
  {
    return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static V Iota() { return _mm256_set_pd(3.0, 2.0, 1.0, 0.0); }
};
#endif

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

// Sine of every lane, each exactly as PortableMath::Sin gives it; lanes that
// are not finite or whose quadrant number passes 2^31 take the scalar path.
template <class W>
__attribute__((always_inline)) inline typename W::V SinLanes(typename W::V x)
{
  using V = typename W::V;
  const V v = W::Add(W::Mul(x, W::Set(kTwoOverPi)), W::Set(0.5));
  if (!W::All(W::Less(W::AndNot(W::Set(-0.0), v), W::Set(2147483647.0))))
  {
    double lanes[W::kWidth];
    W::Store(lanes, x);
    for (double& lane : lanes) lane = PortableMath::Sin(lane);
    return W::Load(lanes);
  }
  // k = floor(v), the quadrant number.
  const V whole = W::Truncate(v);
  const V k = W::Sub(whole, W::And(W::Greater(whole, v), W::Set(1.0)));

  const V t = W::Sub(x, W::Mul(k, W::Set(kPio2Part1)));
  const V w = W::Mul(k, W::Set(kPio2Part2));
  const V s = W::Sub(t, w);
  const V back = W::Sub(s, t);
  const V minusW = W::Xor(w, W::Set(-0.0));
  V tail = W::Add(W::Sub(t, W::Sub(s, back)), W::Sub(minusW, back));
  tail = W::Sub(tail, W::Mul(k, W::Set(kPio2Part2Tail)));
  const V hi = W::Add(s, tail);
  const V lo = W::Sub(tail, W::Sub(hi, s));

  const V z = W::Mul(hi, hi);
  auto sine = [&]() {
    const V zv = W::Mul(z, hi);
    V r = W::Add(W::Set(kS5), W::Mul(z, W::Set(kS6)));
    r = W::Add(W::Set(kS4), W::Mul(z, r));
    r = W::Add(W::Set(kS3), W::Mul(z, r));
    r = W::Add(W::Set(kS2), W::Mul(z, r));
    const V inner = W::Sub(W::Mul(W::Set(0.5), lo), W::Mul(zv, r));
    return W::Sub(hi, W::Sub(W::Sub(W::Mul(z, inner), lo), W::Mul(zv, W::Set(kS1))));
  };
  auto cosine = [&]() {
    V c = W::Add(W::Set(kC5), W::Mul(z, W::Set(kC6)));
    c = W::Add(W::Set(kC4), W::Mul(z, c));
    c = W::Add(W::Set(kC3), W::Mul(z, c));
    c = W::Add(W::Set(kC2), W::Mul(z, c));
    c = W::Add(W::Set(kC1), W::Mul(z, c));
    c = W::Mul(z, c);
    const V hz = W::Mul(W::Set(0.5), z);
    const V one = W::Set(1.0);
    const V wc = W::Sub(one, hz);
    return W::Add(wc, W::Add(W::Sub(W::Sub(one, wc), hz), W::Sub(W::Mul(z, c), W::Mul(hi, lo))));
  };

  // Quadrant k mod 4: odd quadrants take the cosine, 2 and 3 negate. Lanes
  // that share a parity (neighbouring values mostly do) need one polynomial.
  const V quarterWhole = W::Truncate(W::Mul(k, W::Set(0.25)));
  const V quarterFloor = W::Sub(quarterWhole, W::And(W::Greater(quarterWhole, W::Mul(k, W::Set(0.25))), W::Set(1.0)));
  const V quadrant = W::Sub(k, W::Mul(W::Set(4.0), quarterFloor));
  const V odd = W::Or(W::Equal(quadrant, W::Set(1.0)), W::Equal(quadrant, W::Set(3.0)));
  const V negate = W::GreaterOrEqual(quadrant, W::Set(2.0));
  V picked;
  if (!W::Any(odd))
    picked = sine();
  else if (W::All(odd))
    picked = cosine();
  else
    picked = W::Or(W::And(odd, cosine()), W::AndNot(odd, sine()));
  return W::Xor(picked, W::And(negate, W::Set(-0.0)));
}
}  // namespace
}  // namespace Dsp
