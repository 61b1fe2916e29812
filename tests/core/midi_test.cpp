/*
 * Checks MidiMessage, a record of a status byte, two data bytes and a sample offset, together with
 * the SysEx hex formatter. Setters are expected to wipe every field before writing, so one record
 * is reused across several setters. Getters answer only when the status byte's kind matches and
 * otherwise return -1 (0.0 for pitch bend, -1.0 for controller value). Pitch bend and control
 * change scale doubles into 7-bit data bytes with clamping. SysEx formatting writes two hex digits
 * per byte separated by spaces, and only whole bytes that fit.
 */
#include "core/MidiMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

// Builds a record straight from raw bytes, so getters can be tested on status bytes no setter
// produces, such as 0xF8 or 0x40 (whose high bit is clear).
MidiMessage WithStatus(uint8_t status, uint8_t data1, uint8_t data2)
{
  MidiMessage m;
  m.mStatusByte = status;
  m.mDataByte1 = data1;
  m.mDataByte2 = data2;
  return m;
}

TEST(MidiMessage, SettersClearTheRecordFirst)
{
  MidiMessage m;
  // Note-on status is 0x90 with the channel in the low nibble, so channel 3 gives 0x93.
  m.SetNoteOn(60, 0, 17, 3);
  EXPECT_EQ(m.mStatusByte, 0x93);
  EXPECT_EQ(m.Kind(), KindNoteOn);  // velocity 0 stays a note-on
  EXPECT_EQ(m.NoteIndex(), 60);
  EXPECT_EQ(m.NoteVelocity(), 0);
  EXPECT_EQ(m.mSampleOffset, 17);
  EXPECT_EQ(m.ChannelOf(), 3);

  // The offset of 17 must drop to 0 because this setter takes none; 0.5 scales to 0.5 * 127 =
  // 63.5, which is stored as 63.
  m.SetControlChange(7, 0.5, 1);
  EXPECT_EQ(m.mStatusByte, 0xB1);
  EXPECT_EQ(m.mSampleOffset, 0);
  EXPECT_EQ(m.mDataByte2, 63);

  // The second data byte must read 0 even though the earlier note-on and control change wrote
  // values there.
  m.SetNoteOff(64, 5, 15);
  EXPECT_EQ(m.mStatusByte, 0x8F);
  EXPECT_EQ(m.mDataByte2, 0);
  EXPECT_EQ(m.NoteVelocity(), 0);

  m.MakeEmpty();
  EXPECT_EQ(m.mStatusByte, 0);
  EXPECT_EQ(m.mDataByte1, 0);
  EXPECT_EQ(m.mSampleOffset, 0);
}

TEST(MidiMessage, GettersAnswerOnlyForTheirKind)
{
  const struct
  {
    MidiMessage m;
    MidiKind kind;
    int note, velocity, polyPressure, channelPressure, program;
  } cases[] = {
    {WithStatus(0x80, 60, 40), KindNoteOff, 60, 40, -1, -1, -1},
    {WithStatus(0x9A, 61, 100), KindNoteOn, 61, 100, -1, -1, -1},
    {WithStatus(0xA0, 62, 33), KindPolyAftertouch, 62, -1, 33, -1, -1},
    {WithStatus(0xB0, 1, 2), KindControlChange, -1, -1, -1, -1, -1},
    {WithStatus(0xC5, 9, 0), KindProgramChange, -1, -1, -1, -1, 9},
    {WithStatus(0xD0, 77, 0), KindChannelAftertouch, -1, -1, -1, 77, -1},
    {WithStatus(0xE0, 0, 64), KindPitchWheel, -1, -1, -1, -1, -1},
    {WithStatus(0xF8, 60, 1), KindNone, -1, -1, -1, -1, -1},
    {WithStatus(0x40, 60, 1), KindNone, -1, -1, -1, -1, -1},
  };
  // Each row gives every getter's expected answer, where -1 means the getter refuses that kind;
  // ControllerNumber is checked against the first data byte for every status.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.m.mStatusByte);
    EXPECT_EQ(c.m.Kind(), c.kind);
    EXPECT_EQ(c.m.NoteIndex(), c.note);
    EXPECT_EQ(c.m.NoteVelocity(), c.velocity);
    EXPECT_EQ(c.m.PolyPressure(), c.polyPressure);
    EXPECT_EQ(c.m.ChannelPressure(), c.channelPressure);
    EXPECT_EQ(c.m.ProgramNumber(), c.program);
    EXPECT_EQ(c.m.ControllerNumber(), c.m.mDataByte1);
  }
  // ChannelOf reads the low nibble whatever the kind, so 0xF8 yields 8.
  EXPECT_EQ(WithStatus(0xF8, 0, 0).ChannelOf(), 8);
}

