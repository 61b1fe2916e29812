// The state stream of the edit controller: the parameter state, then the bypass flag.

#include "FakeEffect.h"
#include "FakeHost.h"

#include "tests/support/TestEditor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vst;

namespace {

// With 17 values of 8 bytes each the values take 136 bytes, and the 4-byte bypass flag after them
// brings a full state stream to 140, the sizes the tests check.
constexpr int32_t kParams = 17;

// Lays the doubles out as the expected stream bytes: value i fills bytes 8i to 8i+7, least
// significant byte first, whatever the host's byte order; two values give 16 bytes.
std::vector<uint8_t> Doubles(const std::vector<double>& values)
{
  std::vector<uint8_t> bytes(values.size() * 8);
  for (size_t i = 0; i < values.size(); ++i)
  {
    uint64_t word;
    // Copies the double's bit pattern into an integer so its bytes can be taken by shifting.
    std::memcpy(&word, &values[i], 8);
    // Shifting right by 8*b brings byte b of the word, counted from the low end, into the low
    // eight bits.
    for (int b = 0; b < 8; ++b) bytes[8 * i + b] = static_cast<uint8_t>(word >> (8 * b));
  }
  return bytes;
}

// Counts what reaches the editor's controls.
class PushCounter : public TestEditor
{
public:
  using TestEditor::TestEditor;
  void PushParamToControls(int32_t paramIdx, double value, bool normalized) override
  {
    // Counts the push before forwarding it, so the editor's controls still update as usual.
    ++pushes;
    TestEditor::PushParamToControls(paramIdx, value, normalized);
  }
  int pushes = 0;
};

class State : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FakeOptions options;
    options.paramCount = kParams;
    plug = new FakeEffect(options);
    ASSERT_EQ(plug->initialize(nullptr), kResultOk);
  }
  void TearDown() override
  {
    plug->terminate();
    EXPECT_EQ(plug->release(), 0u);
  }
  // Plain values in index order, the same order in which the stream holds them.
  std::vector<double> Values()
  {
    std::vector<double> values;
    for (int32_t i = 0; i < kParams; ++i) values.push_back(plug->Param(i)->mPlainValue);
    return values;
  }

  // On a bypassed effect: stream is refused and changes nothing, not a value,
  // not the bypass flag; no change is reported and nothing reaches editor.
  void ExpectRefusedUnchanged(FakeStream& stream, PushCounter& editor)
  {
    // The values, the change list and the push count are all taken or reset first, so the checks
    // below see only what this setState call did.
    const std::vector<double> before = Values();
    plug->mChanges.clear();
    editor.pushes = 0;
    EXPECT_EQ(plug->setState(&stream), kResultFalse);
    EXPECT_EQ(Values(), before);
    // Callers set the bypass flag on before calling, so this checks that a refused stream leaves
    // it on.
    EXPECT_TRUE(plug->mBypassed);
    EXPECT_TRUE(plug->mChanges.empty());
    EXPECT_EQ(editor.pushes, 0);
  }

  FakeEffect* plug = nullptr;
};

