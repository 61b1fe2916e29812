#include "effect/DenormalMode.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
uint64_t BitsOf(double x)
{
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Through volatile copies, so these are computed at run time in the mode of the moment.
double Product(double a, double b)
{
  volatile double x = a, y = b;
  return x * y;
}

double Sum(double a, double b)
{
  volatile double x = a, y = b;
  return x + y;
}

// Whether a result is flushed by its size before rounding: on arm64, and in
// qemu's emulation of x86 (tools/enable-i386.sh), which flushes as arm64 does.
bool FlushesBeforeRounding()
{
#if defined(__aarch64__)
  return true;
#elif defined(__i386__)
  return std::getenv("QO_I386_EMULATED") != nullptr;
#else
  return false;
#endif
}

// Flushed values keep their sign. The one result where x86 and arm64 part
// (effect/DenormalMode.h) has its exact value in [2^-1022 (1 - 2^-54), 2^-1022):
// x86 detects tininess after rounding and keeps 2^-1022, arm64 before and flushes to 0.
TEST(DenormalMode, FlushesDenormalOperandsAndResultsThenRestoresTheMode)
{
  const double denormal = 0x1p-1060;
  // (1 - 2^-52) (1 + 2^-52) 2^-1022 = (1 - 2^-104) 2^-1022, which rounds to 2^-1022.
  const double belowOne = 0x1.ffffffffffffep-1, aboveSmallest = 0x1.0000000000001p-1022;
  ASSERT_EQ(std::fesetround(FE_TOWARDZERO), 0);
  {
    ScopedFlushDenormals flush;
    EXPECT_EQ(BitsOf(Product(denormal, 1.0)), BitsOf(0.0));
    EXPECT_EQ(BitsOf(Product(-denormal, 1.0)), BitsOf(-0.0));
    EXPECT_EQ(BitsOf(Product(0x1p-1000, 0x1p-30)), BitsOf(0.0));
    EXPECT_EQ(BitsOf(Product(-0x1p-1000, 0x1p-30)), BitsOf(-0.0));
    EXPECT_EQ(Product(0x1p-1000, 0x1p-22), 0x1p-1022);
    ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
    EXPECT_EQ(Product(belowOne, aboveSmallest), FlushesBeforeRounding() ? 0.0 : 0x1p-1022);
  }
  // The caller's mode, its rounding toward zero included, is back.
  EXPECT_EQ(Sum(1.0, 0x1.8p-53), 1.0);
  EXPECT_EQ(Product(denormal, 1.0), denormal);
  EXPECT_EQ(Product(0x1p-1000, 0x1p-30), 0x1p-1030);
  ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
  EXPECT_EQ(Product(belowOne, aboveSmallest), 0x1p-1022);
}
}  // namespace
