// Parameter state, preset slots, the preset list and preset source text.
#include "core/Base64.h"
#include "core/PlugBase.h"
#include "tests/core/FileBytes.h"
#include "tests/core/StatePlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Two distinct four-parameter value sets, so a stored state shows which set it came from.
const std::vector<double> kValues = {1234.5, 7, 1, -12.3};
const std::vector<double> kDefaults = {250, 2, 0, 0};

// Read as text: the writers write text, with line ends of the platform.
std::string ReadText(const std::string& path)
{
  std::ifstream in(std::filesystem::u8path(path));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TempPath(const char* name)
{
  return testing::TempDir() + name;
}

// Indexes 0..n-1 in order: the ParamChanged record expected after a full restore.
std::vector<int32_t> AllRestored(int32_t n)
{
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < n; ++i) indexes.push_back(i);
  return indexes;
}

TEST(ParameterState, RoundTripsExactlyAndTellsTheEffectOfEveryParameter)
{
  StatePlug source;
  source.SetValues(kValues);
  ChunkBuffer chunk;
  const uint8_t lead = 9;
  // The lead byte occupies offset 0, which tells appended data from overwritten data and makes the
  // read start at 1.
  chunk.Put(&lead);  // the state is appended, not written over
  ASSERT_TRUE(source.WriteState(&chunk));
  // Eight bytes per parameter: 1 + 4 * 8 = 33.
  ASSERT_EQ(chunk.Size(), 1 + 4 * 8);
  std::vector<uint8_t> expected = StateBytes(kValues);
  expected.insert(expected.begin(), lead);
  EXPECT_EQ(BytesOf(chunk), expected);

  StatePlug target;
  // ReadState returns the position after the last value, 1 + 32 = 33.
  EXPECT_EQ(target.ReadState(&chunk, 1), 33);
  EXPECT_EQ(target.Values(), kValues);
  EXPECT_EQ(target.mChanged, AllRestored(4));

  // Data beyond the last parameter is left unread.
  chunk.Put(&lead);
  EXPECT_EQ(target.ReadState(&chunk, 1), 33);

  // A negative start reads nothing but still tells the effect.
  target.mChanged.clear();
  target.SetValues(kDefaults);
  // The failed read is reported as -1.
  EXPECT_EQ(target.ReadState(&chunk, -1), -1);
  EXPECT_EQ(target.Values(), kDefaults);
  EXPECT_EQ(target.mChanged, AllRestored(4));

  // Seventeen parameters give the 136 bytes every host stores.
  TestHostPlug seventeen(17);
  ChunkBuffer state;
  seventeen.WriteState(&state);
  EXPECT_EQ(state.Size(), 136);
  EXPECT_EQ(seventeen.ReadState(&state, 0), 136);
}

TEST(ParameterState, MatchesStoredValuesAtFloat32Precision)
{
  const struct
  {
    const char* what;
    std::vector<double> live;
    std::vector<double> stored;
    int32_t firstValue;
    int32_t cutBytes;
    bool matches;
  } cases[] = {
    {"equal", {1.0, 0.5}, {1.0, 0.5}, 0, 0, true},
    {"1e-6 apart near 1", {1.0, 0.999999}, {1.000001, 1.0}, 0, 0, true},
    {"1e-4 apart", {1.0, 0.5}, {1.0, 0.5001}, 0, 0, false},
    {"one float32 step at 128", {128.0, 0}, {128.00001525878906, 0}, 0, 0, false},
    {"same float32 at 128", {128.0, 0}, {128.000001, 0}, 0, 0, true},
    {"from the second value on", {3.0, 4.0}, {99.0, 3.0, 4.0}, 1, 0, true},
    {"stored value not a number", {1.0, 0.5}, {1.0, NAN}, 0, 0, false},
    {"stored value beyond float32", {1.0, 0.5}, {1.0, 1e300}, 0, 0, false},
    {"data one byte short", {1.0, 0.5}, {1.0, 0.5}, 0, 1, false},
    {"data one value short", {1.0, 0.5}, {1.0, 0.5}, 0, 8, false},
    {"data ends one value after the skipped one", {1.0, 0.5}, {9.0, 1.0, 0.5}, 1, 8, false},
    {"negative first value", {1.0, 0.5}, {1.0, 0.5}, -1, 0, false},
  };
  // Cases vary where reading starts (firstValue counts whole 8-byte values to skip) and how many
  // bytes are cut from the end. 128 + 2^-16 is exactly one float32 step above 128 and must differ,
  // while 128.000001 rounds to 128 in float32. NaN and values outside float32 never match.
  for (const auto& c : cases)
  {
    TestHostPlug plug(static_cast<int32_t>(c.live.size()));
    for (size_t i = 0; i < c.live.size(); ++i)
    {
      // Bounds are widened to 1000 so that every live value lies within range.
      plug.Param(static_cast<int32_t>(i))->mUpperBound = 1000.0;
      plug.Param(static_cast<int32_t>(i))->mPlainValue = c.live[i];
    }
    // The bytes past the given length still hold the matching values, so
    // only a read that keeps to the length can answer "different".
    const std::vector<uint8_t> data = StateBytes(c.stored);
    const auto length = static_cast<int32_t>(data.size()) - c.cutBytes;
    EXPECT_EQ(plug.StateMatches(data.data(), length, c.firstValue), c.matches) << c.what;
  }
  TestHostPlug none(0);
  // With no parameters there is nothing to compare, so even null data matches.
  EXPECT_TRUE(none.StateMatches(nullptr, 0, 0));
}

