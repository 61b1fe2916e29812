#pragma once

#if defined(__SSE2__)
#include <xmmintrin.h>
#elif !defined(__aarch64__)
#error "no denormal mode for this processor: the sound would differ from the other targets"
#endif

#include <cstdint>

// Flushes denormal results and operands to zero while it lives, then gives
// the caller back its own floating-point mode. x86 (FTZ and DAZ) and arm64
// (FZ) flush the same operands and results but one: a result that is tiny
// before rounding and rounds to the smallest normal, which x86 keeps and
// arm64 flushes (tests/effect/denormal_mode_test.cpp).
class ScopedFlushDenormals
{
public:
  ScopedFlushDenormals() : mSavedMode(Read()) { Write(mSavedMode | kFlushDenormals); }
  ~ScopedFlushDenormals() { Write(mSavedMode); }
  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
#if defined(__SSE2__)
  // MXCSR: flush to zero (results) and denormals are zero (operands).
  static constexpr uint64_t kFlushDenormals = 0x8000 | 0x0040;
  static uint64_t Read()
  {
    return _mm_getcsr();
  }
  static void Write(uint64_t mode)
  {
    _mm_setcsr(static_cast<unsigned>(mode));
  }
#else
  // FPCR.FZ: flush to zero, operands and results alike.
  static constexpr uint64_t kFlushDenormals = uint64_t{1} << 24;
  static uint64_t Read()
  {
    uint64_t mode;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(mode) : : "memory");
    return mode;
  }
  static void Write(uint64_t mode)
  {
    __asm__ __volatile__("msr fpcr, %0" : : "r"(mode) : "memory");
  }
#endif
  uint64_t mSavedMode;
};
