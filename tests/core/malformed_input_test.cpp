// Every state reader against damaged input: what it refuses, what it clamps,
// and that a refused file leaves everything as it was.
#include "core/PlugBase.h"
#include "tests/core/FileBytes.h"
#include "tests/core/StatePlug.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The values each plug holds before a read; a refused read must leave exactly these.
const std::vector<double> kStart = {1000, 3, 0, -6};
// The values written into the good state, list and chunk images, so a full read ends with them.
const std::vector<double> kValues = {1234, 7, 1, -12.3};
// kValues with the first parameter at 1000, the value it held in kStart. A NaN in that place ends
// there rather than at a bound.
const std::vector<double> kValuesNanTime = {1000, 7, 1, -12.3};
// The lower bound of each parameter, as the clamping rows show: -infinity and -1e300 for the last
// one both end at -30.
const std::vector<double> kMinimum = {10, 0, 0, -30};
// The normalised values {0, 1, 1, 0.5} in plain units.
const std::vector<double> kProgram = {10, 9, 1, -12};
// 1 << 20 is 1048576 bytes, the largest file the file readers accept.
constexpr int32_t kFileLimit = 1 << 20;

// Selects which entry point a row drives; Read maps each value to one plug call.
enum class Reader
{
  State,       // PlugBase::ReadState at 0
  PresetList,  // PlugBase::UnserializePresets at 0
  Program,     // a program file image
  Bank,        // a bank file image
  // Written to a temporary file and loaded by path through LoadProgramFile or LoadBankFile.
  ProgramFile,
  BankFile,
};

enum class Expect
{
  Unchanged,   // refused: values, slots, current preset and host notices as before
  Values,      // the parameters end with these values
  ResultOnly,  // the reader's result, with every value finite and in range
};

// One case: the bytes fed to one reader, the result it must return, and what to check afterwards.
struct Row
{
  std::string what;
  Reader reader;
  // Passed to the StatePlug constructor. The "without chunks" rows show that a chunk-variant file
  // is refused when this is false.
  bool chunks;
  std::vector<uint8_t> bytes;
  int32_t result;  // position, or 1 / 0 for the file readers
  Expect expect;
  // Read only when expect is Expect::Values.
  std::vector<double> values;
};

// Returns the first n bytes. n is always below the size here, because each cut loop stops one byte
// short of the whole image.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t n)
{
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n));
}

// The vector comes by value, so each row changes its own copy and the shared good image stays
// intact for the next row.
std::vector<uint8_t> WithBE(std::vector<uint8_t> bytes, size_t offset, uint32_t v)
{
  SetBE(&bytes, offset, v);
  return bytes;
}

std::vector<uint8_t> WithFloat(std::vector<uint8_t> bytes, size_t offset, float v)
{
  SetFloatBE(&bytes, offset, v);
  return bytes;
}

std::vector<uint8_t> WithDouble(std::vector<uint8_t> bytes, size_t offset, double v)
{
  SetLE64(&bytes, offset, v);
  return bytes;
}

// Copies the int in host byte order, which matches the little-endian layout of a chunk on a
// little-endian machine.
std::vector<uint8_t> WithLE32(std::vector<uint8_t> bytes, size_t offset, int32_t v)
{
  std::memcpy(bytes.data() + offset, &v, 4);
  return bytes;
}

// Appends zero bytes after the image. The file rows use it to make files of exactly kFileLimit
// bytes and of one byte more.
std::vector<uint8_t> PaddedTo(std::vector<uint8_t> bytes, size_t n)
{
  bytes.resize(n, 0);
  return bytes;
}

// Packs four characters into one value with the first character in the top 8 bits, giving the
// value WithBE writes over a magic field.
uint32_t Code(const char* four)
{
  return (static_cast<uint32_t>(four[0]) << 24) | (static_cast<uint32_t>(four[1]) << 16) |
         (static_cast<uint32_t>(four[2]) << 8) | static_cast<uint32_t>(four[3]);
}

