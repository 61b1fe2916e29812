#include "hosts/shared/Print.h"

#include <cstdarg>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include "platform/containers/WideText.h"
#endif

namespace qohost {

namespace {

#if defined(_WIN32)
// The console the stream writes to; null for a pipe or a file.
HANDLE ConsoleOf(FILE* stream)
{
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}
#endif

// The escape of the character that starts at text[i], and its length in bytes;
// no escape for a character that keeps a line whole.
std::string Escape(const std::string& text, size_t i, size_t& length)
{
  const auto byte = [&text](size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
  const unsigned c = byte(i);
  char escaped[8] = {};
  length = 1;
  if (c == '\n') return "\\n";
  if (c == '\r') return "\\r";
  if (c == '\t') return "\\t";
  if (c < 0x20 || c == 0x7F)
  {
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    return escaped;
  }
  // UTF-8 of U+0080 to U+009F (the C1 controls, the next-line character among
  // them), and of U+2028 and U+2029 (the line and paragraph separators).
  if (c == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F)
  {
    length = 2;
    std::snprintf(escaped, sizeof escaped, "\\u%04X", byte(i + 1));
    return escaped;
  }
  if (c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9))
  {
    length = 3;
    return byte(i + 2) == 0xA8 ? "\\u2028" : "\\u2029";
  }
  return {};
}

}  // namespace

void PrintText(FILE* stream, const std::string& text)
{
#if defined(_WIN32)
  const std::wstring wide = WideFromUtf8(text);
  const HANDLE console = ConsoleOf(stream);
  if (console && !wide.empty())
  {
    std::fflush(stream);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
#endif
  std::fwrite(text.data(), 1, text.size(), stream);
}

void PrintFormat(FILE* stream, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::vector<char> text(static_cast<size_t>(size > 0 ? size : 0) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  PrintText(stream, std::string(text.data(), text.size() - 1));
}

void PrintLine(FILE* stream, const std::string& text)
{
  std::string line;
  for (size_t i = 0, length = 1; i < text.size(); i += length)
  {
    const std::string escaped = Escape(text, i, length);
    line += escaped.empty() ? text.substr(i, length) : escaped;
  }
  PrintText(stream, line + "\n");
}

}  // namespace qohost