TEST(MidiMessage, PitchBendRoundTripAndClamps)
{
  const struct
  {
    double value;
    int data1, data2;
  } cases[] = {
    {-1.0, 0, 0},
    {0.0, 0, 64},
    {1.0, 127, 127},
    {0.5, 0, 96},
    {-1e300, 0, 0},
    {1e300, 127, 127},
    {-std::numeric_limits<double>::infinity(), 0, 0},
    {std::numeric_limits<double>::quiet_NaN(), 0, 64},
  };
  // The 14-bit value is split low seven bits first: 0.5 maps to 8192 + 0.5 * 8192 = 12288 = 96 *
  // 128 + 0, giving data bytes 0 and 96. Huge and infinite inputs clamp to 0,0 or 127,127, and NaN
  // lands on the centre 0,64.
  for (const auto& c : cases)
  {
    MidiMessage m;
    m.SetPitchBend(c.value, 2);
    EXPECT_EQ(m.mStatusByte, 0xE2) << c.value;
    EXPECT_EQ(m.mDataByte1, c.data1) << c.value;
    EXPECT_EQ(m.mDataByte2, c.data2) << c.value;
  }
  // Reading back divides the offset from 8192 by 8192, so the top value 16383 gives 8191 / 8192
  // rather than 1; a status that is not a pitch wheel reads 0.
  EXPECT_EQ(WithStatus(0xE0, 0, 64).PitchBendValue(), 0.0);
  EXPECT_EQ(WithStatus(0xE0, 127, 127).PitchBendValue(), 8191.0 / 8192.0);
  EXPECT_EQ(WithStatus(0xE0, 0, 0).PitchBendValue(), -1.0);
  EXPECT_EQ(WithStatus(0x90, 0, 0).PitchBendValue(), 0.0);
}

TEST(MidiMessage, ControlChangeScalesAndClamps)
{
  const struct
  {
    double value;
    int stored;
  } cases[] = {{1.0, 127},
               {0.5, 63},
               {0.0, 0},
               {2.0, 127},
               {-3.0, 0},
               {1e300, 127},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  // NaN stores 0 here, not a centre value as pitch bend does.
  for (const auto& c : cases)
  {
    MidiMessage m;
    m.SetControlChange(1, c.value, 0);
    EXPECT_EQ(m.mDataByte2, c.stored) << c.value;
  }
  MidiMessage m;
  m.SetControlChange(1, 1.0, 0);
  // ControllerValue returns -1.0 when the controller number differs or the status is not a control
  // change.
  EXPECT_EQ(m.ControllerValue(1), 1.0);
  EXPECT_EQ(m.ControllerValue(7), -1.0);
  EXPECT_EQ(WithStatus(0x90, 1, 127).ControllerValue(1), -1.0);
}

TEST(MidiMessage, KindNames)
{
  const struct
  {
    int kind;
    const char* name;
  } cases[] = {{0, "none"},
               {8, "noteoff"},
               {9, "noteon"},
               {10, "aftertouch"},
               {11, "controlchange"},
               {12, "programchange"},
               {13, "channelaftertouch"},
               {14, "pitchwheel"},
               {1, "unknown"},
               {7, "unknown"},
               {15, "unknown"},
               {-1, "unknown"}};
  // Kinds are the status high nibbles 8 to 14, plus 0 for none; every other value, negatives
  // included, is named unknown.
  for (const auto& c : cases)
  {
    EXPECT_STREQ(MidiMessage::KindName(c.kind), c.name) << c.kind;
  }
}

TEST(FormatSysExHex, WritesWholeBytesThatFit)
{
  const uint8_t bytes[] = {0xF0, 0x7E, 0x7F};
  const struct
  {
    const uint8_t* data;
    int size;
    int outSize;
    const char* expected;
  } cases[] = {
    {bytes, 3, 9, "F0 7E 7F"}, {bytes, 3, 64, "F0 7E 7F"}, {bytes, 3, 6, "F0 7E"}, {bytes, 3, 2, ""},
    {bytes, 0, 9, ""},         {nullptr, 3, 9, ""},        {bytes, -4, 9, ""},
  };
  // Each byte needs three characters: two digits, then a space or the terminator. An out size of 9
  // fits all three bytes, 6 fits two, and 2 fits none and yields an empty string. The '#' fill
  // shows that nothing is written at or past outSize.
  for (const auto& c : cases)
  {
    char out[80];
    std::memset(out, '#', sizeof(out));
    EXPECT_EQ(FormatSysExHex(out, c.outSize, c.data, c.size), out);
    EXPECT_STREQ(out, c.expected) << c.outSize;
    EXPECT_EQ(out[c.outSize], '#') << "wrote past " << c.outSize;
  }

  char untouched[4] = {'#', '#', '#', '\0'};
  // With a size of 0 or -1 not even a terminator is written, so the buffer keeps its fill.
  FormatSysExHex(untouched, 0, bytes, 3);
  FormatSysExHex(untouched, -1, bytes, 3);
  EXPECT_STREQ(untouched, "###");
  EXPECT_EQ(FormatSysExHex(nullptr, 9, bytes, 3), nullptr);

  SysExMessage sysex;
  sysex.mSize = 3;
  sysex.mData = bytes;
  // MakeEmpty must reset both the size and the data pointer.
  sysex.MakeEmpty();
  EXPECT_EQ(sysex.mSize, 0);
  EXPECT_EQ(sysex.mData, nullptr);
}

}  // namespace
