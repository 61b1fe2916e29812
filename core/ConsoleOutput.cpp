/*
 * Sends text either to one replaceable writer held in an atomic pointer or, while none is set, to
 * standard output.
 */
#include "core/ConsoleOutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<ConsoleWriter> gWriter{nullptr};
}

ConsoleWriter SetConsoleWriter(ConsoleWriter writer)
{
  return gWriter.exchange(writer);
}

void ConsolePrint(const char* text)
{
  const ConsoleWriter writer = gWriter.load(std::memory_order_relaxed);
  if (writer)
    writer(text);
  else
    std::fputs(text, stdout);
}

void ConsolePrintf(const char* format, ...)
{
  // Longer formatted output is cut to 255 characters.
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  ConsolePrint(text);
}
