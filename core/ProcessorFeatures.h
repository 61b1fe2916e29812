#pragma once

// Whether this build may run code compiled for AVX (without FMA) on this
// processor: x86-64 builds on processors with AVX; 32-bit x86 builds keep to
// SSE2, builds for other processors to their two portable lanes.
bool ProcessorHasAvx();
