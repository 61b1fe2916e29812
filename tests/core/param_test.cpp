/*
 * Exercises IParam. The Define calls set name, range, step-derived decimals and display texts.
 * SetFromNormalized maps a 0..1 value through the shape exponent, rounds by step and type, and
 * clamps. FormatValue renders numbers, display texts and negation into a buffer of kParamTextSize.
 * Every formatting check goes through Format, which also guards the byte just after that buffer.
 */
#include "core/IParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Fills the buffer with '#' so an overrun shows at index kParamTextSize; the returned string ends
// at the first terminator FormatValue writes.
std::string Format(const IParam& p, double value, bool normalized = false, bool useDisplayTexts = false)
{
  char text[kParamTextSize + 8];
  std::memset(text, '#', sizeof(text));
  p.FormatValue(value, normalized, text, useDisplayTexts);
  EXPECT_EQ(text[kParamTextSize], '#') << "wrote past the text buffer";
  return text;
}

TEST(IParam, NewParameterHasUnitRangeAndFormatsAsZero)
{
  IParam p;
  EXPECT_EQ(p.mParamType, NoType);
  EXPECT_EQ(p.mLowerBound, 0.0);
  EXPECT_EQ(p.mUpperBound, 1.0);
  EXPECT_EQ(p.mShapeExponent, 1.0);
  EXPECT_TRUE(p.mAutomatable);
  EXPECT_EQ(Format(p, p.mPlainValue), "0");
  EXPECT_STREQ(p.Name(), "");
}

TEST(IParam, DefineOperationsSetRangeAndKeepTheFirstType)
{
  IParam single;
  // An enum of one value still gets an upper bound of 1, while ten values give 0..9.
  single.DefineEnum("Mode", 0, 1, "", "");
  EXPECT_EQ(single.mUpperBound, 1.0);

  IParam ten;
  ten.DefineEnum("Mode", 3, 10, "", "");
  EXPECT_EQ(ten.mUpperBound, 9.0);
  EXPECT_EQ(ten.mPlainValue, 3.0);
  EXPECT_EQ(ten.mDefaultValue, 3.0);

  IParam inverted;
  // A minimum of 10 with a maximum of 5 and a step of 1 ends with an upper bound of 11.
  inverted.DefineDouble("Time", 10.0, 10.0, 5.0, 1.0, "ms", "Left", 1.0);
  EXPECT_EQ(inverted.mUpperBound, 11.0);

  IParam integer;
  // The integer case likewise turns a maximum of 2, below the minimum of 4, into the range 4..5.
  integer.DefineInt("Steps", 4, 4, 2, "", "");
  EXPECT_EQ(integer.mLowerBound, 4.0);
  EXPECT_EQ(integer.mUpperBound, 5.0);

  IParam twice;
  // The second Define keeps BoolParam as the type yet replaces the range, name and group.
  twice.DefineBool("Vintage", true, "", "Global");
  twice.DefineDouble("Gain", 0.5, 0.0, 2.0, 0.1, "dB", "Out", 0.0);
  EXPECT_EQ(twice.mParamType, BoolParam);
  EXPECT_EQ(twice.mUpperBound, 2.0);
  EXPECT_STREQ(twice.Name(), "Gain");
  EXPECT_STREQ(twice.GroupName(), "Out");

  IParam bools;
  bools.DefineBool("On", false, "", "");
  // Display texts accumulate, so two DefineBool calls leave four.
  bools.DefineBool("On", false, "", "");
  EXPECT_EQ(bools.DisplayTextCount(), 4);
}

TEST(IParam, DecimalsFollowTheStep)
{
  const struct
  {
    double step;
    int decimals;
  } cases[] = {{1.0, 0}, {0.1, 1}, {0.01, 2}, {0.05, 2}, {0.001, 3}, {1e-9, 6}, {0.3333, 6}};
  // Decimals count the digits the step needs, up to a cap of 6: 0.05 needs 2, while 1e-9 and
  // 0.3333 both hit the cap.
  for (const auto& c : cases)
  {
    IParam p;
    p.DefineDouble("x", 0.0, 0.0, 10.0, c.step, "", "", 1.0);
    EXPECT_EQ(p.mDecimals, c.decimals) << c.step;
  }
}