TEST_F(State, GetStateWritesTheValuesThenTheBypassFlag)
{
  plug->Param(kGain)->mPlainValue = -3.5;
  plug->mBypassed = true;
  FakeStream stream;
  ASSERT_EQ(plug->getState(&stream), kResultOk);
  // 140 bytes are 17 values of 8 bytes plus the 4-byte flag.
  ASSERT_EQ(stream.mData.size(), 140u);
  std::vector<uint8_t> expected = Doubles(Values());
  // The set bypass flag is written as the little-endian 32-bit value 1.
  expected.insert(expected.end(), {1, 0, 0, 0});
  EXPECT_EQ(stream.mData, expected);

  plug->mBypassed = false;
  FakeStream off;
  ASSERT_EQ(plug->getState(&off), kResultOk);
  // Bytes 136 to 139 are the flag, all zero when bypass is off.
  EXPECT_EQ(std::vector<uint8_t>(off.mData.begin() + 136, off.mData.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(State, SetStateRestoresEveryValueAndTheBypassFlag)
{
  std::vector<double> values = Values();
  values[kGain] = 7.5;
  values[kTime] = 1234.0;
  values[kMode] = 3.0;
  values[kTone] = 1.0;
  // Also changes the last slot, so a reader that stops one value early would fail.
  values[kParams - 1] = 0.25;
  std::vector<uint8_t> bytes = Doubles(values);
  bytes.insert(bytes.end(), {1, 0, 0, 0});
  FakeStream stream(bytes);
  plug->mChanges.clear();
  ASSERT_EQ(plug->setState(&stream), kResultOk);
  EXPECT_EQ(Values(), values);
  EXPECT_TRUE(plug->mBypassed);
  // The restored flag shows up through the bypass parameter as the normalized value 1.0.
  EXPECT_EQ(plug->getParamNormalized(kBypassParamId), 1.0);
  // One change per value, in index order, each marked as coming from a restore; the bypass flag
  // adds no entry.
  ASSERT_EQ(plug->mChanges.size(), static_cast<size_t>(kParams));
  for (int32_t i = 0; i < kParams; ++i)
  {
    EXPECT_EQ(plug->mChanges[static_cast<size_t>(i)].idx, i);
    EXPECT_TRUE(plug->mChanges[static_cast<size_t>(i)].fromRestore);
  }
}

TEST_F(State, ValuesOutsideTheRangeAreClamped)
{
  std::vector<double> values = Values();
  values[kGain] = 99.0;
  values[kTime] = -5.0;
  std::vector<uint8_t> bytes = Doubles(values);
  bytes.insert(bytes.end(), {0, 0, 0, 0});
  FakeStream stream(bytes);
  ASSERT_EQ(plug->setState(&stream), kResultOk);
  // 99 is brought down to 12, the value this test expects as the gain's upper bound.
  EXPECT_EQ(plug->Param(kGain)->mPlainValue, 12.0);
  // -5 is brought up to 10, the value this test expects as the time's lower bound.
  EXPECT_EQ(plug->Param(kTime)->mPlainValue, 10.0);
}

TEST_F(State, StreamsThatEndInsideTheValuesChangeNothing)
{
  auto* editor = new PushCounter(plug);
  plug->AttachEditor(editor);
  plug->mBypassed = true;
  std::vector<double> values;
  // Upper bounds are values that load without clamping, so a successful load can be compared
  // exactly.
  for (int32_t i = 0; i < kParams; ++i) values.push_back(plug->Param(i)->mUpperBound);
  std::vector<uint8_t> bytes = Doubles(values);
  bytes.insert(bytes.end(), {0, 0, 0, 0});
  // Lengths checked: empty, a single byte, 80 bytes (ten whole values) and 135 (one byte short of
  // all the values).
  for (size_t n : {size_t(0), size_t(1), size_t(80), size_t(135)})
  {
    // Each cut is tried both as a stream that just runs out and as one whose read at the end
    // reports failure.
    for (bool failAtEnd : {false, true})
    {
      SCOPED_TRACE(testing::Message() << n << " bytes, failing at the end " << failAtEnd);
      FakeStream stream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
      stream.mFailAtEnd = failAtEnd;
      ExpectRefusedUnchanged(stream, *editor);
    }
  }

  // A stream that hands the values over in pieces is read whole.
  FakeStream pieces(bytes);
  // Reads return at most 7 bytes, so every value straddles two reads and the reader must keep
  // reading until it has 8.
  pieces.mReadLimit = 7;
  EXPECT_EQ(plug->setState(&pieces), kResultOk);
  EXPECT_EQ(Values(), values);
  EXPECT_FALSE(plug->mBypassed);
}

TEST_F(State, StreamsThatEndAfterTheValuesLoadUnlessTheEndFails)
{
  auto* editor = new PushCounter(plug);
  plug->AttachEditor(editor);
  std::vector<double> values;
  for (int32_t i = 0; i < kParams; ++i) values.push_back(plug->Param(i)->mUpperBound);

  // A stream whose read then succeeds with nothing turns bypass off.
  editor->pushes = 0;
  plug->mBypassed = true;
  // Holds only the 136 value bytes, with no flag after them.
  FakeStream succeeding(Doubles(values));
  EXPECT_EQ(plug->setState(&succeeding), kResultOk);
  EXPECT_EQ(Values(), values);
  EXPECT_FALSE(plug->mBypassed);
  // One push per parameter reaches the editor.
  EXPECT_EQ(editor->pushes, kParams);

  // One that reports the end as a failure is refused and changes nothing.
  plug->mBypassed = true;
  // Changes a value so that a load which wrongly went ahead would show.
  values[kGain] = 1.0;
  FakeStream failing(Doubles(values));
  failing.mFailAtEnd = true;
  ExpectRefusedUnchanged(failing, *editor);
}

TEST_F(State, FailedWritesAreReported)
{
  FakeStream refusing;
  // A stream that takes no bytes at all and refuses the write.
  refusing.mWriteLimit = 0;
  refusing.mRefuseOverLimit = true;
  EXPECT_EQ(plug->getState(&refusing), kResultFalse);
  FakeStream shortening;
  // Takes 139 bytes, one short of a full state, without refusing; the short write alone must give
  // kResultFalse.
  shortening.mWriteLimit = 139;
  EXPECT_EQ(plug->getState(&shortening), kResultFalse);
  EXPECT_EQ(plug->getState(nullptr), kInvalidArgument);
  EXPECT_EQ(plug->setState(nullptr), kInvalidArgument);
}

TEST_F(State, TheComponentCarriesNoState)
{
  plug->Param(kGain)->mPlainValue = 2.0;
  FakeStream stream;
  EXPECT_EQ(plug->getStateOfComponent(&stream), kNotImplemented);
  EXPECT_TRUE(stream.mData.empty());
  // A stream with a full 140 bytes, so a refusal cannot come from its length.
  FakeStream full(std::vector<uint8_t>(140, 0));
  EXPECT_EQ(plug->setStateOfComponent(&full), kNotImplemented);
  EXPECT_EQ(plug->Param(kGain)->mPlainValue, 2.0);
  // Position 0 shows that nothing was read from the stream.
  EXPECT_EQ(full.mPos, 0u);
}

}  // namespace