TEST(PresetSlots, FillInOrderFromTheFirstFreeSlot)
{
  StatePlug plug(false, 4);
  ChunkBuffer state;
  plug.SetValues(kValues);
  plug.WriteState(&state);
  plug.SetValues(kDefaults);

  // Presets fill free slots from the first one on. Slot 0 gets the defaults, slot 1 the encoded
  // kValues state, and slot 2 the unnamed preset, stored as "Empty".
  plug.AddCurrentStatePresets("Default", 1);
  CoreString text;
  EncodeBase64(state.Data(), state.Size(), &text);
  plug.MakePresetFromBlob("Blob", text.Get(), state.Size());
  plug.AddCurrentStatePresets(nullptr, 1);
  plug.AddCurrentStatePresets("- User -", 17);  // only the last slot is free
  // No slot is left, so "Late" is dropped.
  plug.MakePresetFromBlob("Late", text.Get(), state.Size());

  const char* names[] = {"Default", "Blob", "Empty", "- User -"};
  for (int32_t i = 0; i < 4; ++i)
  {
    EXPECT_TRUE(plug.mPresetSlots.Get(i)->mInUse);
    EXPECT_STREQ(plug.PresetName(i), names[i]);
  }
  // Slot 3 still holds the defaults, which shows that "Late" changed nothing.
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(0)->mChunk), StateBytes(kDefaults));
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(1)->mChunk), StateBytes(kValues));
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(3)->mChunk), StateBytes(kDefaults));
  EXPECT_STREQ(plug.PresetName(-1), "");
  EXPECT_STREQ(plug.PresetName(4), "");
  // Making presets stores them only.
  EXPECT_EQ(plug.Values(), kDefaults);
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
}

TEST(PresetSlots, BlobStateIsPaddedToTheGivenSizeWithZeros)
{
  StatePlug plug;
  const std::vector<uint8_t> values = StateBytes(kValues);
  CoreString text;
  EncodeBase64(values.data(), 32, &text);
  // The 32 encoded bytes with a size of 40 are padded with eight zeros; a size of 0 gives a slot
  // in use with no state.
  plug.MakePresetFromBlob("Padded", text.Get(), 40);
  plug.MakePresetFromBlob("Exact", text.Get(), 32);
  plug.MakePresetFromBlob("Nothing", text.Get(), 0);

  std::vector<uint8_t> padded = values;
  padded.resize(40, 0);
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(0)->mChunk), padded);
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(1)->mChunk), values);
  EXPECT_TRUE(plug.mPresetSlots.Get(2)->mInUse);
  EXPECT_EQ(plug.mPresetSlots.Get(2)->mChunk.Size(), 0);

  // Applying reads the first 32 of the 40 bytes for the four parameters.
  EXPECT_TRUE(plug.ApplyPreset(0));
  EXPECT_EQ(plug.Values(), kValues);
}