TEST(IParam, SetFromNormalizedRoundsByType)
{
  IParam list;
  list.DefineEnum("List", 0, 10, "", "");
  // Ten entries span 0..9, so 0.5 maps to 4.5.
  list.SetFromNormalized(0.5);
  EXPECT_EQ(list.mPlainValue, 5.0);  // 4.5 rounded upward

  IParam fine;
  fine.DefineDouble("Fine", 0.0, 0.0, 100.0, 0.1, "", "", 1.0);
  // A step of 0.1 does not round here: 0.123456 * 100 stays 12.3456.
  fine.SetFromNormalized(0.123456);
  EXPECT_DOUBLE_EQ(fine.mPlainValue, 12.3456);

  IParam whole;
  whole.DefineDouble("Whole", 0.0, -10.0, 10.0, 1.0, "", "", 1.0);
  whole.SetFromNormalized(0.475);  // -0.5: halves away from zero
  EXPECT_EQ(whole.mPlainValue, -1.0);
  // 0.6234 * 20 - 10 = 2.468, which rounds to 2.
  whole.SetFromNormalized(0.6234);
  EXPECT_EQ(whole.mPlainValue, 2.0);

  IParam stepped;
  stepped.DefineInt("Int", 0, 0, 3, "", "");
  stepped.SetFromNormalized(1.0);
  EXPECT_EQ(stepped.mPlainValue, 3.0);
}