std::vector<Row> MalformedInputs()
{
  // Float fields in program and bank files are 32-bit, so those rows use these; the double rows
  // use NAN and INFINITY directly.
  const float kNan = NAN;
  const float kInf = INFINITY;
  std::vector<Row> rows;

  // Parameter state. Where the data runs out the parameter takes 0 pulled
  // into its range, and every later one keeps its value.
  const std::vector<uint8_t> state = StateBytes(kValues);
  rows.push_back({"state", Reader::State, false, state, 32, Expect::Values, kValues});
  // Covers every shorter length from 0 to 31. cutAt is the first parameter whose 8 bytes are
  // incomplete; earlier parameters take kValues, that one takes 0 moved into its range, and later
  // ones keep kStart. For n = 13, cutAt is 1, giving 1234, 0, 0, -6. For n = 3 the first parameter
  // gets its lower bound 10, since 0 is below it.
  for (size_t n = 0; n < state.size(); ++n)
  {
    std::vector<double> values = kStart;
    const size_t cutAt = n / 8;
    for (size_t i = 0; i < cutAt; ++i) values[i] = kValues[i];
    values[cutAt] = kMinimum[cutAt] > 0 ? kMinimum[cutAt] : 0.0;
    rows.push_back(
      {"state cut to " + std::to_string(n), Reader::State, false, Cut(state, n), -1, Expect::Values, values});
  }
  // A NaN in the first parameter's place leaves it at 1000 and the read still returns 32.
  // +infinity in the same place clamps to the upper bound 5000.
  rows.push_back(
    {"state: not a number", Reader::State, false, WithDouble(state, 0, NAN), 32, Expect::Values, kValuesNanTime});
  rows.push_back({"state: +infinity",
                  Reader::State,
                  false,
                  WithDouble(state, 0, INFINITY),
                  32,
                  Expect::Values,
                  {5000, 7, 1, -12.3}});
  rows.push_back({"state: -infinity",
                  Reader::State,
                  false,
                  WithDouble(state, 24, -INFINITY),
                  32,
                  Expect::Values,
                  {1234, 7, 1, -30}});
  // 12 for the second parameter clamps to 9, its upper bound.
  rows.push_back({"state: above the range",
                  Reader::State,
                  false,
                  WithDouble(state, 8, 12),
                  32,
                  Expect::Values,
                  {1234, 9, 1, -12.3}});
  rows.push_back({"state: below the range",
                  Reader::State,
                  false,
                  WithDouble(state, 24, -1e300),
                  32,
                  Expect::Values,
                  {1234, 7, 1, -30}});

  // Preset list: slot 0 "P0" in use, slot 1 free, slot 2 in use.
  const std::vector<uint8_t> list =
    PresetListBytes({{"P0", true, StateBytes(kValues)}, {"P1", false, {}}, {"P2", true, StateBytes(kMinimum)}});
  // A complete list read returns the list's full size.
  const int32_t listSize = static_cast<int32_t>(list.size());
  // Reading the list applies slot 0's state, so the parameters end with kValues.
  rows.push_back({"list", Reader::PresetList, false, list, listSize, Expect::Values, kValues});
  // A cut list must return -1 and keep every value in range, but it is not required to leave the
  // plug unchanged.
  for (size_t n = 0; n < list.size(); ++n)
    rows.push_back(
      {"list cut to " + std::to_string(n), Reader::PresetList, false, Cut(list, n), -1, Expect::ResultOnly, {}});
  // Offset 0 is slot 0's name length, stored little-endian; each impossible length gives -1 with
  // the values still at kStart.
  rows.push_back(
    {"list: negative name length", Reader::PresetList, false, WithLE32(list, 0, -1), -1, Expect::Values, kStart});
  rows.push_back({"list: most negative name length", Reader::PresetList, false, WithLE32(list, 0, INT32_MIN), -1,
                  Expect::Values, kStart});
  rows.push_back({"list: name length past the end", Reader::PresetList, false, WithLE32(list, 0, INT32_MAX), -1,
                  Expect::Values, kStart});
  // Slot 0's state starts at 7: a 4-byte length, the 2 bytes of "P0" and the 1-byte in-use flag. A
  // NaN there is handled as in a plain state read.
  rows.push_back({"list: state value not a number", Reader::PresetList, false, WithDouble(list, 7, NAN), listSize,
                  Expect::Values, kValuesNanTime});

  // Program file, float variant: header fields at 0, 8, 12, 16, 24, name at
  // 28, values from 56.
  const std::vector<uint8_t> program = FloatProgramBytes(kStatePlugCode, "Prog", {0.0f, 1.0f, 1.0f, 0.5f});
  // The four normalised floats map to kProgram. The file and image readers return 1 on success and
  // 0 on refusal.
  rows.push_back({"program", Reader::Program, false, program, 1, Expect::Values, kProgram});
  // Unlike the state reader, the program reader refuses a cut image of any length and leaves
  // everything unchanged.
  for (size_t n = 0; n < program.size(); ++n)
    rows.push_back(
      {"program cut to " + std::to_string(n), Reader::Program, false, Cut(program, n), 0, Expect::Unchanged, {}});
  // Each row overwrites one header field with a wrong value and must be refused. A parameter count
  // of 3, 5 or -1 (0xFFFFFFFF as an int32) is refused, where the good image carries the plug's 4.
  const struct
  {
    const char* what;
    size_t offset;
    uint32_t value;
  } programFields[] = {
    {"chunk magic", 0, Code("CcnX")},
    {"fx magic", 8, Code("FxXx")},
    {"chunk fx magic without chunks", 8, Code("FPCh")},
    {"bank fx magic", 8, Code("FxBk")},
    {"format version 0", 12, 0},
    {"format version 2", 12, 2},
    {"fx id", 16, kStatePlugCode + 1},
    {"parameter count 3", 24, 3},
    {"parameter count 5", 24, 5},
    {"parameter count -1", 24, 0xFFFFFFFF},
  };
  for (const auto& f : programFields)
    rows.push_back({std::string("program: ") + f.what,
                    Reader::Program,
                    false,
                    WithBE(program, f.offset, f.value),
                    0,
                    Expect::Unchanged,
                    {}});
  // The values are floats at 56, 60, 64 and 68. A NaN or infinity in any of them refuses the whole
  // file, while finite values outside 0 to 1 are clamped, as the next two rows show.
  rows.push_back(
    {"program: value not a number", Reader::Program, false, WithFloat(program, 56, kNan), 0, Expect::Unchanged, {}});
  rows.push_back(
    {"program: last value +infinity", Reader::Program, false, WithFloat(program, 68, kInf), 0, Expect::Unchanged, {}});
  rows.push_back(
    {"program: value -infinity", Reader::Program, false, WithFloat(program, 60, -kInf), 0, Expect::Unchanged, {}});
  // 1.5 for the first parameter clamps to 5000, and -0.5 for the last clamps to -30.
  rows.push_back({"program: value above 1",
                  Reader::Program,
                  false,
                  WithFloat(program, 56, 1.5f),
                  1,
                  Expect::Values,
                  {5000, 9, 1, -12}});
  rows.push_back({"program: value below 0",
                  Reader::Program,
                  false,
                  WithFloat(program, 68, -0.5f),
                  1,
                  Expect::Values,
                  {10, 9, 1, -30}});

  // Program file, chunk variant: chunk size at 56, chunk header at 60, state from 68.
  const std::vector<uint8_t> chunkProgram = ChunkProgramBytes(kStatePlugCode, 4, "Prog", StateBytes(kValues));
  // Read by a plug built with chunks, which restores the embedded state.
  rows.push_back({"chunk program", Reader::Program, true, chunkProgram, 1, Expect::Values, kValues});
  for (size_t n = 0; n < chunkProgram.size(); ++n)
    rows.push_back({"chunk program cut to " + std::to_string(n),
                    Reader::Program,
                    true,
                    Cut(chunkProgram, n),
                    0,
                    Expect::Unchanged,
                    {}});
  rows.push_back(
    {"chunk program: format version", Reader::Program, true, WithBE(chunkProgram, 12, 2), 0, Expect::Unchanged, {}});
  // Inside a chunk, a NaN follows the state reader's rule, leaving the first parameter at 1000 and
  // accepting the file. A NaN float value in the float variant refuses the file instead.
  rows.push_back({"chunk program: state value not a number", Reader::Program, true, WithDouble(chunkProgram, 68, NAN),
                  1, Expect::Values, kValuesNanTime});
  rows.push_back({"chunk program: state value +infinity",
                  Reader::Program,
                  true,
                  WithDouble(chunkProgram, 68, INFINITY),
                  1,
                  Expect::Values,
                  {5000, 7, 1, -12.3}});

  // Bank file, float variant: three records of 72 bytes from 156, current program 2.
  FileBytes bankBuilder = BankHeader("FxBk", kStatePlugCode, 3, 2);
  bankBuilder.Raw(FloatProgramBytes(kStatePlugCode, "A", {1.0f, 0.0f, 0.0f, 0.0f}));
  bankBuilder.Raw(FloatProgramBytes(kStatePlugCode, "B", {0.5f, 0.5f, 0.0f, 1.0f}));
  bankBuilder.Raw(FloatProgramBytes(kStatePlugCode, "C", {0.0f, 1.0f, 1.0f, 0.5f}));
  const std::vector<uint8_t> bank = bankBuilder.bytes;
  rows.push_back({"bank", Reader::Bank, false, bank, 1, Expect::Values, kProgram});
  for (size_t n = 0; n < bank.size(); ++n)
    rows.push_back({"bank cut to " + std::to_string(n), Reader::Bank, false, Cut(bank, n), 0, Expect::Unchanged, {}});
  // Record C starts at 156 + 2 * 72 = 300.
  const size_t last = 156 + 2 * 72;
  // Besides header fields, these damage fields inside the last record; a bad record refuses the
  // whole bank even though the header is sound.
  const struct
  {
    const char* what;
    size_t offset;
    uint32_t value;
  } bankFields[] = {
    {"chunk magic", 0, Code("CcnX")},
    {"fx magic", 8, Code("FxCk")},
    {"chunk fx magic without chunks", 8, Code("FBCh")},
    {"fx id", 16, kStatePlugCode - 1},
    {"last record's chunk magic", last + 0, Code("XcnK")},
    {"last record's fx magic", last + 8, Code("FPCh")},
    {"last record's format version", last + 12, 2},
    {"last record's parameter count", last + 24, 3},
  };
  for (const auto& f : bankFields)
    rows.push_back(
      {std::string("bank: ") + f.what, Reader::Bank, false, WithBE(bank, f.offset, f.value), 0, Expect::Unchanged, {}});
  // last + 60 is record C's second value, and 156 + 56 below is record A's first; damage in either
  // record refuses the bank.
  rows.push_back({"bank: last record's value not a number",
                  Reader::Bank,
                  false,
                  WithFloat(bank, last + 60, kNan),
                  0,
                  Expect::Unchanged,
                  {}});
  rows.push_back({"bank: first record's value -infinity",
                  Reader::Bank,
                  false,
                  WithFloat(bank, 156 + 56, -kInf),
                  0,
                  Expect::Unchanged,
                  {}});
  // A program count above the three slots, even INT32_MAX, still loads and applies record C.
  rows.push_back(
    {"bank: more programs than slots", Reader::Bank, false, WithBE(bank, 24, 5), 1, Expect::Values, kProgram});
  rows.push_back({"bank: program count at its largest", Reader::Bank, false, WithBE(bank, 24, INT32_MAX), 1,
                  Expect::Values, kProgram});
  // A count of 0 or -1 still returns 1, but the parameters end at kStart.
  rows.push_back(
    {"bank: no programs applies the current one", Reader::Bank, false, WithBE(bank, 24, 0), 1, Expect::Values, kStart});
  rows.push_back(
    {"bank: negative program count", Reader::Bank, false, WithBE(bank, 24, 0xFFFFFFFF), 1, Expect::Values, kStart});

  // Bank file, chunk variant: chunk size at 156, chunk header at 160, preset list from 168.
  FileBytes chunkBankBuilder = BankHeader("FBCh", kStatePlugCode, 3, 0, static_cast<uint32_t>(list.size() + 168));
  chunkBankBuilder.BE(static_cast<uint32_t>(list.size() + 8)).Magic("tffp").Raw("\0\0\1\0", 4).Raw(list);
  const std::vector<uint8_t> chunkBank = chunkBankBuilder.bytes;
  rows.push_back({"chunk bank", Reader::Bank, true, chunkBank, 1, Expect::Values, kValues});
  for (size_t n = 0; n < chunkBank.size(); ++n)
    rows.push_back(
      {"chunk bank cut to " + std::to_string(n), Reader::Bank, true, Cut(chunkBank, n), 0, Expect::Unchanged, {}});
  // Offset 168 is the list's first name length; a bad length here refuses the whole bank with
  // result 0 and nothing changed.
  rows.push_back(
    {"chunk bank: negative name length", Reader::Bank, true, WithLE32(chunkBank, 168, -5), 0, Expect::Unchanged, {}});
  rows.push_back({"chunk bank: name length past the end",
                  Reader::Bank,
                  true,
                  WithLE32(chunkBank, 168, 1 << 30),
                  0,
                  Expect::Unchanged,
                  {}});
  rows.push_back({"chunk bank: state value not a number", Reader::Bank, true, WithDouble(chunkBank, 168 + 7, NAN), 1,
                  Expect::Values, kValuesNanTime});

  // Files: read whole up to 1 MiB, refused beyond.
  rows.push_back(
    {"program file of 1 MiB", Reader::ProgramFile, false, PaddedTo(program, kFileLimit), 1, Expect::Values, kProgram});
  rows.push_back({"program file over 1 MiB",
                  Reader::ProgramFile,
                  false,
                  PaddedTo(program, kFileLimit + 1),
                  0,
                  Expect::Unchanged,
                  {}});
  rows.push_back(
    {"bank file of 1 MiB", Reader::BankFile, false, PaddedTo(bank, kFileLimit), 1, Expect::Values, kProgram});
  rows.push_back(
    {"bank file over 1 MiB", Reader::BankFile, false, PaddedTo(bank, kFileLimit + 1), 0, Expect::Unchanged, {}});
  // A file with no bytes at all is refused.
  rows.push_back({"empty program file", Reader::ProgramFile, false, {}, 0, Expect::Unchanged, {}});
  return rows;
}

