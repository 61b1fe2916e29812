// Parameter objects, the container and the controller queries answered from it.

#include <gtest/gtest.h>

#include <string>

#include "platform/vst3sdk/SingleComponentEffect.h"

namespace {

using namespace Vst;

// Formats v through the parameter's own toString into a zeroed 128-element buffer and returns the
// result as UTF-16 for comparison.
std::u16string Text(const Parameter& p, ParamValue v)
{
  String128 text{};
  p.toString(v, text);
  return text;
}

// The using-declaration exposes the protected parameter container, so the test can fill it
// directly.
class Effect : public SingleComponentEffect
{
public:
  using SingleComponentEffect::mParameters;
};

TEST(Parameters, RangeParameterMapsLinearlyAndClampsText)
{
  RangeParameter time(u"Left Delay Time", 0, u"ms", 1.0, 5000.0, 500.0);
  time.setPrecision(1);
  // A plain 500 over the range 1 to 5000 normalises to (500 - 1) / (5000 - 1) = 499 / 4999.
  EXPECT_NEAR(time.getInfo().defaultNormalizedValue, 499.0 / 4999.0, 1e-15);
  EXPECT_EQ(time.getNormalized(), time.getInfo().defaultNormalizedValue);
  // Normalized 0.5 maps back to 1 + 0.5 x 4999 = 2500.5, and a plain value above the maximum
  // clamps to 1.0.
  EXPECT_DOUBLE_EQ(time.toPlain(0.5), 2500.5);
  EXPECT_DOUBLE_EQ(time.toNormalized(9999.0), 1.0);
  EXPECT_EQ(Text(time, 1.0), u"5000.0");

  ParamValue v = -1;
  // 20000 ms lies above the 5000 maximum and reads as 1.0. The unit after the number is accepted,
  // while text with no number fails and returns false.
  ASSERT_TRUE(time.fromString(u"20000 ms", v));
  EXPECT_EQ(v, 1.0);
  EXPECT_FALSE(time.fromString(u"long", v));

  // 15 steps over the range 1 to 16 give one step per whole value, so each integer survives the
  // round trip exactly.
  RangeParameter steps(u"Sixteenths", 1, nullptr, 1.0, 16.0, 4.0, 15);
  for (double plain = 1; plain <= 16; ++plain)
  {
    EXPECT_EQ(steps.toPlain(steps.toNormalized(plain)), plain);
  }
  EXPECT_EQ(Text(steps, steps.toNormalized(7.0)), u"7");
}

TEST(Parameters, StringListParameterCountsItsEntries)
{
  StringListParameter bypass(u"Bypass", 0x62706173, nullptr,
                             ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass);
  bypass.appendString(u"off");
  bypass.appendString(u"on");
  // Two entries give one step, so normalized 0 and 1 select the two entries.
  EXPECT_EQ(bypass.getInfo().stepCount, 1);
  // The flags come back exactly as they were passed to the constructor.
  EXPECT_EQ(bypass.getInfo().flags, 0x10009);
  EXPECT_EQ(Text(bypass, 0.49), u"off");  // entry = floor(value x entries), the last one at 1
  EXPECT_EQ(Text(bypass, 0.5), u"on");

  StringListParameter mode(u"Mode", 3, nullptr, ParameterInfo::kCanAutomate);
  for (const char16_t* s : {u"A", u"B", u"", u"D"})
  {
    mode.appendString(s);
  }
  // Four entries give three steps; the empty entry counts like any other.
  EXPECT_EQ(mode.getInfo().stepCount, 3);
  EXPECT_NE(mode.getInfo().flags & ParameterInfo::kIsList, 0);
  ParamValue v = 0;
  ASSERT_TRUE(mode.fromString(u"D", v));
  // D is entry 3 of 3 steps, so its value is 1.0. B is entry 1, and toPlain answers that index.
  EXPECT_EQ(v, 1.0);
  ASSERT_TRUE(mode.fromString(u"B", v));
  EXPECT_EQ(mode.toPlain(v), 1.0);
  EXPECT_FALSE(mode.fromString(u"C", v));
  // 2/3 times four entries floors to entry 2, the empty string, which prints as empty text.
  EXPECT_EQ(Text(mode, 2.0 / 3.0), u"");
}

TEST(Parameters, PlainParameterTexts)
{
  Parameter preset(u"Preset", 0x70727374, u"", 0.0, 17, ParameterInfo::kIsProgramChange);
  // A stepped parameter that is not a list prints its normalized value to four decimals, not a
  // step number.
  EXPECT_EQ(Text(preset, 0.25), u"0.2500");
  Parameter toggle(u"Toggle", 9, nullptr, 0.0, 1);
  // With one step and no list, 0.75 prints as On and 0.25 as Off.
  EXPECT_EQ(Text(toggle, 0.75), u"On");
  EXPECT_EQ(Text(toggle, 0.25), u"Off");
  // Values above 1 clamp to 1.0. The return value reports a change, so setting 1.0 again returns
  // false.
  EXPECT_TRUE(toggle.setNormalized(7.0));
  EXPECT_EQ(toggle.getNormalized(), 1.0);
  EXPECT_FALSE(toggle.setNormalized(1.0));
}

TEST(Parameters, ContainerAnswersTheControllerQueries)
{
  auto* effect = new Effect;
  ParameterContainer& params = effect->mParameters;
  // Added first, so it is index 0. The id is the last argument, and the parameter has 17 steps and
  // the program-change flag.
  params.addParameter(u"Preset", u"", 17, 0.0, ParameterInfo::kIsProgramChange, 0x70727374);
  auto* gain = new RangeParameter(u"Gain", 0, u"dB", -60.0, 12.0, 0.0);
  params.addParameter(gain);

  ASSERT_EQ(effect->getParameterCount(), 2);
  ParameterInfo info{};
  ASSERT_EQ(effect->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(info.id, 0x70727374u);
  EXPECT_EQ(info.stepCount, 17);
  EXPECT_EQ(info.flags, 0x8000);
  ASSERT_EQ(effect->getParameterInfo(1, info), kResultOk);
  EXPECT_EQ(std::u16string(info.units), u"dB");
  EXPECT_EQ(effect->getParameterInfo(2, info), kResultFalse);
  // getParameter takes an id, not an index: the gain was added with id 0, while index 0 holds the
  // preset.
  EXPECT_EQ(params.getParameter(0), gain);
  EXPECT_EQ(params.getParameter(12345), nullptr);

  // Normalized 0.5 over -60 to 12 gives -60 + 0.5 x 72 = -24.
  EXPECT_DOUBLE_EQ(effect->normalizedParamToPlain(0, 0.5), -24.0);
  EXPECT_DOUBLE_EQ(effect->plainParamToNormalized(0, 12.0), 1.0);
  EXPECT_EQ(effect->plainParamToNormalized(99, 42.0), 42.0);  // unknown ids pass the value through
  EXPECT_EQ(effect->setParamNormalized(0, 0.25), kResultOk);
  EXPECT_EQ(effect->getParamNormalized(0), 0.25);
  EXPECT_EQ(effect->setParamNormalized(99, 0.25), kResultFalse);
  EXPECT_EQ(effect->getParamNormalized(99), 0.0);

  String128 text{};
  ASSERT_EQ(effect->getParamStringByValue(0, 1.0, text), kResultOk);
  // The range parameter prints four decimals by default, unlike the precision of 1 set on time
  // above.
  EXPECT_EQ(std::u16string(text), u"12.0000");
  EXPECT_EQ(effect->getParamStringByValue(99, 1.0, text), kResultFalse);
  ParamValue v = 0;
  char16 entry[] = u"-60";
  ASSERT_EQ(effect->getParamValueByString(0, entry, v), kResultOk);
  EXPECT_EQ(v, 0.0);

  // terminate empties the container, so the count drops to 0 before release destroys the effect.
  effect->terminate();
  EXPECT_EQ(effect->getParameterCount(), 0);
  effect->release();
}

}  // namespace
