#pragma once

#include <xmmintrin.h>

// Flushes denormal results and operands to zero while it lives, then gives
// the caller back its own floating-point mode.
class ScopedFlushDenormals
{
public:
  ScopedFlushDenormals() : mSavedMode(_mm_getcsr()) { _mm_setcsr(mSavedMode | kFlushToZero | kDenormalsAreZero); }
  ~ScopedFlushDenormals() { _mm_setcsr(mSavedMode); }
  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  unsigned mSavedMode;
};
