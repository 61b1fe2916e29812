#include "core/ProcessorFeatures.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>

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
