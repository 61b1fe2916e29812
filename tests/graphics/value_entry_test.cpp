/*
 * Tests how a caption control asks the user for a parameter value, and how the typed or picked
 * answer reaches the plug as plain and normalised values. It then tests the decimal reader used
 * for typed numbers. The fixture builds a plug, a background control and one caption per
 * parameter, all over kArea. AskForValue opens either a menu or a text entry, and the test editor
 * lets a test cancel it, commit text to it or queue a menu choice. ReadDecimalText is checked for
 * what it accepts, how it rounds, and that a locale with a decimal comma does not change it.
 */
#include "graphics/DecimalText.h"
#include "tests/graphics/controls_test_util.h"

#include <clocale>
#include <string>

using namespace graphics_test;

namespace {

// One caption per parameter, each over {100, 100, 160, 120}.
class ValueEntryTest : public ControlsFixture
{
protected:
  void SetUp() override
  {
    MakePlug(ApiAAX);
    Add(new TestControl(IRECT(0, 0, 300, 300)));
    // This colour and alignment 2 must reappear in the text entry's style in
    // PromptsByParameterKind.
    mStyle = IText(14, PaletteYellow, "Arial", 1, 2);
    // Captions are added in parameter order, so mCaptions[p] belongs to parameter p.
    for (int32_t p = 0; p < kParamCount; ++p)
      mCaptions.push_back(Add(new ICaptionControl(mPlug.get(), &kArea, p, &mStyle, false)));
    Attach();
  }

