#include "core/Base64.h"
#include "effect/FactoryPresets.h"
#include "tests/effect/EffectTestSupport.h"
#include "tests/effect/Sha256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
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
  const char* const texts[] = {"- -",   "- 1 -", "- 2 -", "- 3 -",  "- 4 -",
                               "- 5 -", "- 6 -", "- 8 -", "- 12 -", "- 16 -"};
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
    using IPlugBase::mDoesStateChunks;
    using IPlugBase::mIsInstrument;
    using IPlugBase::mLatencyFrames;
    using IPlugBase::mMakerCode;
    using IPlugBase::mMakerName;
    using IPlugBase::mPluginCode;
    using IPlugBase::mPluginName;
    using IPlugBase::mProductTitle;
    using IPlugBase::mWantsMidi;
  } effect;
  EXPECT_STREQ(effect.mPluginName, kQuorlaOrvaneName);
  EXPECT_STREQ(effect.mProductTitle, "");
  EXPECT_STREQ(effect.mMakerName, kQuorlaOrvaneMaker);
  EXPECT_EQ(effect.mPluginCode, kQuorlaOrvanePluginCode);
  EXPECT_EQ(effect.mMakerCode, kQuorlaOrvaneMakerCode);
  EXPECT_EQ(effect.PluginVersion(false), kQuorlaOrvaneVersion);
  EXPECT_EQ(effect.mLatencyFrames, 0);
  EXPECT_FALSE(effect.mWantsMidi || effect.mDoesStateChunks || effect.mIsInstrument);
  EXPECT_TRUE(effect.LegalIO(1, 1));
  EXPECT_TRUE(effect.LegalIO(2, 2));
  EXPECT_EQ(effect.PresetCount(), 17);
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