// Copies the row's bytes into a fresh chunk for the image readers, or writes them to a file for
// the file readers. It then calls the one entry point the row names.
int32_t Read(const Row& row, StatePlug* plug)
{
  ChunkBuffer chunk;
  SetBytes(&chunk, row.bytes);
  // Every row uses the same path; trunc makes each file row replace the previous row's bytes.
  const CoreString path((testing::TempDir() + "malformed.fx").c_str());
  if (row.reader == Reader::ProgramFile || row.reader == Reader::BankFile)
  {
    std::ofstream out(path.Get(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(row.bytes.data()), static_cast<std::streamsize>(row.bytes.size()));
  }
  switch (row.reader)
  {
    case Reader::State: return plug->ReadState(&chunk, 0);
    case Reader::PresetList: return plug->UnserializePresets(&chunk, 0);
    case Reader::Program: return plug->ReadProgramImage(&chunk);
    case Reader::Bank: return plug->ReadBankImage(&chunk);
    case Reader::ProgramFile: return plug->LoadProgramFile(&path);
    case Reader::BankFile: return plug->LoadBankFile(&path);
  }
  // Reached only for a Reader value the switch does not cover, and -2 matches no expected result.
  return -2;
}

// Each row gets its own plug, so no read can affect another row.
TEST(MalformedInput, EachIsRefusedOrClamped)
{
  const std::vector<Row> rows = MalformedInputs();
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.what);
    StatePlug plug(row.chunks);
    plug.SetValues(kStart);
    // Adds three presets named "Start", so the snapshot also covers preset slots.
    plug.AddCurrentStatePresets("Start", 3);
    // Taken after setup and compared with == only for Unchanged rows.
    const PlugSnapshot before(plug);

    EXPECT_EQ(Read(row, &plug), row.result);
    if (row.expect == Expect::Unchanged)
    {
      EXPECT_TRUE(PlugSnapshot(plug) == before);
    }
    else if (row.expect == Expect::Values)
    {
      EXPECT_EQ(plug.Values(), row.values);
    }
    // Runs for every row, so even ResultOnly rows must leave each plain value inside its bounds; a
    // NaN that got through fails both comparisons.
    for (int32_t i = 0; i < plug.ParamCount(); ++i)
    {
      const IParam* param = plug.Param(i);
      EXPECT_TRUE(param->mPlainValue >= param->mLowerBound && param->mPlainValue <= param->mUpperBound) << i;
    }
  }
  // The cut loops add one row per byte of each image, so a count above 900 shows the table was
  // built in full.
  EXPECT_GT(rows.size(), 900u);
}

}  // namespace
