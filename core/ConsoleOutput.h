#pragma once

// Standard-output lines of the audio path go through one writer, which tests
// may replace to capture them.
using ConsoleWriter = void (*)(const char* text);

// Installs a writer (null restores standard output); returns the previous one.
ConsoleWriter SetConsoleWriter(ConsoleWriter writer);

// Writes the text as it is.
void ConsolePrint(const char* text);

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void ConsolePrintf(const char* format, ...);
