// Program and bank files: exact layouts, round trips through real files, and
// the fields readers ignore.
#include "core/PlugBase.h"
#include "tests/core/FileBytes.h"
#include "tests/core/StatePlug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Values for the program and bank tests. The chunk variant stores them as exact doubles, so
// results are compared directly; the float variant is compared only after normalising and
// narrowing to float.
const std::vector<double> kOnSteps = {1234, 7, 1, -12.3};

// Joins the name straight onto testing::TempDir(), which ends in a path separator. The name may
// hold UTF-8 characters.
CoreString TempFile(const char* name)
{
  return CoreString((testing::TempDir() + name).c_str());
}

// Paths are UTF-8, as the editor's file dialog hands them over.
std::vector<uint8_t> ReadFile(const CoreString& path)
{
  // u8path turns the UTF-8 bytes into a native path, so non-ASCII names open on every platform. A
  // file that cannot be opened yields an empty vector, because both iterators then compare equal
  // at once.
  std::ifstream in(std::filesystem::u8path(path.Get()), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The float variant keeps each parameter as a normalised 32-bit float, so this is the precision a
// round trip can promise.
float NormalizedAsFloat(PlugBase& plug, int32_t i, double plain)
{
  return static_cast<float>(plug.Param(i)->Normalize(plain));
}

// Reads the slot's chunk as consecutive 8-byte doubles. A trailing remainder under 8 bytes is
// dropped by the integer division; a 32-byte chunk gives 4 values.
std::vector<double> SlotValues(StatePlug& plug, int32_t slot)
{
  const ChunkBuffer& chunk = plug.mPresetSlots.Get(slot)->mChunk;
  std::vector<double> values(static_cast<size_t>(chunk.Size() / 8));
  for (size_t i = 0; i < values.size(); ++i) chunk.Get(&values[i], static_cast<int32_t>(i * 8));
  return values;
}

TEST(ProgramFile, WritesTheFloatAndChunkLayouts)
{
  StatePlug plug;
  plug.AddCurrentStatePresets("Prog", 1);
  plug.SetValues({1257.5, 0, 1, -12});  // normalised 0.5, 0, 1, 0.5
  ChunkBuffer image;
  ASSERT_TRUE(plug.WriteProgramImage(&image));
  EXPECT_EQ(BytesOf(image), FloatProgramBytes(kStatePlugCode, "Prog", {0.5f, 0.0f, 1.0f, 0.5f}));

  StatePlug chunks(true);
  chunks.AddCurrentStatePresets("Prog", 1);
  chunks.SetValues(kOnSteps);
  ChunkBuffer chunkImage;
  ASSERT_TRUE(chunks.WriteProgramImage(&chunkImage));
  EXPECT_EQ(BytesOf(chunkImage), ChunkProgramBytes(kStatePlugCode, 4, "Prog", StateBytes(kOnSteps)));
  // Checks the size apart from the bytes, so a writer and a helper that agree on a wrong length
  // still fail.
  EXPECT_EQ(chunkImage.Size(), 60 + 8 + 32);

  // Names keep at least one zero byte and are not cut inside a character;
  // without a current slot the name field is empty.
  const struct
  {
    // The name given to slot 0 before writing.
    std::string slotName;
    // Stored into mCurrentPreset; 3 is past the single slot that exists, so there is no current
    // slot.
    int32_t current;
    // The expected text of the 28-byte name field, before its zero padding. For example, 26 'n'
    // plus the 2-byte é makes 28 bytes and leaves no zero, so the é is dropped whole. 25 'n' plus
    // é is 27 bytes and fits.
    std::string field;
  } names[] = {
    {std::string(40, 'n'), 0, std::string(27, 'n')},
    {std::string(26, 'n') + "\xC3\xA9", 0, std::string(26, 'n')},
    {std::string(25, 'n') + "\xC3\xA9", 0, std::string(25, 'n') + "\xC3\xA9"},
    {"Prog", 3, ""},
  };
  for (const auto& n : names)
  {
    plug.mPresetSlots.Get(0)->SetName(n.slotName.c_str());
    plug.mCurrentPreset = n.current;
    ChunkBuffer named;
    plug.WriteProgramImage(&named);
    const std::vector<uint8_t> bytes = BytesOf(named);
    // The program name occupies bytes 28 to 55 of the image.
    std::string field(bytes.begin() + 28, bytes.begin() + 56);
    EXPECT_EQ(field, n.field + std::string(28 - n.field.size(), '\0')) << n.slotName;
  }
}

TEST(ProgramFile, RoundTripsThroughAFile)
{
  for (bool chunks : {false, true})
  {
    SCOPED_TRACE(chunks ? "chunk variant" : "float variant");
    StatePlug source(chunks);
    source.AddCurrentStatePresets("Prog", 1);
    source.SetValues(kOnSteps);
    // A non-ASCII file name checks that the UTF-8 path reaches the file system unchanged.
    const CoreString path = TempFile("入力.fxp");
    // Removes any file left by the previous variant, so the save below must create it.
    std::filesystem::remove(std::filesystem::u8path(path.Get()));
    ASSERT_TRUE(source.SaveProgramFile(&path));
    ChunkBuffer image;
    source.WriteProgramImage(&image);
    ASSERT_EQ(ReadFile(path), BytesOf(image)) << "the file under its own name";

    StatePlug target(chunks);
    target.AddCurrentStatePresets("Old", 3);
    // Makes slot 1 current, so the load can be seen to land in that slot and not in slot 0.
    ASSERT_TRUE(target.ApplyPreset(1));
    // Clears the notifications from setup, so only those from the load are counted below.
    target.mChanged.clear();
    ASSERT_TRUE(target.LoadProgramFile(&path));
    for (int32_t i = 0; i < 4; ++i)
    {
      if (chunks)
        EXPECT_EQ(target.Values()[static_cast<size_t>(i)], kOnSteps[static_cast<size_t>(i)]) << i;
      else
        EXPECT_EQ(NormalizedAsFloat(target, i, target.Values()[static_cast<size_t>(i)]),
                  NormalizedAsFloat(source, i, kOnSteps[static_cast<size_t>(i)]))
          << i;
    }
    // The current slot takes the file's state and name; the others stay.
    EXPECT_EQ(target.CurrentPresetIndex(), 1);
    EXPECT_STREQ(target.PresetName(1), "Prog");
    EXPECT_EQ(SlotValues(target, 1), target.Values());
    EXPECT_STREQ(target.PresetName(0), "Old");
    EXPECT_EQ(target.PresetChangesToldToHost(), 1);
    EXPECT_EQ(std::count(target.mChanged.begin(), target.mChanged.end(), 3), 1 + chunks);

    // Saving what was loaded gives the same file.
    const CoreString again = TempFile("program-again.fxp");
    // A byte-identical second save shows that loading lost nothing the writer stores.
    ASSERT_TRUE(target.SaveProgramFile(&again));
    EXPECT_EQ(ReadFile(again), ReadFile(path));
  }
}

TEST(ProgramFile, LoadsWhatMatchesWhateverTheIgnoredFields)
{
  const std::vector<float> normalized = {0.5f, 0.0f, 1.0f, 0.5f};
  // Expected plain values after loading the normalised floats above. 0.5 of the time parameter is
  // 1257.5 and comes back as 1258.
  const std::vector<double> plain = {1258, 0, 1, -12};  // the time parameter's step of 1 rounds half away

  std::vector<uint8_t> odd = FloatProgramBytes(kStatePlugCode, "", normalized);
  // The reader must accept these fields with any contents; each case below expects success.
  SetBE(&odd, 4, 0xDEADBEEF);  // byte size
  SetBE(&odd, 20, 7);          // fx version
  // A name filling all 28 bytes leaves no terminating zero; the reader must still stop at the
  // field's end.
  std::vector<uint8_t> fullName = FloatProgramBytes(kStatePlugCode, std::string(28, 'z'), normalized);

  const struct
  {
    const char* what;
    bool chunks;
    std::vector<uint8_t> bytes;
    std::vector<double> values;
    const char* name;
  } cases[] = {
    {"other byte size and version, no name", false, odd, plain, "Old"},
    {"a name filling the whole field", false, fullName, plain, "zzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
    {"float variant into a chunk plug-in", true, FloatProgramBytes(kStatePlugCode, "F", normalized), plain, "F"},
    {"chunk without its header", true, ChunkProgramBytes(kStatePlugCode, 4, "C", StateBytes(kOnSteps), false), kOnSteps,
     "C"},
  };
  for (const auto& c : cases)
  {
    StatePlug plug(c.chunks);
    // Slot 0 is current after this call, so the loaded name lands there. An empty name in the file
    // leaves "Old" in place.
    plug.AddCurrentStatePresets("Old", 3);
    ChunkBuffer image;
    SetBytes(&image, c.bytes);
    EXPECT_TRUE(plug.ReadProgramImage(&image)) << c.what;
    EXPECT_EQ(plug.Values(), c.values) << c.what;
    EXPECT_STREQ(plug.PresetName(0), c.name) << c.what;
  }

  StatePlug plug;
  CoreString empty;
  const CoreString missing = TempFile("no-such-folder/x.fxp");
  const CoreString folder(testing::TempDir().c_str());
  // Each bad path, whether null, empty, in a missing folder, or a folder itself, makes the call
  // return false.
  EXPECT_FALSE(plug.SaveProgramFile(nullptr));
  EXPECT_FALSE(plug.SaveProgramFile(&empty));
  EXPECT_FALSE(plug.SaveProgramFile(&missing));
  EXPECT_FALSE(plug.LoadProgramFile(&empty));
  EXPECT_FALSE(plug.LoadProgramFile(&missing));
  EXPECT_FALSE(plug.SaveBankFile(&missing));
  EXPECT_FALSE(plug.LoadBankFile(&missing));
  EXPECT_FALSE(plug.LoadBankFile(&folder));
}

TEST(BankFile, WritesTheFloatAndChunkLayouts)
{
  // The second argument is the slot count, here 2.
  StatePlug plug(false, 2);
  plug.AddPresetFromValues("One", 1257.5, 0, 1, -12.0);
  // Slot 1 becomes current, which the header records as the current program.
  plug.ApplyPreset(1);
  SetBytes(&plug.mPresetSlots.Get(1)->mChunk, StateBytes({10.0}));  // short states read as 0
  ChunkBuffer image;
  ASSERT_TRUE(plug.WriteBankImage(&image));
  FileBytes expected = BankHeader("FxBk", kStatePlugCode, 2, 1);
  expected.Raw(FloatProgramBytes(kStatePlugCode, "One", {0.5f, 0.0f, 1.0f, 0.5f}));
  // The second slot was never named, so it is written under the default name. Its short state
  // reads as zeros, and plain 0 of the last parameter normalises to 30/36, in line with -12 giving
  // 0.5.
  expected.Raw(FloatProgramBytes(kStatePlugCode, "user preset 1", {0.0f, 0.0f, 0.0f, 30.0f / 36.0f}));
  EXPECT_EQ(BytesOf(image), expected.bytes);

  StatePlug chunks(true, 2);
  // These equal kOnSteps, so the expected state reuses StateBytes(kOnSteps).
  chunks.AddPresetFromValues("One", 1234.0, 7, 1, -12.3);
  ChunkBuffer chunkImage;
  ASSERT_TRUE(chunks.WriteBankImage(&chunkImage));
  // The second slot is marked not in use and carries no state.
  const std::vector<uint8_t> list = PresetListBytes({{"One", true, StateBytes(kOnSteps)}, {"empty", false, {}}});
  FileBytes chunkExpected = BankHeader("FBCh", kStatePlugCode, 2, 0, static_cast<uint32_t>(list.size() + 8 + 160));
  // The chunk holds its own size, a magic tag, four fixed bytes, then the preset list.
  chunkExpected.BE(static_cast<uint32_t>(list.size() + 8)).Magic("tffp").Raw("\0\0\1\0", 4).Raw(list);
  EXPECT_EQ(BytesOf(chunkImage), chunkExpected.bytes);
}

TEST(BankFile, RoundTripsThroughAFile)
{
  for (bool chunks : {false, true})
  {
    SCOPED_TRACE(chunks ? "chunk variant" : "float variant");
    StatePlug source(chunks);
    source.AddPresetFromValues("A", 10.0, 0, 0, -30.0);
    source.AddPresetFromValues("B", 1234.0, 7, 1, -12.3);
    source.AddPresetFromValues("C", 5000.0, 9, 1, 5.9);
    // A non-zero current program shows which index each variant restores on load.
    ASSERT_TRUE(source.ApplyPreset(1));
    const CoreString path = TempFile("bank.fxb");
    ASSERT_TRUE(source.SaveBankFile(&path));

    StatePlug target(chunks);
    ASSERT_TRUE(target.LoadBankFile(&path));
    for (int32_t slot = 0; slot < 3; ++slot)
    {
      EXPECT_STREQ(target.PresetName(slot), source.PresetName(slot));
      EXPECT_TRUE(target.mPresetSlots.Get(slot)->mInUse);
      const std::vector<double> got = SlotValues(target, slot);
      const std::vector<double> want = SlotValues(source, slot);
      // Stops at this slot when the sizes differ, before the values are indexed.
      ASSERT_EQ(got.size(), want.size());
      for (int32_t i = 0; i < 4; ++i)
      {
        if (chunks)
          EXPECT_EQ(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)]) << slot << " " << i;
        else
          EXPECT_EQ(NormalizedAsFloat(target, i, got[static_cast<size_t>(i)]),
                    NormalizedAsFloat(source, i, want[static_cast<size_t>(i)]))
            << slot << " " << i;
      }
    }
    // The float variant applies the file's current program, the chunk variant
    // the object's own.
    const int32_t current = chunks ? 0 : 1;
    EXPECT_EQ(target.CurrentPresetIndex(), current);
    EXPECT_EQ(target.Values(), SlotValues(target, current));
    EXPECT_EQ(target.PresetChangesToldToHost(), 1);

    // Makes slot 1 current again, as in the source. For the chunk variant the load left 0 current,
    // and without this step the saved file would differ from the source's.
    target.ApplyPreset(1);
    const CoreString again = TempFile("bank-again.fxb");
    ASSERT_TRUE(target.SaveBankFile(&again));
    EXPECT_EQ(ReadFile(again), ReadFile(path));
  }
}

}  // namespace
