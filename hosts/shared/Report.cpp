/*
 * Sends the host's report lines to the original standard output while anything else written there
 * goes to the null device. Report tallies each outcome: Check and Skip each build one line through
 * Line, which hands it to Note to be escaped and flushed. Finish prints the tally and turns it
 * into the exit status.
 */
#include "hosts/shared/Report.h"

#include "hosts/shared/Print.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qohost {

FILE* SeparateModuleOutput()
{
  // Flushed first, so text buffered before the switch reaches the original output and not the null
  // device.
  std::fflush(stdout);
#if defined(_WIN32)
  const int saved = _dup(1);
  FILE* out = saved >= 0 ? _fdopen(saved, "w") : nullptr;
  const int null = _open("NUL", _O_WRONLY);
  // Descriptor 1 is moved only when both the copy and the null device exist; otherwise standard
  // output stays where it was.
  if (out && null >= 0)
  {
    _dup2(null, 1);
    _close(null);
  }
#else
  const int saved = dup(1);
  FILE* out = saved >= 0 ? fdopen(saved, "w") : nullptr;
  const int null = open("/dev/null", O_WRONLY);
  if (out && null >= 0)
  {
    dup2(null, 1);
    close(null);
  }
#endif
  return out ? out : stdout;
}

void Report::Check(const std::string& id, const std::string& text, bool ok, const std::string& detail)
{
  if (ok)
  {
    ++mPassed;
    Line("pass", id, text);
  }
  else
  {
    ++mFailed;
    Line("FAIL", id, detail.empty() ? text : text + ": " + detail);
  }
}

void Report::Skip(const std::string& id, const std::string& reason)
{
  ++mSkipped;
  Line("skip", id, reason);
}

void Report::Note(const std::string& text)
{
  PrintLine(mOut, text);
  // Flushed at once, so each line is written before the next check runs.
  FlushText(mOut);
}

int Report::Finish()
{
  Note("validate: " + std::to_string(mPassed) + " pass, " + std::to_string(mFailed) + " FAIL, " +
       std::to_string(mSkipped) + " skip");
  // For example, 3 pass, 1 FAIL and 2 skip give 1; skips alone give 0.
  return mFailed > 0 ? 1 : 0;
}

void Report::Line(const char* outcome, const std::string& id, const std::string& text)
{
  Note(std::string(outcome) + "  " + id + "  " + text);
}

}  // namespace qohost
