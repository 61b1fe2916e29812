// Random and mutated bytes into every reader of outside data. Under the
// address sanitizer the byte buffer's spare capacity is marked unreadable,
// so a read past the data fails the test even where storage exists.
#include "core/Base64.h"
#include "core/PlugBase.h"
#include "platform/containers/CoreString.h"
#include "tests/core/FileBytes.h"
#include "tests/core/StatePlug.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Upper bound on inputs per reader when time does not run out first.
constexpr int kIterationsPerReader = 50000;
// Slow targets (emulated 32-bit Windows) stop early rather than run long.
constexpr double kSecondsPerReader = 8.0;

// Deterministic from its seed, so any failing input recurs on every run.
class Mutator
{
public:
  explicit Mutator(uint32_t seed) : mRandom(seed) {}

  // Returns 0 for n of 0 instead of dividing by zero.
  uint32_t Below(uint32_t n) { return n ? static_cast<uint32_t>(mRandom() % n) : 0; }

  std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes)
  {
    // One to four mutations on a copy, leaving the seed untouched.
    const uint32_t steps = 1 + Below(4);
    for (uint32_t s = 0; s < steps; ++s) MutateOnce(&bytes);
    return bytes;
  }

  std::vector<uint8_t> RandomBytes(size_t maxLength)
  {
    // The length is anywhere from 0 to maxLength inclusive.
    std::vector<uint8_t> bytes(Below(static_cast<uint32_t>(maxLength) + 1));
    for (auto& b : bytes) b = static_cast<uint8_t>(mRandom());
    return bytes;
  }

  int32_t StartPosition(int32_t size)
  {
    // Zero fills three of the nine picks, so valid starts dominate. The rest are the integer
    // extremes, the end, the last byte, and a random value from -1 to size + 1.
    const int32_t picks[] = {0,    0,         0,
                             -1,   INT32_MIN, INT32_MAX,
                             size, size - 1,  static_cast<int32_t>(Below(static_cast<uint32_t>(size) + 3)) - 1};
    return picks[Below(sizeof(picks) / sizeof(picks[0]))];
  }

private:
  void MutateOnce(std::vector<uint8_t>* bytes)
  {
    const size_t size = bytes->size();
    // The position always lies inside the data; it is 0 for an empty buffer, which cases 0 to 2
    // and 7 then leave alone.
    const size_t at = size ? Below(static_cast<uint32_t>(size)) : 0;
    switch (Below(8))
    {
      case 0:
        if (size) (*bytes)[at] ^= static_cast<uint8_t>(1u << Below(8));
        break;
      case 1: {
        const uint8_t picks[] = {0, 1, 0x7F, 0x80, 0xFF};
        if (size) (*bytes)[at] = picks[Below(5)];
        break;
      }
      case 2: {
        const uint32_t picks[] = {0,
                                  1,
                                  0xFFFFFFFF,
                                  0x80000000,
                                  0x7FFFFFFF,
                                  static_cast<uint32_t>(size),
                                  static_cast<uint32_t>(size) + 1,
                                  3,
                                  5,
                                  28,
                                  0x7FFFFFF0,
                                  static_cast<uint32_t>(mRandom())};
        uint32_t v = picks[Below(sizeof(picks) / sizeof(picks[0]))];
        // Byte-swaps half the picks, so length fields read in either byte order meet these
        // boundaries.
        if (Below(2)) v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
        // Writes low byte first, cut short at the end of the data.
        for (size_t i = 0; i < 4 && at + i < size; ++i) (*bytes)[at + i] = static_cast<uint8_t>(v >> (8 * i));
        break;
      }
      case 3: bytes->resize(Below(static_cast<uint32_t>(size) + 1)); break;
      case 4: {
        const std::vector<uint8_t> more = RandomBytes(64);
        bytes->insert(bytes->begin() + static_cast<long>(at), more.begin(), more.end());
        break;
      }
      case 5: {
        // Erases between 0 and all bytes from at onward; for an empty buffer both size and at are
        // 0, so nothing is erased.
        const size_t n = Below(static_cast<uint32_t>(size - at) + 1);
        bytes->erase(bytes->begin() + static_cast<long>(at), bytes->begin() + static_cast<long>(at + n));
        break;
      }
      case 6: *bytes = RandomBytes(400); break;
      case 7: {
        const double picks[] = {NAN, -NAN, INFINITY, -INFINITY, 1e300, -1e300, 5e-324, 0.0};
        const double v = picks[Below(sizeof(picks) / sizeof(picks[0]))];
        const float f = static_cast<float>(v);
        // Half the time the raw 8-byte double is written in host order. Otherwise the float is
        // written big-endian, but only where four bytes fit.
        if (Below(2))
          for (size_t i = 0; i < 8 && at + i < size; ++i) (*bytes)[at + i] = reinterpret_cast<const uint8_t*>(&v)[i];
        else if (at + 4 <= size)
          SetFloatBE(bytes, at, f);
        break;
      }
    }
  }

  std::mt19937 mRandom;
};

