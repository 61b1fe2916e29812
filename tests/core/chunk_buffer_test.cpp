// Byte buffer, base64 and the preset-name field, which every state reader stands on.
#include "core/Base64.h"
#include "core/ChunkBuffer.h"
#include "core/PresetSlot.h"
#include "platform/containers/CoreString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Clears first so the buffer holds exactly these bytes from position 0, whatever an earlier case
// left in it.
void Fill(ChunkBuffer* chunk, const std::vector<uint8_t>& bytes)
{
  chunk->Clear();
  chunk->PutBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Put appends and returns the new size, and Get returns the position just past what it read. Each
// expectation is therefore a running byte count: 4 for the int, 1 each for the byte and the bool,
// 8 for the double.
TEST(ChunkBuffer, ValuesRoundTripLittleEndian)
{
  ChunkBuffer chunk;
  // A buffer that has never held anything has no storage at all.
  EXPECT_EQ(chunk.Data(), nullptr);
  const int32_t i = -2;
  const uint8_t u = 0xAB;
  const bool b = true;
  const double d = -1.5;
  EXPECT_EQ(chunk.Put(&i), 4);
  EXPECT_EQ(chunk.Put(&u), 5);
  EXPECT_EQ(chunk.Put(&b), 6);
  EXPECT_EQ(chunk.Put(&d), 14);
  // A string goes in as a 4-byte little-endian length and its characters, with no terminator: "ab"
  // adds 2, 0, 0, 0, 'a', 'b', taking the size from 14 to 20. A null string adds only a zero
  // length.
  EXPECT_EQ(chunk.PutStr("ab"), 20);
  EXPECT_EQ(chunk.PutStr(nullptr), 24);
  // -1.5 as a little-endian double is six zero bytes followed by 0xF8, 0xBF, and true is stored as
  // the single byte 1.
  const uint8_t expected[] = {0xFE, 0xFF, 0xFF, 0xFF, 0xAB, 0x01, 0,   0,   0, 0, 0, 0,
                              0xF8, 0xBF, 2,    0,    0,    0,    'a', 'b', 0, 0, 0, 0};
  ASSERT_EQ(chunk.Size(), static_cast<int32_t>(sizeof(expected)));
  EXPECT_EQ(std::memcmp(chunk.Data(), expected, sizeof(expected)), 0);

  int32_t i2 = 0;
  uint8_t u2 = 0;
  bool b2 = false;
  double d2 = 0;
  CoreString s;
  EXPECT_EQ(chunk.Get(&i2, 0), 4);
  EXPECT_EQ(chunk.Get(&u2, 4), 5);
  EXPECT_EQ(chunk.Get(&b2, 5), 6);
  EXPECT_EQ(chunk.Get(&d2, 6), 14);
  EXPECT_EQ(chunk.GetStr(&s, 14), 20);
  EXPECT_EQ(i2, i);
  EXPECT_EQ(u2, u);
  EXPECT_EQ(b2, b);
  EXPECT_EQ(d2, d);
  EXPECT_STREQ(s.Get(), "ab");

  // PutChunk appends another buffer's whole contents, so two calls give 48 bytes, with the second
  // copy starting at 24.
  ChunkBuffer copy;
  copy.PutChunk(&chunk);
  copy.PutChunk(&chunk);
  EXPECT_EQ(copy.Size(), 48);
  EXPECT_EQ(std::memcmp(copy.Data() + 24, expected, sizeof(expected)), 0);
  copy.Resize(5000);  // past the first storage step; the prefix stays
  EXPECT_EQ(std::memcmp(copy.Data(), expected, sizeof(expected)), 0);
  // Clear releases the storage rather than only resetting the size, since Data goes back to null.
  copy.Clear();
  EXPECT_EQ(copy.Size(), 0);
  EXPECT_EQ(copy.Data(), nullptr);
}

TEST(ChunkBuffer, ReadsThatDoNotFitGiveMinusOneAndLeaveTheOutputAlone)
{
  ChunkBuffer chunk;
  Fill(&chunk, {1, 2, 3, 4, 5, 6});
  // Reading an int needs pos + 4 <= 6, so only positions 0 to 2 succeed. The INT32_MAX cases need
  // that bound to hold even where pos + 4 exceeds the int32 range.
  const struct
  {
    int32_t pos;
    int32_t expected;
    int32_t value;
  } cases[] = {{0, 4, 0x04030201}, {2, 6, 0x06050403},  {3, -1, 77},         {6, -1, 77},
               {-1, -1, 77},       {INT32_MIN, -1, 77}, {INT32_MAX, -1, 77}, {INT32_MAX - 3, -1, 77}};
  for (const auto& c : cases)
  {
    int32_t out = 77;
    EXPECT_EQ(chunk.Get(&out, c.pos), c.expected) << c.pos;
    EXPECT_EQ(out, c.value) << c.pos;
  }
  uint8_t bytes[4] = {};
  // A negative argument, or a range that reaches past the six stored bytes, gives -1; a range
  // ending exactly at the end gives 6.
  EXPECT_EQ(chunk.GetBytes(bytes, -1, 0), -1);
  EXPECT_EQ(chunk.GetBytes(bytes, 0, 6), 6);
  EXPECT_EQ(chunk.GetBytes(bytes, 0, 7), -1);
}

// A refused read returns -1 and leaves the output holding "old". An accepted one returns 4 plus
// the stored length, even when a zero byte ends the text early. A zero length returns 4 without
// touching the output.
TEST(ChunkBuffer, StringReadsRefuseLengthsThatDoNotFit)
{
  const struct
  {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t expected;
    const char* text;
  } cases[] = {
    {"whole", {3, 0, 0, 0, 'a', 'b', 'c', 'z'}, 7, "abc"},
    {"stops at a zero byte", {3, 0, 0, 0, 'a', 0, 'c'}, 7, "a"},
    {"empty keeps the output", {0, 0, 0, 0}, 4, "old"},
    {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, -1, "old"},
    {"most negative", {0, 0, 0, 0x80, 'a'}, -1, "old"},
    {"one byte short", {4, 0, 0, 0, 'a', 'b', 'c'}, -1, "old"},
    {"overflowing end", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, -1, "old"},
    {"length cut short", {3, 0, 0}, -1, "old"},
  };
  for (const auto& c : cases)
  {
    ChunkBuffer chunk;
    Fill(&chunk, c.bytes);
    CoreString out("old");
    EXPECT_EQ(chunk.GetStr(&out, 0), c.expected) << c.what;
    EXPECT_STREQ(out.Get(), c.text) << c.what;
  }
}

// Decoding stops at the first character outside the standard alphabet, including space, newline
// and '=', and never writes more bytes than the capacity. "AQ" alone carries 12 bits, enough for
// the single byte 1.
TEST(Base64, DecodesStandardTextUpToTheFirstForeignCharacter)
{
  const struct
  {
    const char* text;
    int32_t capacity;
    std::vector<uint8_t> bytes;
  } cases[] = {
    {"AQID", 8, {1, 2, 3}},
    {"AQI=", 8, {1, 2}},
    {"AQID", 1, {1}},
    {"AQID", 0, {}},
    {"AQID", -4, {}},
    {"AQ ID", 8, {1}},
    {"AQ\nID", 8, {1}},
    {"AQ=ID", 8, {1}},
    {"+/+/", 8, {0xFB, 0xFF, 0xBF}},
    {"Zm9vYmFy", 8, {'f', 'o', 'o', 'b', 'a', 'r'}},
    {"", 8, {}},
    {nullptr, 8, {}},
  };
  for (const auto& c : cases)
  {
    // Prefilled with 0xEE so the check after each case catches any byte written past the returned
    // count.
    std::vector<uint8_t> out(8, 0xEE);
    const int32_t written = DecodeBase64(c.text, out.data(), c.capacity);
    ASSERT_EQ(written, static_cast<int32_t>(c.bytes.size())) << (c.text ? c.text : "(null)") << " " << c.capacity;
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), out.begin())) << c.text;
    EXPECT_EQ(out[c.bytes.size()], 0xEE) << c.text;
  }

  // A long text keeps decoding correctly: the accumulator never overflows.
  std::mt19937 random(7);
  std::vector<uint8_t> data(3000);
  for (auto& byte : data) byte = static_cast<uint8_t>(random());
  CoreString text;
  // 3000 bytes is a multiple of three, so the text is 4000 characters with no padding.
  EncodeBase64(data.data(), static_cast<int32_t>(data.size()), &text);
  std::vector<uint8_t> decoded(data.size());
  EXPECT_EQ(DecodeBase64(text.Get(), decoded.data(), static_cast<int32_t>(decoded.size())), 3000);
  EXPECT_EQ(decoded, data);
}

