#pragma once
// How the test hosts print their own lines. Their texts are UTF-8; on Windows a
// console gets them as UTF-16, a pipe or a file as the UTF-8 bytes. A failed
// write on any stream but standard error is kept with errno as the write left
// it, for FlushPrinted: by the end, errno may say anything.

#include <cstdio>
#include <string>

#if defined(__MINGW_PRINTF_FORMAT)
#define QO_HOST_PRINTF(string, first) __attribute__((format(__MINGW_PRINTF_FORMAT, string, first)))
#else
#define QO_HOST_PRINTF(string, first) __attribute__((format(printf, string, first)))
#endif

namespace qohost {

// Writes the text as it is.
void PrintText(FILE* stream, const std::string& text);
// printf's text, written as PrintText writes it.
void PrintFormat(FILE* stream, const char* format, ...) QO_HOST_PRINTF(2, 3);
// The text on one line, whatever words it echoes: control characters, line
// separators and bytes of no UTF-8 character escaped ("\n", "\x1B", "\u2028",
// "\x85"), then a line break.
void PrintLine(FILE* stream, const std::string& text);
// Writes out what the stream holds.
void FlushText(FILE* stream);
// Flushes every stream but standard error that the calls above wrote to; the
// system's reason for the first write on them that failed, empty when none did.
std::string FlushPrinted();

}  // namespace qohost
