#include "tests/effect/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct ParamRow
{
  const char* name;
  ParamType type;
  double value;
  double min;
  double max;
  double step;
  double shape;
  const char* label;  // as UnitLabel shows it at the default
  int32_t decimals;
  int32_t displayTexts;
  const char* text;  // the default as hosts show it
};

const ParamRow kParamTable[DelayParamCount] = {
  {"Left Delay Time", DoubleParam, 500, 10, 5000, 1, 2, "ms", 0, 0, "500"},
  {"Right Delay Time", DoubleParam, 500, 10, 5000, 1, 2, "ms", 0, 0, "500"},
  {"Link delay time", BoolParam, 0, 0, 1, 1, 1, "", 0, 2, "off"},
  {"Left Feedback", DoubleParam, 10, 0, 100, 1, 1, "%", 0, 0, "10"},
  {"Right Feedback", DoubleParam, 10, 0, 100, 1, 1, "%", 0, 0, "10"},
  {"Link delay feedback", BoolParam, 0, 0, 1, 1, 1, "", 0, 2, "off"},
  {"Left Delay Time Sync", EnumParam, 2, 0, 9, 1, 1, "", 0, 10, "- 2 -"},
  {"Right Delay Time Sync", EnumParam, 4, 0, 9, 1, 1, "", 0, 10, "- 4 -"},
  {"LFO Frequency", DoubleParam, 1, 0.1, 10, 0.01, 2, "Hz", 2, 0, "1.00"},
  {"LFO Mod. Amount", DoubleParam, 0, 0, 100, 0.1, 1, "%", 1, 0, "0.0"},
  {"Vintage", BoolParam, 1, 0, 1, 1, 1, "", 0, 2, "on"},
  {"Input Level", DoubleParam, 0, -30, 6, 0.1, 2, "dB", 1, 0, "0.0"},
  {"Dry/Wet", DoubleParam, 50, 0, 100, 1, 1, "%", 0, 0, "50"},
  {"Left feedback pan", DoubleParam, -100, -100, 100, 1, 1, "%", 0, 0, "-100"},
  {"Right feedback pan", DoubleParam, 100, -100, 100, 1, 1, "%", 0, 0, "100"},
  {"Left delay pan", DoubleParam, -100, -100, 100, 1, 1, "%", 0, 0, "-100"},
  {"Right delay pan", DoubleParam, 100, -100, 100, 1, 1, "%", 0, 0, "100"},
};

TEST(EffectDefinition, ParameterTable)
{
  EffectProbe effect;
  ASSERT_EQ(effect.ParamCount(), DelayParamCount);
  for (int32_t i = 0; i < DelayParamCount; ++i)
  {
    SCOPED_TRACE(i);
    const ParamRow& row = kParamTable[i];
    const IParam* p = effect.Param(i);
    EXPECT_STREQ(p->Name(), row.name);
    EXPECT_EQ(p->mParamType, row.type);
    EXPECT_EQ(p->mPlainValue, row.value);
    EXPECT_EQ(p->mDefaultValue, row.value);
    EXPECT_EQ(p->mLowerBound, row.min);
    EXPECT_EQ(p->mUpperBound, row.max);
    EXPECT_EQ(p->mStepSize, row.step);
    EXPECT_EQ(p->mShapeExponent, row.shape);
    EXPECT_STREQ(p->UnitLabel(), row.label);
    EXPECT_STREQ(p->GroupName(), "");
    EXPECT_EQ(p->mDecimals, row.decimals);
    EXPECT_EQ(p->DisplayTextCount(), row.displayTexts);
    char text[kParamTextSize];
    p->FormatValue(p->mPlainValue, false, text, true);
    EXPECT_STREQ(text, row.text);
  }
}

TEST(EffectDefinition, SyncTextsAndLabelsBehindTexts)
{
  EffectProbe effect;
  const char* const texts[] = {"- -", "- 1 -", "- 2 -", "- 3 -", "- 4 -", "- 5 -", "- 6 -", "- 8 -", "- 12 -", "- 16 -"};
  for (int32_t sync : {LeftDelayTimeSync, RightDelayTimeSync})
  {
    for (int32_t v = 0; v < 10; ++v)
    {
      int32_t value = -1;
      EXPECT_STREQ(effect.Param(sync)->DisplayTextAt(v, &value), texts[v]);
      EXPECT_EQ(value, v);
    }
  }
  // Feedback keeps its unit; the bool texts hide the (empty) label.
  EXPECT_STREQ(effect.Param(Vintage)->DisplayTextFor(0), "off");
  effect.Param(LeftFeedback)->SetFromNormalized(0.5);
  EXPECT_EQ(effect.Param(LeftFeedback)->mPlainValue, 50.0);
}

TEST(EffectDefinition, CoreArguments)
{
  struct IdentityProbe : EffectProbe
  {
    using IPlugBase::mLatencyFrames;
    using IPlugBase::mMakerCode;
    using IPlugBase::mMakerName;
    using IPlugBase::mPluginCode;
    using IPlugBase::mPluginName;
    using IPlugBase::mProductTitle;
    using IPlugBase::mWantsMidi;
    using IPlugBase::mDoesStateChunks;
    using IPlugBase::mIsInstrument;
  } effect;
  EXPECT_STREQ(effect.mPluginName, "QuorlaOrvane");
  EXPECT_STREQ(effect.mProductTitle, "");
  EXPECT_STREQ(effect.mMakerName, "Quorla");
  EXPECT_EQ(effect.mPluginCode, 0x516F566E);  // "QoVn"
  EXPECT_EQ(effect.mMakerCode, 0x516F526C);   // "QoRl"
  EXPECT_EQ(effect.PluginVersion(true), 10300);
  EXPECT_EQ(effect.PluginVersion(false), 0x10300);
  EXPECT_EQ(effect.mLatencyFrames, 0);
  EXPECT_FALSE(effect.mWantsMidi || effect.mDoesStateChunks || effect.mIsInstrument);
  EXPECT_TRUE(effect.LegalIO(1, 1));
  EXPECT_TRUE(effect.LegalIO(2, 2));
  EXPECT_FALSE(effect.LegalIO(1, 2));
  EXPECT_EQ(effect.CurrentPresetIndex(), 0);
}

TEST(EffectDefinition, StateBeforeTheFirstReset)
{
  EffectProbe effect;
  EXPECT_EQ(effect.mBufferRate, 0);
  EXPECT_EQ(effect.mDelayLineL, nullptr);
  EXPECT_EQ(effect.mMeterControl, 1);
  EXPECT_EQ(effect.mNoiseState[0], 0x67452301);
  EXPECT_EQ(static_cast<uint32_t>(effect.mNoiseState[1]), 0xEFCDAB89u);
  EXPECT_EQ(effect.mNoiseScale, 4.656612874161595e-10);
  EXPECT_EQ(effect.mHostTempo, 0.0);
  EXPECT_EQ(effect.mLfoPhase, 0.0);
  for (const ParamSmoother& s : effect.mSmoothers)
  {
    EXPECT_EQ(s.mCurrent, 0.0);
    EXPECT_EQ(s.mTarget, 0.0);
  }
  // Without an editor the effect makes no editor calls; with none, nothing to check but no crash.
  EXPECT_EQ(effect.Editor(), nullptr);
}
}  // namespace
