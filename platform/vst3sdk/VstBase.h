#pragma once
// Basic types, result codes, interface identifiers and FUnknown of the VST 3
// binary interface, declared from its public facts.

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define PLUGIN_API __stdcall
#else
#define PLUGIN_API
#endif

namespace Vst {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;  // one byte on every platform, never bool
using tresult = int32;
using FIDString = const char8*;
using TUID = char8[16];
using String128 = char16[128];

// 0 and 1 everywhere; the failures take the COM values on Windows.
enum : tresult
{
  kResultOk = 0,
  kResultTrue = kResultOk,
  kResultFalse = 1,
#if defined(_WIN32)
  kNoInterface = static_cast<tresult>(0x80004002u),
  kInvalidArgument = static_cast<tresult>(0x80070057u),
  kNotImplemented = static_cast<tresult>(0x80004001u),
  kInternalError = static_cast<tresult>(0x80004005u),
  kNotInitialized = static_cast<tresult>(0x8000FFFFu),
  kOutOfMemory = static_cast<tresult>(0x8007000Eu),
#else
  kNoInterface = -1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
#endif
};

// A 16-byte identifier made from four 32-bit words, in the byte order of the
// platform: COM order on Windows, word order (most significant byte first) elsewhere.
struct Uid
{
  char8 bytes[16];

  static constexpr Uid FromWords(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
  {
    Uid u{};
#if defined(_WIN32)
    const uint32 head[3] = {l1, l2 >> 16, l2 & 0xFFFFu};
    const int headBytes[3] = {4, 2, 2};
    int at = 0;
    for (int w = 0; w < 3; ++w)
    {
      for (int b = 0; b < headBytes[w]; ++b)
      {
        u.bytes[at++] = static_cast<char8>((head[w] >> (8 * b)) & 0xFFu);
      }
    }
#else
    PutBigEndian(u.bytes, l1);
    PutBigEndian(u.bytes + 4, l2);
#endif
    PutBigEndian(u.bytes + 8, l3);
    PutBigEndian(u.bytes + 12, l4);
    return u;
  }

  bool Equals(const char8* other) const
  {
    return other && std::memcmp(bytes, other, 16) == 0;
  }

  // The four words as 32 upper-case hex digits, the same text on every platform.
  static void ToWordString(const char8* raw, char8 out[33]);

private:
  static constexpr void PutBigEndian(char8* at, uint32 word)
  {
    for (int b = 0; b < 4; ++b)
    {
      at[b] = static_cast<char8>((word >> (24 - 8 * b)) & 0xFFu);
    }
  }
};

class FUnknown
{
public:
  virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 PLUGIN_API addRef() = 0;
  virtual uint32 PLUGIN_API release() = 0;

  static constexpr Uid iid = Uid::FromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

// Answers a query for interface I of self: sets *obj, adds a reference, true.
template <class I, class T>
bool AnswerQuery(const TUID iid, T* self, void** obj)
{
  if (!I::iid.Equals(iid))
  {
    return false;
  }
  I* part = static_cast<I*>(self);
  part->addRef();
  *obj = part;
  return true;
}

}  // namespace Vst
