// The assertion routine is declared only without NDEBUG.
#undef NDEBUG
#include <cassert>

#include "core/ConsistencyCheck.h"

void ReportFailedCheck(const char* expression, const char* file, int line)
{
#if defined(_WIN32)
  _assert(expression, file, static_cast<unsigned>(line));
#else
  __assert_fail(expression, file, static_cast<unsigned>(line), "");
#endif
}
