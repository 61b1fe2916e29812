#pragma once

#include <cstdint>

// Host samples to the processor's and back, element by element: float32 to
// float64 exactly, float64 to float32 by the ordinary conversion (nearest).
// Packed and scalar conversions give the same bits.
void WidenSamples(const float* in, double* out, int32_t n);
void NarrowSamples(const double* in, float* out, int32_t n);

// The same, compiled for AVX (x86-64 builds); only where ProcessorHasAvx().
void WidenSamplesAvx(const float* in, double* out, int32_t n);
void NarrowSamplesAvx(const double* in, float* out, int32_t n);
