// Text copies into and out of the fixed-size record fields.

#include <gtest/gtest.h>

#include <string>

#include "platform/vst3sdk/VstStrings.h"

namespace {

using namespace Vst;

// The field is pre-filled with '#' so that the terminator at index 127 can only come from the
// conversion. A String128 holds 128 units, so 200 source characters are cut to 127 plus the
// terminator.
TEST(Strings, EightBitIntoUtf16TruncatesAndTerminates)
{
  const std::string longText(200, 'x');
  String128 field;
  for (char16& c : field)
  {
    c = u'#';
  }
  Str8ToStr16(field, longText.c_str());
  EXPECT_EQ(Str16Length(field), 127);
  EXPECT_EQ(field[127], 0);

  Str8ToStr16(field, "\xE9t\xE9");  // Latin-1 bytes widen without sign extension
  EXPECT_EQ(std::u16string(field), u"\u00E9t\u00E9");
  // A null source leaves an empty string in the field, not the earlier text.
  Str8ToStr16(field, nullptr);
  EXPECT_EQ(field[0], 0);
}

TEST(Strings, Utf16IntoEightBitKeepsLowBytesAndTruncates)
{
  std::u16string longText(300, u'y');
  char8 bytes[128];
  // 300 UTF-16 units go into 128 bytes: 127 are kept and the last byte is the terminator.
  Str16ToStr8(bytes, longText.c_str());
  EXPECT_EQ(std::string(bytes), std::string(127, 'y'));

  Str16ToStr8(bytes, u"A\u0142\u00E9");  // U+0142 keeps its low byte 0x42
  EXPECT_EQ(std::string(bytes), "AB\xE9");

  char8 small[4];
  // With an explicit size of 4, only three characters fit before the terminator.
  Str16ToStr8(small, u"abcdef", 4);
  EXPECT_STREQ(small, "abc");
}

TEST(Strings, ConstantTableConvertsEachTextOnce)
{
  static const char8 kTitle[] = "Left Delay Time";
  ConstStringTable* table = ConstStringTable::instance();
  const char16* first = table->getString(kTitle);
  EXPECT_EQ(std::u16string(first), u"Left Delay Time");
  // A second lookup of the same text returns the first pointer, so the text is converted only
  // once.
  EXPECT_EQ(table->getString(kTitle), first);
  EXPECT_EQ(ConstStringTable::instance(), table);
  EXPECT_EQ(std::u16string(table->getString(nullptr)), u"");
}

TEST(Strings, Utf16Comparison)
{
  EXPECT_TRUE(Str16Equal(u"on", u"on"));
  EXPECT_FALSE(Str16Equal(u"on", u"off"));
  EXPECT_FALSE(Str16Equal(u"o", u"on"));
  EXPECT_TRUE(Str16Equal(nullptr, nullptr));
  // Two nulls are equal, but an empty string is not equal to null.
  EXPECT_FALSE(Str16Equal(u"", nullptr));
}

}  // namespace
