// Built for AVX on x86-64; nothing here may be shared with code that runs on
// any processor, so it includes no header with inline functions of its own.
#include "core/SampleConversion.h"

#ifdef __AVX__
#include <immintrin.h>

void WidenSamplesAvx(const float* in, double* out, int32_t n)
{
  int32_t i = 0;
  for (; i + 16 <= n; i += 16)
  {
    for (int32_t k = i; k < i + 16; k += 4) _mm256_storeu_pd(out + k, _mm256_cvtps_pd(_mm_loadu_ps(in + k)));
  }
  for (; i < n; ++i) out[i] = in[i];
}

void NarrowSamplesAvx(const double* in, float* out, int32_t n)
{
  int32_t i = 0;
  for (; i + 16 <= n; i += 16)
  {
    for (int32_t k = i; k < i + 16; k += 4) _mm_storeu_ps(out + k, _mm256_cvtpd_ps(_mm256_loadu_pd(in + k)));
  }
  for (; i < n; ++i) out[i] = static_cast<float>(in[i]);
}
#endif
