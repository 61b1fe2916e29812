#pragma once
// What the test hosts share: their own output kept apart from a module's
// prints, and the report of validate.

#include <cstdio>
#include <string>

namespace qohost {

// Keeps the host's own output apart from a module's prints, which share standard
// output with it: from here on standard output goes to the null device, and the
// stream returned writes to the original standard output (standard output
// itself when it cannot be duplicated).
FILE* SeparateModuleOutput();

// One line per check: its outcome ("pass", "FAIL" or "skip"), its identifier,
// what it checks and, after a failure or a skip, why. A skipped check does not
// apply to the module and counts as neither pass nor failure. The lines go to
// the original standard output; the module's own prints go to the null device.
class Report
{
public:
  Report() : mOut(SeparateModuleOutput()) {}

  void Check(const std::string& id, const std::string& text, bool ok, const std::string& detail = {});
  void Skip(const std::string& id, const std::string& reason);
  // A line that is no check.
  void Note(const std::string& text);
  // The last line, which counts the three outcomes; the exit status: 1 after a failure.
  int Finish();

private:
  void Line(const char* outcome, const std::string& id, const std::string& text);

  FILE* mOut = nullptr;
  int mPassed = 0;
  int mFailed = 0;
  int mSkipped = 0;
};

}  // namespace qohost
