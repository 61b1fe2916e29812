/*
 * Checks the effect's fixed definition against tables written out here. These cover parameters
 * through their names, defaults, curves, steps and texts, plus the core identity arguments, the
 * state before the first reset, and the preset slots. kParamTable drives both the parameter checks
 * and the default preset rows. kGeneratorTable, filled from an include file, supplies the factory
 * rows. StateOf turns any row into the byte chunk that slots and Base64 texts are compared with.
 */
#include "core/Base64.h"
#include "effect/FactoryPresets.h"
#include "tests/effect/EffectTestSupport.h"
#include "tests/effect/Sha256.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
// One parameter's expected definition; step and shape feed the conversion checks, decimals and
// displayTexts the text checks.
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

// Rows must stay in parameter index order: the loop indexes them by parameter, and DefaultsRow
// reads the value column as the default state.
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

// Digits after the decimal point of a text.
int32_t Decimals(const char* text)
{
  // Counts the characters after the first '.', so "1.00" gives 2 and "500" gives 0.
  const char* point = std::strchr(text, '.');
  return point ? static_cast<int32_t>(std::strlen(point + 1)) : 0;
}

// Each parameter as hosts and controls meet it: name, label and kind, its
// default and the default's text, and its range, curve and step through the
// conversions they call.
TEST(EffectDefinition, ParametersAsHostsSeeThem)
{
  EffectProbe effect;
  ASSERT_EQ(effect.ParamCount(), DelayParamCount);
  for (int32_t i = 0; i < DelayParamCount; ++i)
  {
    SCOPED_TRACE(i);
    const ParamRow& row = kParamTable[i];
    IParam* p = effect.Param(i);
    EXPECT_STREQ(p->Name(), row.name);
    EXPECT_EQ(p->mParamType, row.type);
    EXPECT_STREQ(p->UnitLabel(), row.label);
    EXPECT_STREQ(p->GroupName(), "");
    EXPECT_EQ(p->DisplayTextCount(), row.displayTexts);
    EXPECT_EQ(p->mPlainValue, row.value);
    EXPECT_EQ(p->mDefaultValue, row.value);
    char text[kParamTextSize];
    p->FormatValue(p->mPlainValue, false, text, true);
    EXPECT_STREQ(text, row.text);

    // A quarter of the range sits at 0.25 on a linear curve, at 0.5 on a curve of shape 2.
    EXPECT_EQ(p->Normalize(row.min), 0.0);
    EXPECT_EQ(p->Normalize(row.max), 1.0);
    // The expected normalized value is ((v - min) / (max - min))^(1 / shape). For Left Delay Time,
    // 10 + 4990 / 4 = 1257.5 normalizes to 0.25^(1/2) = 0.5.
    EXPECT_NEAR(p->Normalize(row.min + (row.max - row.min) / 4), std::pow(0.25, 1.0 / row.shape), 1e-12);
    // Values set from a control fall on the step; their texts show its decimals.
    p->SetFromNormalized(0.37);
    // Rounding is checked only for whole steps; the 0.1 and 0.01 steps are checked through their
    // decimal counts instead.
    if (row.step == 1.0)
    {
      EXPECT_EQ(p->mPlainValue, std::round(p->mPlainValue));
    }
    p->FormatValue(p->mPlainValue, false, text, false);
    EXPECT_EQ(Decimals(text), row.decimals) << text;
  }
}

TEST(EffectDefinition, SyncTextsAndLabelsBehindTexts)
{
  EffectProbe effect;
  const char* const texts[] = {"- -",   "- 1 -", "- 2 -", "- 3 -",  "- 4 -",
                               "- 5 -", "- 6 -", "- 8 -", "- 12 -", "- 16 -"};
  for (int32_t sync : {LeftDelayTimeSync, RightDelayTimeSync})
  {
    // Each enum value 0..9 maps to a text and back to the same value.
    for (int32_t v = 0; v < 10; ++v)
    {
      int32_t value = -1;
      EXPECT_STREQ(effect.Param(sync)->DisplayTextAt(v, &value), texts[v]);
      EXPECT_EQ(value, v);
    }
  }
  // Feedback keeps its unit; the bool texts hide the (empty) label.
  EXPECT_STREQ(effect.Param(Vintage)->DisplayTextFor(0), "off");
  // 0.5 lands exactly on 50 because feedback has shape 1, a linear curve.
  effect.Param(LeftFeedback)->SetFromNormalized(0.5);
  EXPECT_EQ(effect.Param(LeftFeedback)->mPlainValue, 50.0);
}

TEST(EffectDefinition, CoreArguments)
{
  // Lifts protected base members into view for this test only.
  struct IdentityProbe : EffectProbe
  {
    using PlugBase::mDoesStateChunks;
    using PlugBase::mIsInstrument;
    using PlugBase::mLatencyFrames;
    using PlugBase::mMakerCode;
    using PlugBase::mMakerName;
    using PlugBase::mPluginCode;
    using PlugBase::mPluginName;
    using PlugBase::mProductTitle;
    using PlugBase::mWantsMidi;
  } effect;
  EXPECT_STREQ(effect.mPluginName, kQuorlaOrvaneName);
  EXPECT_STREQ(effect.mProductTitle, "");
  EXPECT_STREQ(effect.mMakerName, kQuorlaOrvaneMaker);
  EXPECT_EQ(effect.mPluginCode, kQuorlaOrvanePluginCode);
  EXPECT_EQ(effect.mMakerCode, kQuorlaOrvaneMakerCode);
  EXPECT_EQ(effect.PluginVersion(false), kQuorlaOrvaneVersion);
  EXPECT_EQ(effect.mLatencyFrames, 0);
  EXPECT_FALSE(effect.mWantsMidi || effect.mDoesStateChunks || effect.mIsInstrument);
  // Mono to mono and stereo to stereo are accepted; mono in with stereo out is rejected.
  EXPECT_TRUE(effect.LegalIO(1, 1));
  EXPECT_TRUE(effect.LegalIO(2, 2));
  // 17 slots: Default, the 15 factory presets and "- User -", as SlotRow lays them out.
  EXPECT_EQ(effect.PresetCount(), 17);
  EXPECT_FALSE(effect.LegalIO(1, 2));
  EXPECT_EQ(effect.CurrentPresetIndex(), 0);
}