namespace {
struct PresetRow
{
  const char* name;
  double values[DelayParamCount];
};

const PresetRow kPresetTable[17] = {
  {"Default", {500, 500, 0, 10, 10, 0, 2, 4, 1, 0, 1, 0, 50, -100, 100, -100, 100}},
  {"Bouncing Robot",
   {18, 10, 0, 87, 87, 1, 0, 0, 1.6466921521224738, 100, 0, -5.300000000000004, 100, -100, 100, -100, 100}},
  {"Central Repeater", {125, 125, 0, 68, 68, 1, 1, 1, 1, 0, 1, 1, 62, 0, 0, 0, 0}},
  {"DJ Scratching", {10, 250, 0, 67, 67, 1, 0, 2, 10, 100, 1, 4, 61, 0, 0, 0, 0}},
  {"Drunken Knight Rider", {125, 375, 0, 46, 46, 0, 1, 3, 1.1157409667968752, 73, 0, 3, 71, 20, -20, -20, 20}},
  {"Low Flutter Smearing",
   {250, 500, 0, 68, 62, 0, 2, 4, 0.10377655029296876, 76.6, 0, 1.3000000000000007, 19, -81, 73, -50, 50}},
  {"Metallic Modulator",
   {13, 10, 0, 84, 84, 1, 0, 0, 8.091180419921875, 100, 0, -2.0188033406443715, 100, -41, 41, -44, 44}},
  {"Near and Distant",
   {1000, 250, 0, 78, 78, 0, 7, 2, 0.235955810546875, 28.125, 1, 3.4305188074533604, 40, -100, 32, -100, 70}},
  {"Neverending Story", {750, 250, 0, 84, 81, 0, 6, 0, 1, 0, 1, 2.200000000000003, 42, -90, 96, -100, 100}},
  {"Nice N Clean", {250, 625, 0, 60, 30, 0, 2, 5, 1, 0, 0, 2, 23, -100, 100, -100, 70}},
  {"Rythmic Follower", {250, 625, 0, 64, 40, 0, 2, 5, 0.14996579741897087, 26.5625, 1, 2, 30, -100, 55, -100, 100}},
  {"Round the Corner", {500, 1000, 0, 55, 35, 0, 4, 7, 0.2978145013545762, 10.5, 1, 3, 50, -100, 50, -100, 100}},
  {"Slowly Sneaking", {1500, 2000, 0, 44, 44, 1, 8, 9, 0.34396322592707185, 9, 1, 4, 54, -33, 43, -65, 65}},
  {"Soft Dimension Widener", {56, 42, 0, 0, 0, 1, 0, 0, 0.1499657974189709, 73.4375, 0, 3, 39, 0, 0, -100, 100}},
  {"Strange Drops", {125, 250, 0, 34, 34, 0, 1, 2, 0.4084469221700352, 50, 0, 2, 70, -20, 20, -20, 20}},
  {"Two U", {250, 375, 0, 61, 61, 1, 2, 3, 0.13398895263671876, 5.859375, 1, 1.4718671797350886, 49, -40, 30, -90, 90}},
  {"- User -", {500, 500, 0, 10, 10, 0, 2, 4, 1, 0, 1, 0, 50, -100, 100, -100, 100}},
};

// The 136-byte state of a row: 17 little-endian doubles, zeros as +0.0.
std::vector<uint8_t> StateOf(const PresetRow& row)
{
  std::vector<uint8_t> bytes(8 * DelayParamCount);
  for (int32_t i = 0; i < DelayParamCount; ++i) std::memcpy(&bytes[8 * i], &row.values[i], 8);
  return bytes;
}

struct PresetProbe : EffectProbe
{
  using IPlugBase::mCurrentPreset;
  using IPlugBase::mPresetSlots;
  using IPlugBase::WriteProgramImage;
};

TEST(EffectPresets, SlotTable)
{
  PresetProbe effect;
  ASSERT_EQ(effect.PresetCount(), 17);
  for (int32_t slot = 0; slot < 17; ++slot)
  {
    SCOPED_TRACE(slot);
    const PresetSlot* preset = effect.mPresetSlots.Get(slot);
    EXPECT_TRUE(preset->mInUse);
    EXPECT_STREQ(effect.PresetName(slot), kPresetTable[slot].name);
    const std::vector<uint8_t> expected = StateOf(kPresetTable[slot]);
    ASSERT_EQ(preset->mChunk.Size(), 136);
    EXPECT_EQ(std::memcmp(preset->mChunk.Data(), expected.data(), 136), 0);
  }
  // Making presets stores them only.
  EXPECT_EQ(effect.CurrentPresetIndex(), 0);
  for (int32_t i = 0; i < DelayParamCount; ++i) EXPECT_EQ(effect.Param(i)->mPlainValue, kPresetTable[0].values[i]);
}

TEST(EffectPresets, FactoryTextsAreTheExactEncodingsOfTheirRows)
{
  ASSERT_EQ(kFactoryPresetCount, 15);
  for (int32_t i = 0; i < kFactoryPresetCount; ++i)
  {
    SCOPED_TRACE(i);
    const FactoryPreset& preset = kFactoryPresets[i];
    EXPECT_STREQ(preset.mName, kPresetTable[i + 1].name);
    EXPECT_EQ(std::strlen(preset.mStateBase64), 184u);
    uint8_t decoded[200];
    ASSERT_EQ(DecodeBase64(preset.mStateBase64, decoded, sizeof decoded), 136);
    const std::vector<uint8_t> expected = StateOf(kPresetTable[i + 1]);
    EXPECT_EQ(std::memcmp(decoded, expected.data(), 136), 0);
    WDL_String text;
    EncodeBase64(expected.data(), 136, &text);
    EXPECT_STREQ(text.Get(), preset.mStateBase64);
  }
}

TEST(EffectPresets, ApplyingAPresetSetsItsValuesAndTexts)
{
  PresetProbe effect;
  ASSERT_TRUE(effect.ApplyPreset(7));  // "Near and Distant"
  EXPECT_EQ(effect.CurrentPresetIndex(), 7);
  char text[kParamTextSize];
  const IParam* sync = effect.Param(LeftDelayTimeSync);
  sync->FormatValue(sync->mPlainValue, false, text, true);
  EXPECT_STREQ(text, "- 8 -");
  // Both sides are synced and no tempo is known yet: the longest time.
  EXPECT_EQ(effect.Param(LeftDelayTime)->mPlainValue, 5000.0);
  EXPECT_EQ(effect.Param(RightDelayTime)->mPlainValue, 5000.0);
  for (int32_t i = LinkDelayTime; i < DelayParamCount; ++i)
  {
    EXPECT_EQ(effect.Param(i)->mPlainValue, kPresetTable[7].values[i]) << i;
  }
}

TEST(EffectPresets, DefaultProgramFile)
{
  PresetProbe effect;
  ChunkBuffer image;
  ASSERT_TRUE(effect.WriteProgramImage(&image));
  ASSERT_EQ(image.Size(), 124);
  EXPECT_EQ(Sha256Hex(image.Data(), 124), "d867c71ef83310d7e99ef08fff55814d05a8b8a65b9d49f6a9c302eff8978b03");
}
}  // namespace
