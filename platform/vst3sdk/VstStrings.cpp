/*
 * Copies and converts text into the fixed-size fields of the VST 3 records, with all four copy
 * functions truncating through one shared helper. Constant 8-bit texts are turned into UTF-16
 * copies held in a single locked table, one copy per pointer.
 */
#include "platform/vst3sdk/VstStrings.h"

namespace Vst {

namespace {

// Copies up to capacity - 1 units of src, converted by Convert, and ends with 0.
template <class To, class From, class Convert>
void CopyTruncated(To* dst, const From* src, int32 capacity, Convert convert)
{
  // A null destination or a capacity of 0 or less writes nothing.
  if (!dst || capacity <= 0)
  {
    return;
  }
  int32 n = 0;
  if (src)
  {
    // Stops one unit short of capacity to keep room for the ending 0: capacity 4 and "hello" give
    // "hel".
    for (; n < capacity - 1 && src[n] != 0; ++n)
    {
      dst[n] = convert(src[n]);
    }
  }
  dst[n] = 0;
}

}  // namespace

void Str8ToStr16(char16* dst, const char8* src, int32 dstUnits)
{
  // Going through unsigned char turns a byte such as 0xE9 into the unit 0x00E9 instead of a
  // sign-extended one.
  CopyTruncated(dst, src, dstUnits, [](char8 c) { return static_cast<char16>(static_cast<unsigned char>(c)); });
}

void Str16ToStr8(char8* dst, const char16* src, int32 dstBytes)
{
  CopyTruncated(dst, src, dstBytes, [](char16 c) { return static_cast<char8>(c & 0xFF); });
}

void Str8Copy(char8* dst, const char8* src, int32 dstBytes)
{
  CopyTruncated(dst, src, dstBytes, [](char8 c) { return c; });
}

void Str16Copy(char16* dst, const char16* src, int32 dstUnits)
{
  CopyTruncated(dst, src, dstUnits, [](char16 c) { return c; });
}

int32 Str16Length(const char16* s)
{
  int32 n = 0;
  while (s && s[n] != 0)
  {
    ++n;
  }
  return n;
}

bool Str16Equal(const char16* a, const char16* b)
{
  if (!a || !b)
  {
    return a == b;
  }
  for (; *a && *a == *b; ++a, ++b)
  {}
  return *a == *b;
}

ConstStringTable* ConstStringTable::instance()
{
  static ConstStringTable table;
  return &table;
}

const char16* ConstStringTable::getString(const char8* str)
{
  if (!str)
  {
    return u"";
  }
  try
  {
    std::lock_guard<std::mutex> hold(mLock);
    // The key is the pointer, not the text. Equal texts at two addresses get two copies, and a
    // pointer reused for other text returns the first text's copy.
    auto found = mStrings.find(str);
    if (found == mStrings.end())
    {
      std::u16string wide;
      for (const char8* c = str; *c; ++c)
      {
        wide.push_back(static_cast<char16>(static_cast<unsigned char>(*c)));
      }
      found = mStrings.emplace(str, std::move(wide)).first;
    }
    return found->second.c_str();
  }
  catch (...)
  {
    // A failed allocation yields "".
    return u"";
  }
}

}  // namespace Vst
