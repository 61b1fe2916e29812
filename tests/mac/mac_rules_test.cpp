// The Cocoa editor's arithmetic, checked against the values the editor must produce.

#include "graphics/IPopupMenu.h"
#include "mac/MacEditorRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every geometry case flips the y axis against this view height, so changing it changes every
// expected y below.
constexpr int32_t kHeight = 368;

// Copies each byte as one UTF-16 unit, which is enough for the plain ASCII test strings here.
std::u16string U16(const char* text)
{
  return std::u16string(text, text + std::strlen(text));
}

TEST(MacGeometry, ViewRectanglesAndDrawRegions)
{
  struct Case
  {
    IRECT r;
    MacViewRect view;
  };
  // Traced from the first case, the view rectangle keeps x, adds one to both extents and flips y
  // as height minus bottom minus one: IRECT(10, 20, 60, 40) gives width 60 - 10 + 1 = 51, height
  // 21 and y = 368 - 40 - 1 = 327. A control reaching the view's bottom edge gets y = -1.
  const Case cases[] = {
    {IRECT(10, 20, 60, 40), {10, 327, 51, 21}},
    {IRECT(0, 0, 700, 368), {0, -1, 701, 369}},
    {IRECT(5, 367, 6, 368), {5, -1, 2, 2}},
  };
  for (const Case& c : cases)
  {
    const MacViewRect v = ViewRectOf(c.r, kHeight);
    EXPECT_EQ(v.mX, c.view.mX);
    EXPECT_EQ(v.mY, c.view.mY);
    EXPECT_EQ(v.mWidth, c.view.mWidth);
    EXPECT_EQ(v.mHeight, c.view.mHeight);
  }

  // drawRect: truncates each coordinate on its own, then turns the y axis.
  EXPECT_EQ(RegionOfDrawRect({0, 0, 700, 368}, kHeight), IRECT(0, 0, 700, 368));
  // Traced: {10.9, 20.5, 30.7, 40.2} truncates to x 10, y 20, width 30, height 40, so left 10,
  // right 40, top 368 - (20 + 40) = 308 and bottom 368 - 20 = 348. The timer case below runs {10,
  // 327, 51, 21} back to top 368 - 348 = 20 and bottom 41.
  EXPECT_EQ(RegionOfDrawRect({10.9, 20.5, 30.7, 40.2}, kHeight), IRECT(10, 308, 40, 348));
  // A timer's request comes back as the control's area, widened by the view rectangle's extra pixel.
  EXPECT_EQ(RegionOfDrawRect(ViewRectOf(IRECT(10, 20, 60, 40), kHeight), kHeight), IRECT(10, 20, 61, 41));
}

TEST(MacGeometry, MousePositionsAndMenuAnchors)
{
  struct Case
  {
    double x, y;
    int32_t wantX, wantY;
  };
  // The expected values fit x = whole part minus 2 and y = 368 - whole part - 3, with truncation
  // before the subtraction: 50.2 gives 368 - 50 - 3 = 315, not 314. Points near the edges map to
  // negative editor coordinates.
  const Case cases[] = {
    {102.7, 50.2, 100, 315},
    {0.0, 0.0, -2, 365},
    {2.0, 365.0, 0, 0},
    {699.99, 367.5, 697, -2},
  };
  for (const Case& c : cases)
  {
    int32_t x = 0, y = 0;
    EditorPointOf(c.x, c.y, kHeight, &x, &y);
    EXPECT_EQ(x, c.wantX) << c.x;
    EXPECT_EQ(y, c.wantY) << c.y;
  }

  // The anchor comes from the flipped view rectangle, not the control's IRECT, so its y is in view
  // coordinates.
  const MacViewPoint anchor = MenuAnchorOf(ViewRectOf(IRECT(10, 20, 60, 40), kHeight));
  EXPECT_EQ(anchor.mX, 10.0);
  EXPECT_EQ(anchor.mY, 323.0);  // 4 points below the bottom edge at 327
}

