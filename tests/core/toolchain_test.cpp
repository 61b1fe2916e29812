#include "core/ProcessorFeatures.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <fstream>
#include <sstream>
#include <string>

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

// The AVX check as the system reports it: on Linux x86-64 the kernel lists
// "avx" among the processor's flags only where it saves the YMM registers.
TEST(ProcessorFeatures, AvxAsTheSystemReportsIt)
{
#if defined(__x86_64__) && defined(__linux__)
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  bool listed = false;
  while (std::getline(info, line))
  {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream flags(line.substr(line.find(':') + 1));
    std::string flag;
    while (flags >> flag) listed = listed || flag == "avx";
    break;
  }
  EXPECT_EQ(ProcessorHasAvx(), listed);
#elif defined(__x86_64__)
  GTEST_SKIP() << "no system report of the processor's flags to compare with";
#else
  EXPECT_FALSE(ProcessorHasAvx()) << "AVX code runs on x86-64 alone";
#endif
}
