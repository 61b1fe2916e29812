#pragma once

#include <cstdint>
#include <ctime>

class CoreString;

// The trace sink: does nothing in every build. Callers still evaluate their
// arguments.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
void WriteTrace(const char* function, int line, const char* format, ...);

// Function text of a trace point: class-qualified, bare in the macOS build.
#if defined(QO_MAC)
#define QO_TRACE_NAME(qualified, bare) bare
#else
#define QO_TRACE_NAME(qualified, bare) qualified
#endif

// Room for a time stamp and its end.
constexpr int kTimeStampSize = 32;

// Local date, time and offset from UTC ("20160414 10:23 +0530") in a
// process-wide buffer that the next call overwrites.
const char* LocalTimeStamp();
// The same text for a given time, written into out (kTimeStampSize characters).
void FormatLocalTimeStamp(std::time_t when, char* out);

// out receives in lower-cased and its end; it must hold strlen(in) + 1 characters.
void CopyLowerCase(char* out, const char* in);

// Processor-time interval timer.
class IntervalTimer
{
public:
  IntervalTimer();
  // True once more than seconds have passed since the last start; the timer
  // then starts again.
  bool HasElapsed(double seconds);

private:
  int32_t mStartTicks;
};

// Build-date stamp from the compiler's date ("Apr 14 2016") and time
// ("10:23:45"): "[Apr14 10:23]".
void FormatBuildStamp(const char* date, const char* time, CoreString* out);
// prefix, a blank and the stamp, in a process-wide string valid until the next call.
const char* BuildStampText(const char* date, const char* time, const char* prefix);
