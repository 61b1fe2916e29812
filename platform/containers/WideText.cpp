/*
 * Converts between UTF-8 and UTF-16 through the Windows API in two passes: a call with no output
 * buffer measures, then a second fills a string of exactly that length.
 */
#include "platform/containers/WideText.h"

#include <windows.h>

std::wstring WideFromUtf8(const std::string& text)
{
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  // Invalid input and empty input both yield 0 here, so both give an empty string.
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], length);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text)
{
  const int size = static_cast<int>(text.size());
  const int length =
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, &utf8[0], length, nullptr, nullptr);
  return utf8;
}
