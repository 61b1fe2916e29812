// The assertion routine is declared only without NDEBUG.
#undef NDEBUG
#include <cassert>

#include "core/ConsistencyCheck.h"

void ReportFailedCheck(const char* expression, const char* file, int line)
{
#if defined(_WIN32)
  _assert(expression, file, static_cast<unsigned>(line));
#elif defined(__APPLE__)
  // No function name: Apple's routine then leaves it out of the message.
  __assert_rtn(nullptr, file, line, expression);
#else
  __assert_fail(expression, file, static_cast<unsigned>(line), "");
#endif
}