  static constexpr IRECT kArea{100, 100, 160, 120};
  IText mStyle;
  std::vector<ICaptionControl*> mCaptions;
};

// Lists choose from a menu of their display texts over the control; every
// other parameter types into an entry of 40 by 16 pixels centred on it.
TEST_F(ValueEntryTest, PromptsByParameterKind)
{
  // 40 by 16 centred on kArea's centre (130, 110): 130 minus and plus 20 across, 110 minus and
  // plus 8 down.
  const IRECT box(110, 102, 150, 118);
  const struct
  {
    int32_t param;
    std::vector<std::string> items;  // empty: a text entry
    // The index of the item marked as the current value, or -1 when no menu is expected.
    int checked;
    const char* entryText;
  } cases[] = {
    {kTime, {}, -1, "250.0"},
    {kMode, {"A", "B", "C"}, 1, nullptr},
    {kLink, {"off", "on"}, 0, nullptr},
    {kSteps, {}, -1, "0"},
    {kCut, {}, -1, "12.0"},
    {kFlag, {}, -1, "0"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.param);
    // Counting the menus shown so far lets each case check that it added one menu or none.
    const size_t menus = mEditor->ShownMenus().size();
    mCaptions[c.param]->AskForValue();
    if (c.items.empty())
    {
      ASSERT_TRUE(mEditor->TextEntryOpen());
      const auto& entry = mEditor->OpenTextEntry();
      EXPECT_EQ(c.entryText, entry.mInitialText);
      EXPECT_EQ(box, entry.mRect);
      EXPECT_EQ(mCaptions[c.param], entry.mControl);
      EXPECT_EQ(mPlug->Param(c.param), entry.mParam);
      EXPECT_EQ(PaletteYellow, entry.mStyle.mTextColor) << "the control's text style";
      EXPECT_EQ(2, entry.mStyle.mAlignment);
      // Cancelling must leave no menu and no plug call behind.
      mEditor->CancelTextEntry();
      EXPECT_EQ(menus, mEditor->ShownMenus().size());
      continue;
    }
    EXPECT_FALSE(mEditor->TextEntryOpen());
    ASSERT_EQ(menus + 1, mEditor->ShownMenus().size());
    const auto& menu = mEditor->ShownMenus().back();
    EXPECT_EQ(kArea, menu.mAt);
    ASSERT_EQ(c.items.size(), menu.mItems.size());
    for (size_t i = 0; i < c.items.size(); ++i)
    {
      EXPECT_EQ(c.items[i], menu.mItems[i].mText);
      // Only the item matching the current value carries MenuItemChecked; the others have no flags
      // at all.
      EXPECT_EQ(static_cast<int>(i) == c.checked ? MenuItemChecked : 0, menu.mItems[i].mFlags) << i;
    }
  }
  EXPECT_TRUE(mPlug->Calls().empty()) << "a cancelled entry or menu changes nothing";

  IRECT where(5, 6, 7, 8);
  // AskForValueIn uses the given rectangle as it is, with no centring.
  mCaptions[kTime]->AskForValueIn(&where);
  EXPECT_EQ(where, mEditor->OpenTextEntry().mRect);
  mEditor->CommitTextEntry("750");
  // 750 lies within kTime's 0..1000, as the typed cases show, so it stays 750 and the control
  // holds 750 over 1000, which is 0.75.
  EXPECT_DOUBLE_EQ(750.0, mPlug->Plain(kTime));
  EXPECT_DOUBLE_EQ(0.75, mCaptions[kTime]->Value());
}

TEST_F(ValueEntryTest, AMenuChoiceSetsThePickedValue)
{
  // The queued answer picks item 2 of A, B, C, and with three items the plain value 2 normalises
  // to 1.0. With no answer queued, the next menu is dismissed and nothing changes.
  mEditor->QueueMenuChoice({2});
  mCaptions[kMode]->AskForValue();
  EXPECT_DOUBLE_EQ(2.0, mPlug->Plain(kMode));
  EXPECT_DOUBLE_EQ(1.0, mCaptions[kMode]->Value());
  mCaptions[kMode]->AskForValue();  // dismissed
  EXPECT_DOUBLE_EQ(2.0, mPlug->Plain(kMode));
  EXPECT_TRUE(mPlug->Balanced());
}

TEST_F(ValueEntryTest, TypedTexts)
{
  const struct
  {
    int32_t param;
    double start;  // plain value before typing
    const char* text;
    double plain;  // after
  } cases[] = {
    {kTime, 250, "12.5", 12.5},   {kTime, 250, "1e2", 100},   {kTime, 250, " 7", 7},  {kTime, 250, "12.5ms", 12.5},
    {kTime, 250, ".5", 0.5},      {kTime, 250, "2000", 1000}, {kTime, 250, "-5", 0},  {kTime, 250, "1e999", 1000},
    {kTime, 250, "-1e999", 0},    {kTime, 250, "abc", 0},     {kTime, 250, "nan", 0}, {kTime, 250, "inf", 0},
    {kTime, 250, "-infinity", 0}, {kTime, 250, "0x1f4", 0},   {kTime, 250, "", 0},    {kCut, -12, "12.5", -12.5},
    {kCut, -12, "-3", 0},         {kCut, -12, "100", -60},    {kSteps, 0, "-7", -7},  {kSteps, 0, "7.6", 8},
    {kSteps, 0, "+3", 3},         {kMode, 1, "C", 2},         {kMode, 1, "c", 0},     {kMode, 1, "2", 0},
    {kLink, 0, "on", 1},          {kLink, 1, "On", 0},        {kFlag, 1, "1", 0},
  };
  // From the table: kTime holds out-of-range text at 0 or 1000, and text that does not begin a
  // plain decimal gives 0. kCut's typed number is negated, so 12.5 gives -12.5, -3 becomes 3 and
  // is held at 0, and 100 becomes -100 and is held at -60. kSteps rounds 7.6 to 8. Lists match
  // their display texts case-sensitively, and digits do not pick an item.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.param << " \"" << c.text << "\"");
    IParam* param = mPlug->Param(c.param);
    // Setting the plain value and pushing it to the controls puts the caption at its starting
    // value before the text is applied.
    param->mPlainValue = c.start;
    mEditor->PushParamToControls(c.param, c.start, false);
    mEditor->ApplyTextEntryResult(mCaptions[c.param], param, c.text);
    EXPECT_DOUBLE_EQ(c.plain, mPlug->Plain(c.param));
  }
  EXPECT_TRUE(mPlug->Balanced());

  mPlug->mCalls.clear();
  // Without a control, or without a parameter, the text is dropped and no call reaches the plug.
  mEditor->ApplyTextEntryResult(mCaptions[kTime], nullptr, "5");
  mEditor->ApplyTextEntryResult(nullptr, mPlug->Param(kTime), "5");
  EXPECT_TRUE(mPlug->Calls().empty());
}

// Text typed into an entry opened without a parameter goes to the control.
TEST_F(ValueEntryTest, AnEntryWithoutParameterHandsOverTheText)
{
  struct TextTaker : TestControl
  {
    using TestControl::TestControl;
    // Keeps the raw text so the test can see that it arrives unparsed.
    void TakeTextFromEntry(const char* text) override { mText = text; }
    std::string mText;
  };
  TextTaker* taker = Add(new TextTaker(IRECT(0, 0, 5, 5)));
  IRECT r(1, 2, 3, 4);
  mEditor->StartTextEntry(taker, taker->TextStyle(), &r, "x", nullptr);
  // This second entry is refused while the first one is open.
  mEditor->StartTextEntry(mCaptions[kTime], taker->TextStyle(), &r, "y", mPlug->Param(kTime));
  EXPECT_EQ(taker, mEditor->OpenTextEntry().mControl) << "one entry at a time";
  // The text goes to the control word for word; nothing parses it, so 1e999 neither overflows nor
  // reaches the plug.
  mEditor->CommitTextEntry("any text: 1e999");
  EXPECT_EQ("any text: 1e999", taker->mText);
  EXPECT_TRUE(mPlug->Calls().empty());
}

