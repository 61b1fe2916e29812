#pragma once

#include <cstdint>

// Host samples to the processor's and back, element by element: float32 to
// float64 exactly, float64 to float32 by the ordinary conversion (nearest).
// They run four lanes where ProcessorHasAvx(), else two (SSE2 on x86, plain
// C++ elsewhere); every lane width gives the same bits.
void WidenSamples(const float* in, double* out, int32_t n);
void NarrowSamples(const double* in, float* out, int32_t n);

void WidenSamplesTwoLanes(const float* in, double* out, int32_t n);
void NarrowSamplesTwoLanes(const double* in, float* out, int32_t n);
// Compiled for AVX (x86-64 builds); only where ProcessorHasAvx().
void WidenSamplesAvx(const float* in, double* out, int32_t n);
void NarrowSamplesAvx(const double* in, float* out, int32_t n);