TEST(MacEvents, ButtonsAndModifiers)
{
  struct Case
  {
    uint64_t flags;
    bool rightEvent;
    IMouseKeys want;
  };
  // A right-button event never sets left, and Command adds right only to a left event. Control
  // maps to mControl and Option to mAlt.
  const Case cases[] = {
    {0, false, {true, false, false, false, false}},
    {kMacCommandKey, false, {true, true, false, false, false}},  // Command-click: left and right
    {0, true, {false, true, false, false, false}},
    {kMacCommandKey, true, {false, true, false, false, false}},
    {kMacShiftKey, false, {true, false, true, false, false}},
    {kMacControlKey | kMacOptionKey, true, {false, true, false, true, true}},
    {kMacShiftKey | kMacControlKey | kMacOptionKey | kMacCommandKey, false, {true, true, true, true, true}},
    {0xFFFFu, false, {true, false, false, false, false}},  // device bits are not modifiers
  };
  for (const Case& c : cases)
  {
    const IMouseKeys k = MouseKeysOf(c.flags, c.rightEvent);
    // Comparing the flags as vectors makes a failure print all five at once.
    const std::vector<bool> got = {k.mLeft, k.mRight, k.mShift, k.mControl, k.mAlt};
    const std::vector<bool> want = {c.want.mLeft, c.want.mRight, c.want.mShift, c.want.mControl, c.want.mAlt};
    EXPECT_EQ(got, want) << std::hex << c.flags << " right event " << c.rightEvent;
  }
}

TEST(MacEvents, KeyMap)
{
  struct Case
  {
    uint16_t keyCode;
    const char* characters;
    int32_t want;
  };
  // Arrows and space are found by key code alone, letters by their character in either case. Text
  // with zero or more than one character is dropped before the key code is looked at.
  const Case cases[] = {
    {49, " ", EditorKeySpace}, {126, "x", EditorKeyUp},  // arrows by key code, whatever they carry
    {125, "x", EditorKeyDown}, {123, "x", EditorKeyLeft},  {124, "x", EditorKeyRight},
    {0, "a", EditorKeyA},      {0, "A", EditorKeyA},       {6, "z", EditorKeyZ},
    {6, "Z", EditorKeyZ},      {29, "0", EditorKeyDigit0}, {25, "9", EditorKeyDigit9},
    {41, ";", kMacKeyPassed},  {65, " ", kMacKeyPassed},  // a space without its key code is no editor key
    {36, "\r", kMacKeyPassed}, {0, "", kMacKeyDropped},    {0, "ab", kMacKeyDropped},
    {126, "", kMacKeyDropped},  // even an arrow needs its one character
  };
  for (const Case& c : cases)
  {
    const std::u16string chars = U16(c.characters);
    // The length is passed explicitly, so the empty and two-character cases are judged by count,
    // not by a terminator.
    EXPECT_EQ(EditorKeyOfEvent(c.keyCode, chars.data(), chars.size()), c.want)
      << "code " << c.keyCode << " '" << c.characters << "'";
  }
}

TEST(MacEvents, WheelDeltaAndTimerInterval)
{
  // The delta truncates toward zero, so -0.99 gives 0, and saturates at INT32_MAX for 1e12.
  const std::pair<double, int32_t> wheel[] = {{0.4, 0}, {-2.7, -2}, {3.0, 3}, {-0.99, 0}, {1e12, 2147483647}};
  for (const auto& w : wheel) EXPECT_EQ(WheelDeltaOf(w.first), w.second) << w.first;
  // The interval is one second divided by the rate: 25 gives 0.04.
  EXPECT_DOUBLE_EQ(TimerIntervalOf(25), 0.04);
  EXPECT_DOUBLE_EQ(TimerIntervalOf(30), 1.0 / 30.0);
}

TEST(MacPixels, DoublingThresholdRowsAndBuffer)
{
  // Doubling starts at exactly 2.0; 1.9 does not double.
  EXPECT_TRUE(UsesPixelDoubling(2.0));
  EXPECT_FALSE(UsesPixelDoubling(1.9));
  EXPECT_FALSE(UsesPixelDoubling(1.5));
  EXPECT_FALSE(UsesPixelDoubling(1.0));

  // Each row is twice the width, rounded up to a multiple of 4: 701 gives 1402, then 1404, and 1
  // gives 2, then 4.
  EXPECT_EQ(DoubledRowLength(700), 1400);
  EXPECT_EQ(DoubledRowLength(701), 1404);
  EXPECT_EQ(DoubledRowLength(1), 4);
  // 368 source rows each become two doubled rows of 1400 four-byte pixels, so 8 bytes per span
  // entry per source row, plus 32.
  EXPECT_EQ(DoublingBufferBytes(700, 368), size_t(368) * 1400 * 8 + 32);
}

