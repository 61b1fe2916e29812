#include <gtest/gtest.h>
#include <cfloat>

// x87 arithmetic (FLT_EVAL_METHOD 2) would change audio results on 32-bit Windows.
TEST(Toolchain, DoubleArithmeticIsSse)
{
  EXPECT_EQ(FLT_EVAL_METHOD, 0);
}

// A fused multiply-add (arm64 compilers fuse by default) rounds once where the
// processing rounds twice: (1 + 2^-30)(1 - 2^-30) - 1 is 0 with the product
// rounded, -2^-60 fused.
TEST(Toolchain, MultiplyAndAddRoundEach)
{
  volatile double a = 1.0 + 0x1p-30, b = 1.0 - 0x1p-30, c = -1.0;
  const double x = a, y = b, z = c;
  EXPECT_EQ(x * y + z, 0.0);
}