TEST(ReadDecimalText, OnlyPlainDecimalNumbersParse)
{
  const struct
  {
    const char* text;
    double value;
  } cases[] = {
    {"12.5", 12.5},
    {"-3", -3},
    {"+4e2", 400},
    {"4E-1", 0.4},
    {".5", 0.5},
    {"5.", 5},
    {"  7", 7},
    {"\t7", 7},
    {"12abc", 12},
    {"1.5.3", 1.5},
    {"1e", 1},
    {"1e+", 1},
    {"2e-1x", 0.2},
    {"1e999", HUGE_VAL},
    {"-1e999", -HUGE_VAL},
    {"1e-999", 0},
    {"0.000e999", 0},
    {"nan", 0},
    {"NaN", 0},
    {"inf", 0},
    {"-Infinity", 0},
    {"0x1A", 0},
    {"0x", 0},
    {"-", 0},
    {".", 0},
    {"", 0},
    {"e5", 0},
    {"--1", 0},
    {"x1", 0},
  };
  // Leading spaces and tabs are skipped, and reading stops at the first character that cannot
  // continue the number. An exponent without digits is ignored. Overflow gives HUGE_VAL with its
  // sign and underflow gives 0. nan, inf, hex and texts without leading digits give 0.
  for (const auto& c : cases) EXPECT_EQ(c.value, ReadDecimalText(c.text)) << '"' << c.text << '"';
  EXPECT_EQ(0.0, ReadDecimalText(nullptr));
}

// The nearest double, ties to even, however many digits or however far the
// exponent: halfway cases, the ends of the range, long texts.
TEST(ReadDecimalText, RoundsToTheNearestDouble)
{
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";  // 1 + 2^-53
  const std::string zeros(1000, '0');
  const struct
  {
    std::string text;
    double value;
  } cases[] = {
    {"9007199254740993", 0x1p53},
    {"9007199254740995", 0x1.0000000000002p53},
    {"9007199254740993.000000000000000000000000001", 0x1.0000000000001p53},
    {half, 1.0},
    {half + zeros + "1", 0x1.0000000000001p0},
    {"1.000000000000000111022302462515654042363166809082031249999", 1.0},
    {"0.1", 0x1.999999999999ap-4},
    {"123.456e-2", 0x1.3c0c1fc8f3238p0},
    {"1" + zeros + "e-1000", 1.0},
    {"0." + zeros + "1e1001", 1.0},
    {"1.7976931348623158e308", 0x1.fffffffffffffp1023},
    {"1.7976931348623159e308", HUGE_VAL},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
    {"2.4703282292062328e-324", 0x1p-1074},
    {"2.4703282292062327e-324", 0},
    {"1e99999999999999999999", HUGE_VAL},
    {"1e-99999999999999999999", 0},
  };
  // 2^53+1 lies halfway between 2^53 and 2^53+2 and ties to the even 2^53, while 2^53+3 ties up to
  // 2^53+4. Any nonzero digit after a halfway text, even a thousand zeros later, breaks the tie
  // upward.
  for (const auto& c : cases) EXPECT_EQ(c.value, ReadDecimalText(c.text.c_str())) << '"' << c.text.substr(0, 60) << '"';
}

// The C library reads numbers by the locale, which a host may have set.
TEST(ReadDecimalText, ReadsAPointInACommaLocale)
{
  // Copied into a string because later setlocale calls may overwrite the text the returned pointer
  // refers to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  bool set = false;
  // Locale names differ between systems; the first one that exists and uses a decimal comma is
  // kept.
  for (const char* name : {"de_DE.UTF-8", "de_DE", "German_Germany.1252", "German"})
  {
    const char* now = std::setlocale(LC_NUMERIC, name);
    if (now && std::localeconv()->decimal_point[0] == ',')
    {
      set = true;
      break;
    }
  }
  if (set)
  {
    EXPECT_EQ(12.5, ReadDecimalText("12.5"));
    // A comma ends the number, so 12,5 reads as 12 even in this locale.
    EXPECT_EQ(12, ReadDecimalText("12,5"));
  }
  // Restored before skipping, since GTEST_SKIP returns from the test at once.
  std::setlocale(LC_NUMERIC, before.c_str());
  if (!set) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

}  // namespace