// Every three input bytes become four characters, and a last group of one or two bytes is padded
// with two or one '='. The output is replaced rather than appended to, so n = 0 turns "old" into
// "".
TEST(Base64, EncodesWithPaddingToFourCharacters)
{
  const char* expected[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
  const uint8_t bytes[] = {'f', 'o', 'o', 'b', 'a', 'r'};
  for (int32_t n = 0; n <= 6; ++n)
  {
    CoreString text("old");
    EncodeBase64(bytes, n, &text);
    EXPECT_STREQ(text.Get(), expected[n]) << n;
  }
}

// The name field holds 255 bytes before its terminator. A longer name is cut back to the last
// whole UTF-8 character that fits.
TEST(PresetSlot, NewSlotAndNamesCutWithoutSplittingACharacter)
{
  PresetSlot slot;
  EXPECT_FALSE(slot.mInUse);
  EXPECT_STREQ(slot.mPresetName, "empty");
  EXPECT_EQ(slot.mChunk.Size(), 0);

  const std::string ascii(300, 'a');
  slot.SetName(ascii.c_str());
  EXPECT_EQ(std::string(slot.mPresetName), std::string(255, 'a'));

  // "é" is two bytes; 254 ASCII bytes leave one byte, too few for it.
  const std::string accented = std::string(254, 'a') + "\xC3\xA9" + "b";
  slot.SetName(accented.c_str());
  EXPECT_EQ(std::string(slot.mPresetName), std::string(254, 'a'));
  // A three-byte character that fits exactly is kept.
  const std::string euro = std::string(252, 'a') + "\xE2\x82\xAC" + "b";
  slot.SetName(euro.c_str());
  EXPECT_EQ(std::string(slot.mPresetName), std::string(252, 'a') + "\xE2\x82\xAC");
  // Bytes that are not UTF-8 at all are cut at the field's end.
  const std::string junk(300, '\x80');
  slot.SetName(junk.c_str());
  EXPECT_EQ(std::strlen(slot.mPresetName), 255u);
  // A null name leaves an empty string, not the "empty" a new slot starts with.
  slot.SetName(nullptr);
  EXPECT_STREQ(slot.mPresetName, "");
}

}  // namespace
