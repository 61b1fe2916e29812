/*
 * Converts sample blocks between float and double. Each call picks the AVX routine on x86-64
 * processors that report AVX, and the two-lane routine otherwise. With SSE2, the two-lane routines
 * convert four samples per step and finish the remainder one at a time. Without SSE2, they are
 * plain loops.
 */
#include "core/SampleConversion.h"

#include "core/ProcessorFeatures.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

void WidenSamples(const float* in, double* out, int32_t n)
{
#if defined(__x86_64__)
  if (ProcessorHasAvx())
  {
    WidenSamplesAvx(in, out, n);
    return;
  }
#endif
  WidenSamplesTwoLanes(in, out, n);
}

void NarrowSamples(const double* in, float* out, int32_t n)
{
#if defined(__x86_64__)
  if (ProcessorHasAvx())
  {
    NarrowSamplesAvx(in, out, n);
    return;
  }
#endif
  NarrowSamplesTwoLanes(in, out, n);
}

#ifdef __SSE2__
void WidenSamplesTwoLanes(const float* in, double* out, int32_t n)
{
  int32_t i = 0;
  for (; i + 4 <= n; i += 4)
  {
    const __m128 four = _mm_loadu_ps(in + i);
    _mm_storeu_pd(out + i, _mm_cvtps_pd(four));
    // _mm_cvtps_pd widens only the low two floats, so _mm_movehl_ps first moves elements 2 and 3
    // into the low half.
    _mm_storeu_pd(out + i + 2, _mm_cvtps_pd(_mm_movehl_ps(four, four)));
  }
  for (; i < n; ++i) out[i] = in[i];
}

void NarrowSamplesTwoLanes(const double* in, float* out, int32_t n)
{
  int32_t i = 0;
  for (; i + 4 <= n; i += 4)
  {
    const __m128 low = _mm_cvtpd_ps(_mm_loadu_pd(in + i));
    const __m128 high = _mm_cvtpd_ps(_mm_loadu_pd(in + i + 2));
    // _mm_movelh_ps joins the two converted pairs, each in its low half, into four floats in
    // order.
    _mm_storeu_ps(out + i, _mm_movelh_ps(low, high));
  }
  for (; i < n; ++i) out[i] = static_cast<float>(in[i]);
}
#else
// The compiler packs these as its processor allows.
void WidenSamplesTwoLanes(const float* in, double* out, int32_t n)
{
  for (int32_t i = 0; i < n; ++i) out[i] = in[i];
}

void NarrowSamplesTwoLanes(const double* in, float* out, int32_t n)
{
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]);
}
#endif
