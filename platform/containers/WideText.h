#pragma once
// UTF-8 text inside, UTF-16 at the Windows interfaces that take names (files,
// modules, dialogs, the command line and the console).

#if defined(_WIN32)
#include <string>

// Text that is not valid UTF-8 (or UTF-16) converts to an empty string.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
#endif