TEST(PresetSlots, FillingAFreedSlotReplacesWhatItStillHeld)
{
  StatePlug plug(false, 1);
  plug.AddCurrentStatePresets("First", 1);
  // A preset list frees the slot but leaves its old state behind.
  ChunkBuffer list;
  list.PutStr("Freed");
  const uint8_t free = 0;
  list.Put(&free);
  plug.mCurrentPreset = 5;  // so that applying the current preset afterwards does nothing
  // Slot 0 is now free but still holds its 32 bytes.
  plug.UnserializePresets(&list, 0);
  ASSERT_FALSE(plug.mPresetSlots.Get(0)->mInUse);
  ASSERT_EQ(plug.mPresetSlots.Get(0)->mChunk.Size(), 32);

  const std::string blob = std::string(44, 'A');  // 33 zero bytes
  plug.SetValues(kValues);
  // Each step frees the slot and fills it again. The size stays at one state's 32 bytes (8 for the
  // blob of that size), so old bytes are replaced, not added to. Step 4 applies the free slot,
  // which turns it into a user preset.
  for (int step = 0; step < 5; ++step)
  {
    plug.mPresetSlots.Get(0)->mInUse = false;
    switch (step)
    {
      case 0: plug.AddCurrentStatePresets("a", 1); break;
      case 1: plug.FillUnusedPresets(); break;
      case 2: plug.MakePresetFromBlob("b", blob.c_str(), 8); break;
      case 3: plug.AddPresetFromValues("c", 1.0, 2, 1, 3.0); break;
      case 4: plug.ApplyPreset(0); break;
    }
    EXPECT_EQ(plug.mPresetSlots.Get(0)->mChunk.Size(), step == 2 ? 8 : 32) << step;
  }
}

TEST(PresetSlots, ApplyingAPreset)
{
  StatePlug plug(false, 4);
  ChunkBuffer state;
  SetBytes(&state, StateBytes(kValues));
  plug.AddPresetFromChunk("Values", &state);
  plug.mPresetSlots.Get(1)->SetName("user preset 1");
  plug.mPresetSlots.Get(2)->SetName("my user preset 2");

  // Outside the slots: refused.
  EXPECT_FALSE(plug.ApplyPreset(-1));
  EXPECT_FALSE(plug.ApplyPreset(4));
  EXPECT_EQ(plug.mPresetsApplied, 0);

  // A slot in use: its values, told to the effect, the current preset moves.
  EXPECT_TRUE(plug.ApplyPreset(0));
  EXPECT_EQ(plug.Values(), kValues);
  EXPECT_EQ(plug.mChanged, AllRestored(4));
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
  EXPECT_EQ(plug.mPresetsApplied, 1);

  // A free slot becomes a user preset holding the current values; the count
  // includes its own present name.
  plug.SetValues(kDefaults);
  plug.mPresetSlots.Get(3)->SetName("user preset");
  EXPECT_TRUE(plug.ApplyPreset(3));
  EXPECT_STREQ(plug.PresetName(3), "user preset 4");
  EXPECT_TRUE(plug.mPresetSlots.Get(3)->mInUse);
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(3)->mChunk), StateBytes(kDefaults));
  EXPECT_EQ(plug.CurrentPresetIndex(), 3);
  char next[kPresetNameSize];
  // Three slot names now contain "user preset", so the suggestion is "user preset 4".
  NextUserPresetName(&plug.mPresetSlots, next);
  EXPECT_STREQ(next, "user preset 4");

  // A state that cannot be read is refused; values read before stay.
  SetBytes(&plug.mPresetSlots.Get(1)->mChunk, StateBytes({111.0}));
  plug.mPresetSlots.Get(1)->mInUse = true;
  EXPECT_FALSE(plug.ApplyPreset(1));
  EXPECT_EQ(plug.Values()[0], 111.0);
  EXPECT_EQ(plug.CurrentPresetIndex(), 3);

  // By name: exact names only.
  EXPECT_FALSE(plug.ApplyPresetByName(nullptr));
  // Names must match exactly, case included; null and empty names fail.
  EXPECT_FALSE(plug.ApplyPresetByName(""));
  EXPECT_FALSE(plug.ApplyPresetByName("values"));
  EXPECT_TRUE(plug.ApplyPresetByName("Values"));
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
}

