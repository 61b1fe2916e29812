#include "hosts/shared/Print.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include "platform/containers/WideText.h"
#endif

namespace qohost {

namespace {

// The streams but standard error that the host's text went to, and the errno of
// the first write on them that failed (0 while none has).
std::vector<FILE*> gPrinted;
int gFirstError = 0;

void Track(FILE* stream)
{
  if (stream != stderr && std::find(gPrinted.begin(), gPrinted.end(), stream) == gPrinted.end())
    gPrinted.push_back(stream);
}

// errno after a failed write. Windows' C library reads a pipe whose reader has
// gone as EINVAL (Windows says ERROR_NO_DATA, wine ERROR_PIPE_NOT_CONNECTED),
// where a POSIX system says EPIPE.
int WriteErrno()
{
#if defined(_WIN32)
  const unsigned long code = _doserrno;
  if (errno == EINVAL && (code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED)) return EPIPE;
#endif
  return errno != 0 ? errno : EIO;
}

// Right after each call that may write: errno is still the failed write's.
void KeepFailure(FILE* stream)
{
  if (stream != stderr && gFirstError == 0 && std::ferror(stream)) gFirstError = WriteErrno();
}

#if defined(_WIN32)
// The console the stream writes to; null for a pipe or a file.
HANDLE ConsoleOf(FILE* stream)
{
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}
#endif

// The length of the UTF-8 character that starts at text[i], and its code point;
// 0 for a byte that starts none (a stray continuation, an overlong form, a
// surrogate, past U+10FFFF, or cut short).
size_t Utf8Length(const std::string& text, size_t i, unsigned& code)
{
  const auto byte = [&text](size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
  const unsigned lead = byte(i);
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  // The second byte's range, narrower after the leads whose full range would hold those forms.
  const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (length == 0 || byte(i + 1) < low || byte(i + 1) > high) return 0;
  code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k)
  {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  return length;
}

// The escape of the character that starts at text[i], and its length in bytes;
// no escape for a character that keeps a line whole.
std::string Escape(const std::string& text, size_t i, size_t& length)
{
  const unsigned c = static_cast<unsigned char>(text[i]);
  char escaped[8] = {};
  length = 1;
  if (c == '\n') return "\\n";
  if (c == '\r') return "\\r";
  if (c == '\t') return "\\t";
  unsigned code = c;
  if (c >= 0x80) length = Utf8Length(text, i, code);
  // A byte of no character is escaped too: a terminal of another encoding may
  // take it for a control (0x85 a line break, 0x9B the start of a sequence, in Latin-1).
  if (length == 0 || code < 0x20 || code == 0x7F)
  {
    length = 1;
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    return escaped;
  }
  // The C1 controls (the next-line character among them), and the line and
  // paragraph separators.
  if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029)
  {
    std::snprintf(escaped, sizeof escaped, "\\u%04X", code);
    return escaped;
  }
  return {};
}

}  // namespace

void PrintText(FILE* stream, const std::string& text)
{
  Track(stream);
#if defined(_WIN32)
  const std::wstring wide = WideFromUtf8(text);
  const HANDLE console = ConsoleOf(stream);
  if (console && !wide.empty())
  {
    FlushText(stream);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
#endif
  std::fwrite(text.data(), 1, text.size(), stream);
  KeepFailure(stream);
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

void FlushText(FILE* stream)
{
  std::fflush(stream);
  KeepFailure(stream);
}

std::string FlushPrinted()
{
  for (FILE* stream : gPrinted) FlushText(stream);
  return gFirstError != 0 ? std::strerror(gFirstError) : std::string();
}

}  // namespace qohost