TEST(MacPixels, EachPixelBecomesATwoByTwoBlock)
{
  // 3 x 2 pixels in rows of 4; the doubled rows are 8 long.
  const uint32_t source[] = {1, 2, 3, 99, 4, 5, 6, 99};
  const int32_t span = DoubledRowLength(3);
  ASSERT_EQ(span, 8);
  // Four output rows of span 8, zero-filled so that columns 6 and 7, which doubling never writes,
  // stay 0.
  std::vector<uint32_t> doubled(static_cast<size_t>(span) * 4, 0);
  // A source pitch of 4 skips each row's trailing 99.
  DoublePixels(source, 3, 2, 4, doubled.data(), span);
  const std::vector<uint32_t> want = {
    1, 1, 2, 2, 3, 3, 0, 0,  //
    1, 1, 2, 2, 3, 3, 0, 0,  //
    4, 4, 5, 5, 6, 6, 0, 0,  //
    4, 4, 5, 5, 6, 6, 0, 0,
  };
  EXPECT_EQ(doubled, want);
}

TEST(MacSystemRules, ColorSpaceByVersion)
{
  EXPECT_FALSE(UsesSystemColorProfile(0x1068));  // 10.6.8
  EXPECT_FALSE(UsesSystemColorProfile(0x106F));
  EXPECT_TRUE(UsesSystemColorProfile(0x1070));  // 10.7
  EXPECT_TRUE(UsesSystemColorProfile(0x1099));
  // The fallback version counts as below the 0x1070 threshold.
  EXPECT_FALSE(UsesSystemColorProfile(kMacFallbackSystemVersion));
}

TEST(MacSystemRules, AlertButtonsAndAnswers)
{
  struct Case
  {
    int32_t type;
    const char* buttons[3];
    int32_t answers[4];  // default, alternate, other, cancel
  };
  // The answers are indexed by response as default, alternate, other, cancel. Type 2 gives the
  // same buttons and answers as type 0, and a cancel response gives 0 for every type shown.
  const Case cases[] = {
    {0, {nullptr, nullptr, nullptr}, {1, 0, 0, 0}}, {1, {nullptr, "Cancel", nullptr}, {1, 2, 0, 0}},
    {3, {"Yes", "No", "Cancel"}, {6, 7, 2, 0}},     {4, {"Yes", "No", nullptr}, {6, 7, 0, 0}},
    {2, {nullptr, nullptr, nullptr}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases)
  {
    const MacAlertButtons b = AlertButtonsOf(c.type);
    const char* got[3] = {b.mDefault, b.mAlternate, b.mOther};
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(std::string(got[i] ? got[i] : "-"), std::string(c.buttons[i] ? c.buttons[i] : "-"))
        << "type " << c.type << " button " << i;
    }
    for (uint64_t response = 0; response < 4; ++response)
      EXPECT_EQ(AlertAnswerOf(c.type, response), c.answers[response]) << "type " << c.type << " response " << response;
  }
  // Flags above the button number do not change the answer.
  EXPECT_EQ(AlertAnswerOf(4, 0x100 | 1), 7);
}

TEST(MacImages, NamesFoundByBaseNameOnlyWhenPng)
{
  struct Case
  {
    const char* name;
    bool png;
    const char* base;
  };
  // The extension is the text after the last dot, compared without case. The base name drops the
  // directory and only that last extension, so dots in a directory name do not count.
  const Case cases[] = {
    {"resources/img/bg.png", true, "bg"},
    {"knob.PNG", true, "knob"},
    {"a/b.c/strip.Png", true, "strip"},
    {"png", true, "png"},  // no dot: the whole name is the extension
    {"PNG", true, "PNG"},
    {"bg", false, "bg"},
    {"bg.jpg", false, "bg"},
    {"bg.png.txt", false, "bg.png"},
    {"bg.pngx", false, "bg"},
    {"img.d/bg", false, "bg"},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(IsPngImageName(c.name), c.png) << c.name;
    EXPECT_EQ(ImageBaseName(c.name), c.base) << c.name;
  }
}

