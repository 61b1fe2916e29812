#pragma once
// Text helpers for the fixed-size fields of the VST 3 records.

#include <map>
#include <mutex>
#include <string>

#include "platform/vst3sdk/VstBase.h"

namespace Vst {

// 8-bit text into a UTF-16 field of dstUnits units, one unit per byte (Latin-1).
// Truncates and always ends with 0; a null source gives the empty text.
void Str8ToStr16(char16* dst, const char8* src, int32 dstUnits = 128);
// UTF-16 into a field of dstBytes bytes, keeping the low byte of each unit.
// Truncates and always ends with 0.
void Str16ToStr8(char8* dst, const char16* src, int32 dstBytes = 128);
// Same-width copies with the same truncation.
void Str8Copy(char8* dst, const char8* src, int32 dstBytes);
void Str16Copy(char16* dst, const char16* src, int32 dstUnits = 128);
int32 Str16Length(const char16* s);
bool Str16Equal(const char16* a, const char16* b);

// Converts each constant 8-bit text once; the UTF-16 copy lives until the module unloads.
class ConstStringTable
{
public:
  static ConstStringTable* instance();
  // The same copy for the same text pointer every time; "" for null.
  const char16* getString(const char8* str);

private:
  ConstStringTable() = default;
  std::mutex mLock;
  std::map<const char8*, std::u16string> mStrings;
};

}  // namespace Vst