void ExpectValuesInRange(PlugBase& plug)
{
  for (int32_t i = 0; i < plug.ParamCount(); ++i)
  {
    const IParam* param = plug.Param(i);
    // Written as two comparisons so that a NaN value, which fails both, also fails the assertion.
    ASSERT_TRUE(param->mPlainValue >= param->mLowerBound && param->mPlainValue <= param->mUpperBound)
      << i << " " << static_cast<double>(param->mPlainValue);
  }
}

// Each reader fed from one list of valid seeds, mutated, for a bounded time.
template <class Feed>
int Fuzz(Mutator* mutator, const std::vector<std::vector<uint8_t>>& seeds, Feed feed)
{
  const auto start = std::chrono::steady_clock::now();
  int i = 0;
  for (; i < kIterationsPerReader; ++i)
  {
    const std::vector<uint8_t>& seed = seeds[mutator->Below(static_cast<uint32_t>(seeds.size()))];
    // Seven of eight inputs are mutated seeds; the rest are up to 300 random bytes.
    feed(mutator->Below(8) ? mutator->Mutate(seed) : mutator->RandomBytes(300));
    // Stops after the first fatal failure, so one fault does not repeat across every remaining
    // iteration.
    if (testing::Test::HasFatalFailure()) break;
    // The clock is read only every 256th input, starting with the first.
    if ((i & 255) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kSecondsPerReader)
      break;
  }
  return i;
}