TEST(MacMenus, ItemLooks)
{
  // The submenu only needs to exist; its address is what makes an item a submenu.
  IPopupMenu sub;
  struct Case
  {
    IPopupMenuItem item;
    MacMenuItemLook want;
  };
  // The expected fields are kind, indented, checked and enabled. A submenu item stays enabled
  // although it carries MenuItemDisabled, and a separator is never enabled.
  Case cases[] = {
    {IPopupMenuItem("plain"), {MacMenuItemLook::Action, false, false, true}},
    {IPopupMenuItem("checked, disabled", MenuItemChecked | MenuItemDisabled),
     {MacMenuItemLook::Action, false, true, false}},
    {IPopupMenuItem("title", MenuItemTitle), {MacMenuItemLook::Action, true, false, true}},
    {IPopupMenuItem("", MenuItemSeparator), {MacMenuItemLook::Separator, false, false, false}},
    {IPopupMenuItem("more", MenuItemDisabled, &sub), {MacMenuItemLook::Submenu, false, false, true}},
  };
  for (const Case& c : cases)
  {
    const MacMenuItemLook got = MenuItemLookOf(c.item);
    EXPECT_EQ(got.mKind, c.want.mKind) << c.item.Text();
    EXPECT_EQ(got.mIndented, c.want.mIndented) << c.item.Text();
    EXPECT_EQ(got.mChecked, c.want.mChecked) << c.item.Text();
    EXPECT_EQ(got.mEnabled, c.want.mEnabled) << c.item.Text();
  }
}

// A character-check callback: the set is a NUL-terminated byte string, and each byte is read
// unsigned so it is never sign-extended before the comparison.
bool InString(char16_t c, const void* set)
{
  for (const char* p = static_cast<const char*>(set); *p; ++p)
  {
    if (c == static_cast<unsigned char>(*p)) return true;
  }
  return false;
}

bool Accepted(const char* text, const char* set, int32_t maxLength, int32_t maxValue = 0)
{
  const std::u16string t = U16(text);
  // A null set passes a null checker, which the cases below show lets any character through.
  return EntryTextAccepted(t.data(), t.size(), set ? InString : nullptr, set, maxLength, maxValue);
}

TEST(MacTextEntry, CharacterSetsByParameterType)
{
  EXPECT_STREQ(EntryCharactersOf(DoubleParam), "0123456789.-+");
  EXPECT_STREQ(EntryCharactersOf(IntParam), "0123456789-+");
  EXPECT_STREQ(EntryCharactersOf(BoolParam), "0123456789-+");
  EXPECT_STREQ(EntryCharactersOf(EnumParam), "0123456789-+");
  EXPECT_STREQ(EntryCharactersOf(NoType), "");
}

TEST(MacTextEntry, FormatterRule)
{
  const char* real = EntryCharactersOf(DoubleParam);
  const char* whole = EntryCharactersOf(IntParam);
  struct Case
  {
    const char* text;
    const char* set;
    int32_t maxLength;
    int32_t maxValue;
    bool want;
  };
  // A maxLength or maxValue of 0 imposes no limit. maxValue bounds only from above, so -500 passes
  // a limit of 100. Empty text passes even an empty set.
  const Case cases[] = {
    {"12.5", real, 7, 0, true},
    {"1e3", real, 7, 0, false},
    {"-1234.5", real, 7, 0, true},
    {"-1234.56", real, 7, 0, false},  // the eighth character
    {"1.5", whole, 7, 0, false},
    {"+15", whole, 7, 0, true},
    {"1", "", 7, 0, false},  // no type: nothing can be typed
    {"", "", 7, 0, true},
    {"1 2", real, 7, 0, false},  // a pasted blank refuses the whole text
    {"anything at all", nullptr, 0, 0, true},
    {"12345678", nullptr, 0, 0, true},
    {"99", whole, 0, 100, true},
    {"101", whole, 0, 100, false},
    {"-500", whole, 0, 100, true},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Accepted(c.text, c.set, c.maxLength, c.maxValue), c.want)
      << "'" << c.text << "' max length " << c.maxLength << " max value " << c.maxValue;
  }
}

TEST(MacTextEntry, LeadingIntegerReadsAsIntValueDoes)
{
  // Leading blanks and one sign are skipped, then digits are read up to the first non-digit. No
  // digit right after the sign gives 0, so "- 5" reads as 0.
  const std::pair<const char*, int64_t> cases[] = {{"42", 42}, {"  -7x", -7}, {"+3", 3},  {"abc", 0},
                                                   {"", 0},    {"12.9", 12},  {"- 5", 0}, {"007", 7}};
  for (const auto& c : cases)
  {
    const std::u16string t = U16(c.first);
    EXPECT_EQ(LeadingIntegerOf(t.data(), t.size()), c.second) << c.first;
  }
}

}  // namespace
