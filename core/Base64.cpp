/*
 * Converts between bytes and standard base64. The decoder shifts 6-bit letter values into a small
 * accumulator and emits a byte whenever 8 bits are pending. The encoder packs up to three bytes
 * into a 24-bit group and writes four letters, padding short groups with "=".
 */
#include "core/Base64.h"

#include "platform/containers/CoreString.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for a character outside the alphabet, which ends the decoding.
int AlphabetValue(char c)
{
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

int32_t DecodeBase64(const char* text, uint8_t* out, int32_t capacity)
{
  if (!text) return 0;
  uint32_t acc = 0;
  int bits = 0;
  int32_t written = 0;
  for (; *text; ++text)
  {
    const int v = AlphabetValue(*text);
    if (v < 0) break;
    // Fewer than 8 bits are pending before each character, so 14 bits suffice.
    acc = ((acc << 6) | static_cast<uint32_t>(v)) & 0x3FFF;
    bits += 6;
    // For example, "TQ" gives 19 then 16: acc becomes 1232 with 12 bits, so the byte is 1232 >> 4
    // = 77.
    if (bits >= 8)
    {
      bits -= 8;
      // Once out is full, the rest of the text is ignored.
      if (written >= capacity) break;
      out[written++] = static_cast<uint8_t>(acc >> bits);
    }
  }
  return written;
}

void EncodeBase64(const uint8_t* bytes, int32_t n, CoreString* text)
{
  text->Set("");
  for (int32_t i = 0; i < n; i += 3)
  {
    // For example, with one byte 77 left, the group is 77 << 16. That encodes as "T", "Q" and then
    // two "=".
    const int32_t left = n - i;
    const uint32_t group = (static_cast<uint32_t>(bytes[i]) << 16) |
                           (left > 1 ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0u) |
                           (left > 2 ? static_cast<uint32_t>(bytes[i + 2]) : 0u);
    const char quad[5] = {kAlphabet[(group >> 18) & 63], kAlphabet[(group >> 12) & 63],
                          left > 1 ? kAlphabet[(group >> 6) & 63] : '=', left > 2 ? kAlphabet[group & 63] : '=', '\0'};
    text->Append(quad);
  }
}
