/*
 * Copies text into fixed-size character fields, cut to outSize - 1 bytes and always terminated.
 * The UTF-8 variant moves its cut back so no multi-byte character is split.
 */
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

void CopyUtf8ToField(char* out, int outSize, const char* text, size_t length)
{
  if (!out || outSize <= 0) return;
  if (!text) length = 0;
  size_t n = length;
  if (n > static_cast<size_t>(outSize - 1))
  {
    n = static_cast<size_t>(outSize - 1);
    // Back up over continuation bytes (at most three: a longer run is not UTF-8).
    size_t cut = n;
    // For a field of 4 and a three-byte character at bytes 2 to 4, byte 3 is a continuation byte,
    // so cut backs to 2 and two bytes are copied.
    for (int step = 0; step < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++step) --cut;
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) n = cut;
  }
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}