TEST(PresetSlots, ModifyRemoveAndMakeFromValues)
{
  StatePlug plug(false, 5);
  plug.AddPresetFromValues("Values", 1234.5, 7, 1, -12.3);
  plug.MakePresetFromNamedParams("Named", 3, 3, -3.5, 1, 4, 9, 8.0);  // index 9 names no parameter
  plug.SetValues(kValues);
  plug.MakePresetFromNamedParams("Marker", 1, 0, 9.999e-8);
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(0)->mChunk), StateBytes(kValues));
  // Named parameters 3 and 1 change, while 0 and 2 keep 250 and 0.
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(1)->mChunk), StateBytes({250, 4, 0, -3.5}));
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(2)->mChunk), StateBytes(kValues));

  // Saving over the current slot; an empty name keeps the old one.
  plug.mCurrentPreset = 1;
  plug.SetValues(kDefaults);
  plug.ModifyCurrentPreset("");
  EXPECT_STREQ(plug.PresetName(1), "Named");
  EXPECT_EQ(BytesOf(plug.mPresetSlots.Get(1)->mChunk), StateBytes(kDefaults));
  plug.ModifyCurrentPreset("Renamed");
  EXPECT_STREQ(plug.PresetName(1), "Renamed");
  plug.mCurrentPreset = 9;
  plug.ModifyCurrentPreset("Nowhere");  // no slot: nothing

  plug.mPresetSlots.Get(3)->mInUse = true;
  // Slot 3 is marked in use, so only slot 4 is free; removal drops it and leaves four slots.
  plug.RemoveUnusedPresets();
  ASSERT_EQ(plug.PresetCount(), 4);
  EXPECT_STREQ(plug.PresetName(2), "Marker");
  // A slot that was never written keeps the name "empty", while FillUnusedPresets names its slots
  // "Empty".
  EXPECT_STREQ(plug.PresetName(3), "empty");
  plug.FillUnusedPresets();  // nothing free any more
  EXPECT_STREQ(plug.PresetName(3), "empty");

  StatePlug full(false, 1);
  full.FillUnusedPresets();
  EXPECT_STREQ(full.PresetName(0), "Empty");
  // With the single slot taken, these calls make nothing.
  full.AddPresetFromValues("None free", 1.0, 2, 1, 3.0);
  full.MakePresetFromNamedParams("None free", 0);
  EXPECT_STREQ(full.PresetName(0), "Empty");
}

TEST(PresetList, RoundTripsNamesFlagsAndStates)
{
  StatePlug source(false, 4);
  source.AddPresetFromValues("Default", 1234.5, 7, 1, -12.3);
  source.AddPresetFromValues("", 10.0, 0, 0, -30.0);  // an empty name has length 0
  const std::string longName = std::string(250, 'x') + "\xE2\x82\xAC";
  source.AddPresetFromValues(longName.c_str(), 5000.0, 9, 1, 6.0);
  ChunkBuffer list;
  ASSERT_TRUE(source.SerializePresets(&list));
  // Each slot is a 4-byte name length, the name bytes, an in-use byte and 32 state bytes when in
  // use. The 250 x's plus a 3-byte character make 253, and the free fourth slot is "empty" with no
  // state.
  EXPECT_EQ(list.Size(), (4 + 7 + 1 + 32) + (4 + 0 + 1 + 32) + (4 + 253 + 1 + 32) + (4 + 5 + 1));

  StatePlug target(false, 4);
  // The list's free flag must override a slot the target had in use.
  target.mPresetSlots.Get(3)->mInUse = true;
  EXPECT_EQ(target.UnserializePresets(&list, 0), list.Size());
  for (int32_t i = 0; i < 4; ++i)
  {
    EXPECT_STREQ(target.PresetName(i), source.PresetName(i)) << i;
    EXPECT_EQ(target.mPresetSlots.Get(i)->mInUse, source.mPresetSlots.Get(i)->mInUse) << i;
  }
  for (int32_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(BytesOf(target.mPresetSlots.Get(i)->mChunk), BytesOf(source.mPresetSlots.Get(i)->mChunk)) << i;
  }
  // Reading ends by applying the current preset.
  EXPECT_EQ(target.Values(), kValues);
  EXPECT_EQ(target.mPresetsApplied, 1);

  // The list of two slots of the seventeen-parameter effect.
  TestHostPlug effect(17, "1-1 2-2", 2);
  effect.AddCurrentStatePresets("Default", 1);
  ChunkBuffer two;
  effect.SerializePresets(&two);
  // Seventeen parameters give (4 + 7 + 1 + 136) + (4 + 5 + 1) = 158.
  EXPECT_EQ(two.Size(), 158);
}

