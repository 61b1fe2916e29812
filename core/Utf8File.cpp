#include "core/Utf8File.h"

#if defined(_WIN32)
#include "platform/containers/WideText.h"

std::FILE* OpenUtf8File(const char* path, const char* mode)
{
  // Text that is not UTF-8 names no file.
  const std::wstring name = WideFromUtf8(path);
  return name.empty() ? nullptr : _wfopen(name.c_str(), WideFromUtf8(mode).c_str());
}
#else
std::FILE* OpenUtf8File(const char* path, const char* mode)
{
  return std::fopen(path, mode);
}
#endif
