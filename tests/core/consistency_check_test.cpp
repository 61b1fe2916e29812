// Built with the checks on, as the Windows VST 3 modules build the core.
#define QO_CONSISTENCY_CHECKS
#include "core/ConsistencyCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing::AllOf;
using testing::HasSubstr;

// A failing check ends the process, so it has to run inside a death test.
TEST(ConsistencyCheckDeathTest, ReportsExpressionFileAndLineThroughTheRuntime)
{
  const bool channelIOStrValid = false;
  // The check sits on the next line, so the report must carry that line number.
  const int line = __LINE__ + 1;
  auto failingCheck = [&] { QO_CHECK(channelIOStrValid); };
  EXPECT_DEATH(failingCheck(), AllOf(HasSubstr("channelIOStrValid"), HasSubstr("consistency_check_test.cpp"),
                                     HasSubstr(std::to_string(line))));
}

TEST(ConsistencyCheck, PassingCheckEvaluatesOnceAndReportsNothing)
{
  int evaluations = 0;
  testing::internal::CaptureStderr();
  // The pre-increment shows that a passing check evaluates its expression exactly once and prints
  // nothing.
  QO_CHECK(++evaluations == 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(evaluations, 1);
}

}  // namespace