TEST(EffectDefinition, StateBeforeTheFirstReset)
{
  EffectProbe effect;
  // Before any reset no rate is stored and no delay line exists; the noise seeds are the ones
  // NoiseTerms starts from.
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
}
}  // namespace

namespace {
struct PresetRow
{
  const char* name;
  double values[DelayParamCount];
};

// The generator's own table, from which effect/FactoryPresets.h was made.
const PresetRow kGeneratorTable[] = {
#include "FactoryPresetValues.inc"
};
// The include must yield exactly one row per factory preset, or compilation fails.
static_assert(sizeof kGeneratorTable / sizeof kGeneratorTable[0] == kFactoryPresetCount);

// "Default" and "- User -" hold the parameters' defaults.
PresetRow DefaultsRow(const char* name)
{
  PresetRow row{name, {}};
  for (int32_t i = 0; i < DelayParamCount; ++i) row.values[i] = kParamTable[i].value;
  return row;
}

// Slot 0 and slot kFactoryPresetCount + 1 (16) hold defaults; slots 1 to 15 map to generator rows
// 0 to 14.
PresetRow SlotRow(int32_t slot)
{
  if (slot == 0) return DefaultsRow("Default");
  if (slot == kFactoryPresetCount + 1) return DefaultsRow("- User -");
  return kGeneratorTable[slot - 1];
}

// The 136-byte state of a row: 17 little-endian doubles, zeros as +0.0.
std::vector<uint8_t> StateOf(const PresetRow& row)
{
  std::vector<uint8_t> bytes(8 * DelayParamCount);
  // memcpy keeps each double's bit pattern, so a -0.0 in a row would not compare equal to a stored
  // +0.0.
  for (int32_t i = 0; i < DelayParamCount; ++i) std::memcpy(&bytes[8 * i], &row.values[i], 8);
  return bytes;
}

// Exposes the slot table, the current preset and WriteProgramImage.
struct PresetProbe : EffectProbe
{
  using PlugBase::mCurrentPreset;
  using PlugBase::mPresetSlots;
  using PlugBase::WriteProgramImage;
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
    const PresetRow row = SlotRow(slot);
    EXPECT_STREQ(effect.PresetName(slot), row.name);
    const std::vector<uint8_t> expected = StateOf(row);
    // Size is asserted first so memcmp never reads past a short chunk.
    ASSERT_EQ(preset->mChunk.Size(), 136);
    EXPECT_EQ(std::memcmp(preset->mChunk.Data(), expected.data(), 136), 0);
  }
  // Making presets stores them only.
  EXPECT_EQ(effect.CurrentPresetIndex(), 0);
  for (int32_t i = 0; i < DelayParamCount; ++i) EXPECT_EQ(effect.Param(i)->mPlainValue, kParamTable[i].value);
}

TEST(EffectPresets, FactoryTextsAreTheExactEncodingsOfTheGeneratorsTable)
{
  ASSERT_EQ(kFactoryPresetCount, 15);
  for (int32_t i = 0; i < kFactoryPresetCount; ++i)
  {
    SCOPED_TRACE(i);
    const FactoryPreset& preset = kFactoryPresets[i];
    EXPECT_STREQ(preset.mName, kGeneratorTable[i].name);
    // 136 bytes are 45 full groups of three plus one leftover byte, giving 46 groups of four
    // characters, 184 with padding.
    EXPECT_EQ(std::strlen(preset.mStateBase64), 184u);
    uint8_t decoded[200];
    // The buffer is larger than 136 bytes, so a text that decodes to extra bytes shows up in the
    // returned count.
    ASSERT_EQ(DecodeBase64(preset.mStateBase64, decoded, sizeof decoded), 136);
    const std::vector<uint8_t> expected = StateOf(kGeneratorTable[i]);
    EXPECT_EQ(std::memcmp(decoded, expected.data(), 136), 0);
    CoreString text;
    // Encoding back must reproduce the exact text, ruling out other valid encodings of the same
    // bytes.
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
  // From LinkDelayTime on, every value must equal the preset row; the two times are left out
  // because syncing replaces them.
  for (int32_t i = LinkDelayTime; i < DelayParamCount; ++i)
  {
    EXPECT_EQ(effect.Param(i)->mPlainValue, SlotRow(7).values[i]) << i;
  }
}

TEST(EffectPresets, DefaultProgramFile)
{
  PresetProbe effect;
  ChunkBuffer image;
  // Writes the current program, slot 0 after construction.
  ASSERT_TRUE(effect.WriteProgramImage(&image));
  ASSERT_EQ(image.Size(), 124);
  // The digest pins every byte of the 124-byte image, so any change to its layout or values
  // changes it.
  EXPECT_EQ(Sha256Hex(image.Data(), 124), "d867c71ef83310d7e99ef08fff55814d05a8b8a65b9d49f6a9c302eff8978b03");
}
}  // namespace