TEST(IParam, SetFromNormalizedClampsAndIgnoresNotANumber)
{
  IParam p;
  p.DefineDouble("Feedback", 20.0, 0.0, 100.0, 0.1, "%", "", 1.0);
  // NaN leaves the previous value, while infinite and out-of-range inputs clamp to the bounds.
  p.SetFromNormalized(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(p.mPlainValue, 20.0);
  p.SetFromNormalized(1.5);
  EXPECT_EQ(p.mPlainValue, 100.0);
  p.SetFromNormalized(-0.25);
  EXPECT_EQ(p.mPlainValue, 0.0);
  p.SetFromNormalized(std::numeric_limits<double>::infinity());
  EXPECT_EQ(p.mPlainValue, 100.0);
}

TEST(IParam, NormalisationWithAShape)
{
  IParam time;
  time.DefineDouble("Time", 0.0, 0.0, 5000.0, 0.1, "ms", "", 2.0);
  time.mPlainValue = 2500.0;
  // With exponent 2 the normalised value is the square root of the linear fraction, so 2500 / 5000
  // = 0.5 gives about 0.7071. The way back squares it, so 0.5 gives 0.25 * 5000 = 1250.
  EXPECT_NEAR(time.NormalizedValue(), std::sqrt(0.5), 1e-12);
  EXPECT_EQ(time.Normalize(-10.0), 0.0);
  EXPECT_EQ(time.Normalize(6000.0), 1.0);

  // Plain -> normalised -> plain stays put away from the ends.
  for (double plain : {0.1, 12.5, 499.9, 2500.0, 4999.9})
  {
    time.SetFromNormalized(time.Normalize(plain));
    EXPECT_NEAR(time.mPlainValue, plain, 1e-9) << plain;
  }
  time.SetFromNormalized(0.5);
  EXPECT_DOUBLE_EQ(time.mPlainValue, 1250.0);

  IParam empty;
  // A maximum of 1 below a minimum of 3, with a step of 0, leaves a zero-wide range at 3, whose
  // normalised value reads 0.
  empty.DefineDouble("Empty", 3.0, 3.0, 1.0, 0.0, "", "", 1.0);
  EXPECT_EQ(empty.mUpperBound, 3.0);
  EXPECT_EQ(empty.NormalizedValue(), 0.0);
}

TEST(IParam, FormatsValues)
{
  IParam hundredths;
  hundredths.DefineDouble("Mix", 1.0, 0.0, 100.0, 0.01, "%", "", 1.0);
  IParam whole;
  whole.DefineDouble("Time", 0.0, -5.0, 1000.0, 1.0, "ms", "", 1.0);
  IParam shaped;
  shaped.DefineDouble("Time", 0.0, 0.0, 400.0, 0.1, "ms", "", 2.0);
  IParam negated;
  negated.DefineDouble("Cut", 0.0, 0.0, 10.0, 0.5, "dB", "", 1.0);
  negated.mNegateInDisplay = true;

  const struct
  {
    const IParam* param;
    double value;
    bool normalized;
    const char* expected;
  } cases[] = {
    {&hundredths, 1.0, false, "1.00"},
    {&whole, 499.7, false, "499"},
    {&whole, -0.5, false, "0"},
    {&whole, -4.9, false, "-4"},
    {&shaped, 0.5, true, "100.0"},  // no rounding or clamping of normalised input
    {&shaped, 1.2, true, "576.0"},
    {&negated, 3.0, false, "-3.0"},
    // Integer conversion saturates instead of overflowing.
    {&whole, 1e12, false, "2147483647"},
    {&whole, -1e12, false, "-2147483648"},
    {&whole, std::numeric_limits<double>::quiet_NaN(), false, "0"},
  };
  for (const auto& c : cases)
  {
    // Whole-step values are truncated toward zero (499.7 gives 499, -4.9 gives -4). Normalised
    // input is shaped but not clamped, so 1.2 gives 1.44 * 400 = 576.0.
    EXPECT_EQ(Format(*c.param, c.value, c.normalized), c.expected) << c.value;
  }

  // A text longer than the buffer is cut to fit it.
  const std::string huge = Format(hundredths, 1e300);
  // 1e300 with two decimals is far longer than the buffer, so only its first kParamTextSize - 1
  // characters remain.
  EXPECT_EQ(huge.size(), static_cast<size_t>(kParamTextSize - 1));
  EXPECT_EQ(huge.substr(0, 3), "100");
}

TEST(IParam, DisplayTextsAndUnitLabel)
{
  IParam vintage;
  vintage.DefineBool("Vintage", true, "mode", "");
  EXPECT_EQ(Format(vintage, 1.0, false, true), "on");
  EXPECT_EQ(Format(vintage, 0.9, false, true), "off");  // truncated to 0
  EXPECT_EQ(Format(vintage, 1.0, false, false), "1");
  EXPECT_STREQ(vintage.UnitLabel(), "");

  int32_t value = -1;
  // Lookup by text is case-sensitive and rejects a null text.
  EXPECT_TRUE(vintage.ValueForDisplayText("on", &value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(vintage.ValueForDisplayText("On", &value));
  EXPECT_FALSE(vintage.ValueForDisplayText(nullptr, &value));

  EXPECT_STREQ(vintage.DisplayTextAt(1, &value), "on");
  EXPECT_STREQ(vintage.DisplayTextAt(0, nullptr), "off");
  value = 7;
  // Indexes outside the texts return an empty string and leave the value output untouched.
  EXPECT_STREQ(vintage.DisplayTextAt(2, &value), "");
  EXPECT_STREQ(vintage.DisplayTextAt(-1, &value), "");
  EXPECT_EQ(value, 7);

  IParam sync;
  sync.DefineEnum("Sync", 0, 3, "sixteenths", "");
  // An empty text for 0 counts as absent, so value 0 still formats as a number.
  sync.AddDisplayText(0, "");
  sync.AddDisplayText(1, "1/16");
  EXPECT_STREQ(sync.UnitLabel(), "sixteenths");  // an empty text does not count
  EXPECT_EQ(Format(sync, 0.0, false, true), "0");
  EXPECT_STREQ(sync.DisplayTextFor(5), "");
  sync.mPlainValue = 1.0;
  // Once the current value has a display text, the unit label is suppressed.
  EXPECT_STREQ(sync.UnitLabel(), "");

  IParam empty;
  // A parameter without display texts matches no text.
  EXPECT_FALSE(empty.ValueForDisplayText("on", &value));
}

TEST(IParam, LongTextsAreCutToTheirFields)
{
  const std::string longText(200, 'n');
  IParam p;
  p.DefineDouble(longText.c_str(), 0.0, 0.0, 1.0, 0.1, longText.c_str(), longText.c_str(), 1.0);
  p.AddDisplayText(0, longText.c_str());
  const std::string cut(kParamTextSize - 1, 'n');
  // Name, unit, group and display text are each cut to kParamTextSize - 1 characters.
  EXPECT_EQ(p.Name(), cut);
  EXPECT_EQ(p.UnitLabel(), std::string());  // value 0 has a display text
  p.mPlainValue = 1.0;
  EXPECT_EQ(p.UnitLabel(), cut);
  EXPECT_EQ(p.GroupName(), cut);
  EXPECT_EQ(p.DisplayTextFor(0), cut);
  EXPECT_EQ(Format(p, 0.0, false, true), cut);

  IParam unnamed;
  // Null texts are stored as empty strings.
  unnamed.DefineBool(nullptr, false, nullptr, nullptr);
  EXPECT_STREQ(unnamed.Name(), "");
}

TEST(IParam, RangeAndGain)
{
  IParam level;
  level.DefineDouble("Level", -6.0, -60.0, 12.0, 0.1, "dB", "", 1.0);
  double lo = 0.0, hi = 0.0;
  level.GetRange(&lo, &hi);
  EXPECT_EQ(lo, -60.0);
  EXPECT_EQ(hi, 12.0);
  // The value is read as decibels: 10^(-6 / 20) is about 0.501187, and 0 dB gives exactly 1.
  EXPECT_NEAR(level.ValueAsGain(), 0.501187, 1e-6);
  level.mPlainValue = 0.0;
  EXPECT_EQ(level.ValueAsGain(), 1.0);
}

}  // namespace
