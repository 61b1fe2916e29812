#include "core/TextCopy.h"

#include <cstring>

void CopyTextToField(char* out, int outSize, const char* text)
{
  if (!out || outSize <= 0) return;
  size_t n = text ? std::strlen(text) : 0;
  if (n > static_cast<size_t>(outSize - 1)) n = static_cast<size_t>(outSize - 1);
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}