TEST(StateFuzz, ReadersSurviveRandomAndMutatedBytes)
{
  const auto start = std::chrono::steady_clock::now();
  Mutator mutator(0x5EED2016);
  const std::vector<double> values = {1234, 7, 1, -12.3};
  const std::vector<uint8_t> state = StateBytes(values);
  const std::vector<uint8_t> list =
    PresetListBytes({{"P0", true, state}, {"P1", false, {}}, {"P2", true, StateBytes({10, 0, 0, -30})}});
  const std::vector<uint8_t> program = FloatProgramBytes(kStatePlugCode, "Prog", {0.0f, 1.0f, 1.0f, 0.5f});
  const std::vector<uint8_t> chunkProgram = ChunkProgramBytes(kStatePlugCode, 4, "Prog", state);
  // Three copies of the same program with program 2 current.
  FileBytes bank = BankHeader("FxBk", kStatePlugCode, 3, 2);
  for (int i = 0; i < 3; ++i) bank.Raw(program);
  FileBytes chunkBank = BankHeader("FBCh", kStatePlugCode, 3, 0);
  chunkBank.BE(static_cast<uint32_t>(list.size() + 8)).Magic("tffp").Raw("\0\0\1\0", 4).Raw(list);

  StatePlug floats(false);
  StatePlug chunks(true);
  // A plug with zero slots checks that readers cope with nowhere to put presets.
  StatePlug noSlots(true, 0);
  StatePlug* plugs[] = {&floats, &chunks, &noSlots};
  for (StatePlug* plug : plugs) plug->AddCurrentStatePresets("Start", 3);
  // One buffer is reused for every input, so stale capacity from longer inputs lies beyond each
  // new size.
  ChunkBuffer chunk;
  int total = 0;

  // Each reader gets both seed kinds, so it also meets well-formed data of the wrong format.
  total += Fuzz(&mutator, {state, list}, [&](const std::vector<uint8_t>& bytes) {
    SetBytes(&chunk, bytes);
    StatePlug* plug = plugs[mutator.Below(3)];
    // Start positions include negative values and positions at or past the end.
    plug->ReadState(&chunk, mutator.StartPosition(chunk.Size()));
    ExpectValuesInRange(*plug);
  });
  total += Fuzz(&mutator, {list, state}, [&](const std::vector<uint8_t>& bytes) {
    SetBytes(&chunk, bytes);
    StatePlug* plug = plugs[mutator.Below(3)];
    plug->UnserializePresets(&chunk, mutator.StartPosition(chunk.Size()));
    ExpectValuesInRange(*plug);
  });
  total += Fuzz(&mutator, {program, chunkProgram}, [&](const std::vector<uint8_t>& bytes) {
    SetBytes(&chunk, bytes);
    StatePlug* plug = plugs[mutator.Below(3)];
    plug->ReadProgramImage(&chunk);
    ExpectValuesInRange(*plug);
  });
  total += Fuzz(&mutator, {bank.bytes, chunkBank.bytes}, [&](const std::vector<uint8_t>& bytes) {
    SetBytes(&chunk, bytes);
    StatePlug* plug = plugs[mutator.Below(3)];
    plug->ReadBankImage(&chunk);
    ExpectValuesInRange(*plug);
  });

  // Base64 text into a buffer of exactly its capacity, then as a preset.
  CoreString encoded;
  EncodeBase64(state.data(), static_cast<int32_t>(state.size()), &encoded);
  const std::vector<uint8_t> text(encoded.Get(), encoded.Get() + encoded.GetLength());
  total += Fuzz(&mutator, {text}, [&](const std::vector<uint8_t>& bytes) {
    // The decoder takes a terminated string, so the mutated text is copied with a zero appended.
    std::vector<char> terminated(bytes.begin(), bytes.end());
    terminated.push_back('\0');
    // A capacity of 0 to 47 bytes falls both under and over the decoded size.
    const int32_t capacity = static_cast<int32_t>(mutator.Below(48));
    std::vector<uint8_t> out(static_cast<size_t>(capacity));
    const int32_t written = DecodeBase64(terminated.data(), out.data(), capacity);
    ASSERT_TRUE(written >= 0 && written <= capacity);
    StatePlug plug(false, 1);
    // The same text and capacity are also fed through the preset path and then applied.
    plug.MakePresetFromBlob("Fuzz", terminated.data(), capacity);
    plug.ApplyPreset(0);
    ExpectValuesInRange(plug);
  });

  // Stored values of any length compared with the live ones: the answer
  // never depends on what lies past the length, be it the live values
  // themselves or bytes that match nothing.
  floats.SetValues(values);
  total += Fuzz(&mutator, {state}, [&](const std::vector<uint8_t>& bytes) {
    // Values -1 to 2, so negative, zero and positive offsets are all covered.
    const int32_t firstValue = static_cast<int32_t>(mutator.Below(4)) - 1;
    const auto length = static_cast<int32_t>(bytes.size());
    const bool answer = floats.StateMatches(bytes.data(), length, firstValue);
    ChunkBuffer live;
    floats.WriteState(&live);
    // Each value is 8 bytes, so this is the offset in the stored bytes where the live state would
    // start; negative or zero gives 0.
    const size_t start = firstValue > 0 ? 8 * static_cast<size_t>(firstValue) : 0;
    const size_t end = start + static_cast<size_t>(live.Size()) + 8;
    std::vector<uint8_t> matching = bytes, different = bytes;
    // Extends copies past the given length, once with the live state aligned at start and once
    // with 0xFF. length is unchanged, so an equal answer shows that only the first length bytes
    // are read.
    for (size_t i = bytes.size(); i < end; ++i)
    {
      // When i is below start, the unsigned difference wraps to a large number and falls to 0.
      matching.push_back(i - start < static_cast<size_t>(live.Size()) ? live.Data()[i - start] : 0);
      different.push_back(0xFF);
    }
    ASSERT_EQ(floats.StateMatches(matching.data(), length, firstValue), answer);
    ASSERT_EQ(floats.StateMatches(different.data(), length, firstValue), answer);
  });

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("state fuzz: %d inputs in %.1f s\n", total, seconds);
  RecordProperty("inputs", total);
  // Requires at least 1000 inputs overall, so even a time-limited run exercises every reader.
  EXPECT_GT(total, 1000);
}

}  // namespace
