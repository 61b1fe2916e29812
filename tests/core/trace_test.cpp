/*
 * Tests the time-stamp, lower-casing, interval-timer and build-stamp helpers. Where output depends
 * on the local zone, the process time zone is pinned through TZ. TimeZoneTest saves TZ before each
 * test and writes it back afterwards, so the zone tests may call SetTimeZone freely. HasStampForm
 * checks a stamp's layout, and Suffix takes its trailing offset.
 */
#include "core/Trace.h"
#include "platform/containers/CoreString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cctype>
#include <string>

namespace {

// Sets or clears TZ, then calls tzset so the C library rereads it; without tzset the local-time
// conversions could keep the previous zone.
void SetTimeZone(const char* zone)
{
#ifdef _WIN32
  _putenv_s("TZ", zone ? zone : "");
  _tzset();
#else
  if (zone)
    setenv("TZ", zone, 1);
  else
    unsetenv("TZ");
  tzset();
#endif
}

// Runs a test under a fixed time zone and restores the previous one.
class TimeZoneTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // getenv's pointer can be invalidated by a later setenv, so the value is copied into mOldZone
    // at once; mHadZone tells an unset TZ from an empty one.
    const char* old = std::getenv("TZ");
    mHadZone = old != nullptr;
    if (old) mOldZone = old;
  }
  // Restores the saved zone, or removes TZ when it was unset before the test.
  void TearDown() override { SetTimeZone(mHadZone ? mOldZone.c_str() : nullptr); }

private:
  bool mHadZone = false;
  std::string mOldZone;
};

// "20160414 10:23 +0530": digits where the pattern has 9.
bool HasStampForm(const std::string& stamp)
{
  // Each '9' takes a digit, '+' takes either sign, and any other character must match exactly; a
  // stamp with seconds is longer and fails on size.
  const std::string pattern = "99999999 99:99 +9999";
  if (stamp.size() != pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
  {
    const char c = stamp[i];
    const bool fits = pattern[i] == '9'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                      : pattern[i] == '+' ? (c == '+' || c == '-')
                                          : c == pattern[i];
    if (!fits) return false;
  }
  return true;
}

std::string Suffix(const std::string& stamp)
{
  // The last five characters are the "+hhmm" offset; shorter strings come back whole so a
  // malformed stamp still shows in the failure.
  return stamp.size() >= 5 ? stamp.substr(stamp.size() - 5) : stamp;
}

TEST_F(TimeZoneTest, LocalTimeStampCarriesTheZoneOffset)
{
  // In POSIX TZ form "IST-5:30" is 5:30 ahead of UTC, so the stamp must end "+0530".
  SetTimeZone("IST-5:30");
  const std::string india = LocalTimeStamp();
  EXPECT_TRUE(HasStampForm(india)) << india;
  EXPECT_EQ(Suffix(india), "+0530");

  SetTimeZone("UTC0");
  const std::string utc = LocalTimeStamp();
  EXPECT_TRUE(HasStampForm(utc)) << utc;
  EXPECT_EQ(Suffix(utc), "+0000");
}

TEST_F(TimeZoneTest, OffsetAcrossDayAndYearEnds)
{
  // 2015-12-31 20:00 UTC and 2016-01-01 02:00 UTC.
  const std::time_t newYearsEve = 1451592000;
  const std::time_t newYearsNight = 1451613600;
  // 2016-06-15 23:00 UTC, a day inside the year.
  const std::time_t midsummer = 1466031600;
  // Worked cases: IST-5:30 turns 20:00 UTC on 31 December into 01:30 on 1 January 2016; EST5 turns
  // 02:00 UTC on 1 January back into 21:00 on 31 December. Midsummer 23:00 UTC crosses into the
  // next day only in the eastern zone.
  const struct
  {
    const char* zone;
    std::time_t when;
    const char* expected;
  } cases[] = {
    {"IST-5:30", newYearsEve, "20160101 01:30 +0530"}, {"EST5", newYearsNight, "20151231 21:00 -0500"},
    {"IST-5:30", midsummer, "20160616 04:30 +0530"},   {"EST5", midsummer, "20160615 18:00 -0500"},
    {"UTC0", midsummer, "20160615 23:00 +0000"},
  };
  for (const auto& c : cases)
  {
    SetTimeZone(c.zone);
    char stamp[kTimeStampSize];
    FormatLocalTimeStamp(c.when, stamp);
    EXPECT_STREQ(stamp, c.expected) << c.zone;
  }
}

TEST(CopyLowerCase, LowerCasesAndTerminates)
{
  char out[16];
  // Pre-filling with '#' makes a missing terminator fail the string comparison.
  std::fill(std::begin(out), std::end(out), '#');
  CopyLowerCase(out, "REAPER64 x");
  EXPECT_STREQ(out, "reaper64 x");
  CopyLowerCase(out, "");
  EXPECT_STREQ(out, "");
}

TEST(IntervalTimer, ZeroSecondsElapseWithTheFirstTick)
{
  IntervalTimer timer;
  const std::clock_t start = std::clock();
  // Spins until clock() moves, so at least one tick has passed since the timer was made.
  while (std::clock() == start)
  {}
  EXPECT_TRUE(timer.HasElapsed(0.0));
  EXPECT_FALSE(timer.HasElapsed(3600.0));
}

TEST(BuildStamp, DropsTheBlankAfterTheMonthAndTheSeconds)
{
  CoreString stamp;
  FormatBuildStamp("Apr 14 2016", "10:23:45", &stamp);
  EXPECT_STREQ(stamp.Get(), "[Apr14 10:23]");
  FormatBuildStamp("Apr  4 2016", "10:23:45", &stamp);
  EXPECT_STREQ(stamp.Get(), "[Apr 4 10:23]");
  EXPECT_STREQ(BuildStampText("Apr 14 2016", "10:23:45", "QuorlaOrvane"), "QuorlaOrvane [Apr14 10:23]");
}

}  // namespace
