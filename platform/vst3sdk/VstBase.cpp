/*
 * Turns a 16-byte identifier held in the platform's byte order into 32 upper-case hex digits,
 * reading bytes through a per-platform position table so every platform yields identical text.
 */
#include "platform/vst3sdk/VstBase.h"

namespace Vst {

void Uid::ToWordString(const char8* raw, char8 out[33])
{
  // Byte positions of the words' digits, most significant first.
#if defined(_WIN32)
  static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
  static const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
  static const char8 digits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i)
  {
    const auto b = static_cast<unsigned char>(raw[order[i]]);
    out[2 * i] = digits[b >> 4];
    out[2 * i + 1] = digits[b & 0xF];
  }
  out[32] = 0;
}

}  // namespace Vst