TEST(PresetList, ANameThatCannotBeReadKeepsTheSlotsName)
{
  const std::vector<uint8_t> list =
    PresetListBytes({{"P0", true, StateBytes(kValues)}, {"P1", false, {}}, {"P2", false, {}}});
  const size_t second = 4 + 2 + 1 + 32;  // where the second slot's name length starts
  auto withLength = [&](int32_t length) {
    std::vector<uint8_t> bytes = list;
    std::memcpy(bytes.data() + second, &length, 4);
    return bytes;
  };
  const struct
  {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
    {"ends before the length", std::vector<uint8_t>(list.begin(), list.begin() + second)},
    {"ends inside the length", std::vector<uint8_t>(list.begin(), list.begin() + second + 2)},
    {"ends inside the name", std::vector<uint8_t>(list.begin(), list.begin() + second + 5)},
    {"negative length", withLength(-1)},
    {"length past the end", withLength(1000)},
  };
  // In every case reading stops at the second slot and returns -1. Slot 0 has already taken "P0",
  // and the later slots keep "Start".
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    StatePlug plug(false, 3);
    plug.AddCurrentStatePresets("Start", 3);
    ChunkBuffer chunk;
    SetBytes(&chunk, c.bytes);
    EXPECT_EQ(plug.UnserializePresets(&chunk, 0), -1);
    EXPECT_STREQ(plug.PresetName(0), "P0");
    EXPECT_STREQ(plug.PresetName(1), "Start");
    EXPECT_STREQ(plug.PresetName(2), "Start");
  }
}

TEST(PresetList, NamesLongerThanTheFieldAreCut)
{
  StatePlug plug(false, 1);
  ChunkBuffer list;
  const std::string name = std::string(254, 'n') + "\xC3\xA9";
  list.PutStr(name.c_str());
  const uint8_t free = 0;
  list.Put(&free);
  // Index 1 is past the only slot, so nothing is applied after reading.
  plug.mCurrentPreset = 1;
  EXPECT_EQ(plug.UnserializePresets(&list, 0), list.Size());
  // The name is 256 bytes; its trailing two-byte character is dropped whole rather than split.
  EXPECT_EQ(std::string(plug.PresetName(0)), std::string(254, 'n'));
}

TEST(PresetSource, WritersProduceTheSourceLines)
{
  StatePlug plug(false, 2);
  plug.SetValues({1234.5, 7.9, 0.5, -12.3});
  const char* ids[] = {"kTime", "kSync", "kLink", "kLevel"};
  const std::string named = TempPath("名前.txt");
  std::filesystem::remove(std::filesystem::u8path(named));
  // The path holds non-ASCII characters in UTF-8. Each parameter is written in its own form: a
  // double with six decimals, 7.9 as the whole number 7, and 0.5 as true.
  plug.WriteNamedParamsSource(named.c_str(), ids);
  EXPECT_EQ(ReadText(named),
            "  MakePresetFromNamedParams(\"name\", 4,\n    kTime, 1234.500000,\n    kSync, 7,\n    kLink, true,\n"
            "    kLevel, -12.300000);\n");

  plug.SetValues({10, 0, 0.49, 0});
  plug.AddCurrentStatePresets("First", 1);
  const std::string current = TempPath("current.txt");
  plug.WriteCurrentPresetBlobSource(current.c_str());
  EXPECT_EQ(ReadText(current), "MakePresetFromBlob(\"name\", \"AAAAAAAAJEAAAAAAAAAAAFyPwvUoXN8/AAAAAAAAAAA=\", 32);\n");

  const std::string all = TempPath("all.txt");
  // The free slot is written with an empty blob and a size of 0.
  plug.WriteAllPresetBlobsSource(all.c_str());
  EXPECT_EQ(ReadText(all), "MakePresetFromBlob(\"First\", \"AAAAAAAAJEAAAAAAAAAAAFyPwvUoXN8/AAAAAAAAAAA=\", 32);\n"
                           "MakePresetFromBlob(\"empty\", \"\", 0);\n");

  // No current slot: no file.
  std::remove(current.c_str());
  // -1 names no slot, so no file is created.
  plug.mCurrentPreset = -1;
  plug.WriteCurrentPresetBlobSource(current.c_str());
  EXPECT_FALSE(std::ifstream(current).good());

  // States far beyond a fixed text area are written whole.
  TestHostPlug big(200, "1-1", 1);
  big.AddCurrentStatePresets("Big", 1);
  big.WriteCurrentPresetBlobSource(current.c_str());
  const std::string text = ReadText(current);
  // 200 parameters make 1600 bytes, which encode to 4 * ceil(1600 / 3) = 2136 characters.
  EXPECT_EQ(text.size(),
            std::string("MakePresetFromBlob(\"name\", \"").size() + 2136 + std::string("\", 1600);\n").size());
}

}  // namespace
