#pragma once

#include <cstdint>

// The kind of a MIDI message: the high four bits of its status byte.
enum MidiKind : int
{
  KindNone = 0,
  KindNoteOff = 8,
  KindNoteOn = 9,
  KindPolyAftertouch = 10,
  KindControlChange = 11,
  KindProgramChange = 12,
  KindChannelAftertouch = 13,
  KindPitchWheel = 14,
};

// One short MIDI message and its sample offset in the current block.
struct MidiMessage
{
  int32_t mSampleOffset = 0;
  uint8_t mStatusByte = 0;
  uint8_t mDataByte1 = 0;
  uint8_t mDataByte2 = 0;

  void MakeEmpty();
  void SetNoteOn(int note, int velocity, int offset, int channel);
  void SetNoteOff(int note, int offset, int channel);
  // value from -1 to 1; outside values are clamped.
  void SetPitchBend(double value, int channel);
  // value from 0 to 1; outside values are clamped.
  void SetControlChange(int controller, double value, int channel);

  int ChannelOf() const;
  MidiKind Kind() const;
  int NoteIndex() const;
  int NoteVelocity() const;
  int PolyPressure() const;
  int ChannelPressure() const;
  int ProgramNumber() const;
  double PitchBendValue() const;
  int ControllerNumber() const;
  double ControllerValue(int controller) const;

  static const char* KindName(int kind);

private:
  void SetStatus(MidiKind kind, int channel);
};

// A system-exclusive message; nothing builds one yet beyond clearing it.
struct SysExMessage
{
  int32_t mSampleOffset = 0;
  int32_t mSize = 0;
  const uint8_t* mData = nullptr;

  void MakeEmpty();
};

// The bytes as "F0 7E 7F": as many whole bytes as fit outSize characters.
// A null or empty buffer is left untouched.
char* FormatSysExHex(char* out, int outSize, const uint8_t* data, int size);
