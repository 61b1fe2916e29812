#include <gtest/gtest.h>
#include <cfloat>

// x87 arithmetic (FLT_EVAL_METHOD 2) would change audio results on 32-bit Windows.
TEST(Toolchain, DoubleArithmeticIsSse)
{
  EXPECT_EQ(FLT_EVAL_METHOD, 0);
}
