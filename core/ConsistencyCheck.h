#pragma once

// Consistency checks are compiled in only where QO_CONSISTENCY_CHECKS is
// defined (the Windows VST 3 modules). A failed check reports its expression,
// source file and line through the C runtime's assertion routine.
void ReportFailedCheck(const char* expression, const char* file, int line);

#if defined(QO_CONSISTENCY_CHECKS)
#define QO_CHECK(expression) ((expression) ? (void)0 : ReportFailedCheck(#expression, __FILE__, __LINE__))
#else
#define QO_CHECK(expression) ((void)sizeof(expression))
#endif
