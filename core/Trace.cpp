/*
 * Small helpers for tracing: an empty sink, a local time stamp with its UTC offset, lower-casing,
 * a processor-time timer and a build stamp. LocalTimeStamp and BuildStampText return static
 * buffers.
 */
#include "core/Trace.h"

#include "platform/containers/CoreString.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

void WriteTrace(const char*, int, const char*, ...) {}

void FormatLocalTimeStamp(std::time_t when, char* out)
{
  const std::tm local = *std::localtime(&when);
  const std::tm utc = *std::gmtime(&when);

  char text[kTimeStampSize];
  const size_t length = std::strftime(text, sizeof(text), "%Y%m%d %H:%M ", &local);

  // Local minus UTC minutes of the day: 10:23 local and 04:53 UTC give 623 - 293 = 330, printed
  // "+0530".
  int offset = (local.tm_hour * 60 + local.tm_min) - (utc.tm_hour * 60 + utc.tm_min);
  const int dayDifference = local.tm_yday - utc.tm_yday;
  // On different days, a day's 1440 minutes are added or taken away; a gap above 1 in tm_yday
  // means the year turned over.
  if (dayDifference == 1 || dayDifference < -1) offset += 1440;
  if (dayDifference == -1 || dayDifference > 1) offset -= 1440;

  const int minutes = std::abs(offset);
  std::snprintf(text + length, sizeof(text) - length, "%c%02d%02d", offset >= 0 ? '+' : '-', minutes / 60,
                minutes % 60);
  std::snprintf(out, kTimeStampSize, "%s", text);
}

const char* LocalTimeStamp()
{
  static char stamp[kTimeStampSize];
  FormatLocalTimeStamp(std::time(nullptr), stamp);
  return stamp;
}

void CopyLowerCase(char* out, const char* in)
{
  while (*in)
  {
    *out++ = static_cast<char>(std::tolower(static_cast<unsigned char>(*in++)));
  }
  *out = '\0';
}

IntervalTimer::IntervalTimer() : mStartTicks(static_cast<int32_t>(std::clock())) {}

bool IntervalTimer::HasElapsed(double seconds)
{
  const int32_t now = static_cast<int32_t>(std::clock());
  if (static_cast<double>(static_cast<int64_t>(now) - mStartTicks) > seconds * CLOCKS_PER_SEC)
  {
    mStartTicks = static_cast<int32_t>(std::clock());
    return true;
  }
  return false;
}

void FormatBuildStamp(const char* date, const char* time, CoreString* out)
{
  out->Set("[");
  out->Append(date);
  // From "Apr 14 2016", SetLen(7) keeps "[Apr 14" and deleting index 4 drops its blank, giving
  // "[Apr14"; SetLen(12) later keeps "[Apr14 10:23".
  out->SetLen(7);
  if (out->GetLength() >= 5) out->DeleteSub(4, 1);
  out->Append(" ");
  out->Append(time);
  out->SetLen(12);
  out->Append("]");
}

const char* BuildStampText(const char* date, const char* time, const char* prefix)
{
  static CoreString text;
  CoreString stamp;
  FormatBuildStamp(date, time, &stamp);
  text.Set(prefix);
  text.Append(" ");
  text.Append(stamp.Get());
  return text.Get();
}
