/*
 * Builds and reads short MIDI messages packed as a status byte and two data bytes, and dumps
 * system-exclusive bytes as hex. Each setter first clears the whole message, so any field it does
 * not write, including the sample offset, ends up 0. Each reader first checks the kind in the
 * status byte and returns a marker value (-1, or 0.0 for pitch bend) when it does not match.
 */
#include "core/MidiMessage.h"

#include <cmath>

void MidiMessage::MakeEmpty()
{
  *this = MidiMessage();
}

void MidiMessage::SetStatus(MidiKind kind, int channel)
{
  // A kind of 9 on channel 2 gives 0x92; the channel is ORed in, so it must be 0 to 15 to leave
  // the kind bits intact.
  mStatusByte = static_cast<uint8_t>((kind << 4) | channel);
}

void MidiMessage::SetNoteOn(int note, int velocity, int offset, int channel)
{
  MakeEmpty();
  SetStatus(KindNoteOn, channel);
  mDataByte1 = static_cast<uint8_t>(note);
  mDataByte2 = static_cast<uint8_t>(velocity);
  mSampleOffset = offset;
}

void MidiMessage::SetNoteOff(int note, int offset, int channel)
{
  MakeEmpty();
  SetStatus(KindNoteOff, channel);
  mDataByte1 = static_cast<uint8_t>(note);
  mSampleOffset = offset;
}

void MidiMessage::SetPitchBend(double value, int channel)
{
  MakeEmpty();
  SetStatus(KindPitchWheel, channel);
  if (std::isnan(value)) value = 0.0;
  if (value < -1.0) value = -1.0;
  if (value > 1.0) value = 1.0;
  // Full scale 1.0 gives 16384, which is cut to the 14-bit top of 16383; -1.0 gives 0, and 0.0
  // gives the centre, 8192.
  const int i = static_cast<int>(value * 8192.0);
  int v = i < -8192 ? 0 : i + 8192;
  if (v > 16383) v = 16383;
  mDataByte1 = static_cast<uint8_t>(v & 0x7F);
  mDataByte2 = static_cast<uint8_t>(v >> 7);
}

void MidiMessage::SetControlChange(int controller, double value, int channel)
{
  MakeEmpty();
  SetStatus(KindControlChange, channel);
  if (std::isnan(value) || value < 0.0) value = 0.0;
  if (value > 1.0) value = 1.0;
  mDataByte1 = static_cast<uint8_t>(controller);
  // Truncates: 0.5 gives 63, and only exactly 1.0 reaches 127.
  mDataByte2 = static_cast<uint8_t>(static_cast<int>(value * 127.0));
}

int MidiMessage::ChannelOf() const
{
  return mStatusByte & 0x0F;
}

MidiKind MidiMessage::Kind() const
{
  // Bytes below 0x80 are not status bytes and bytes from 0xF0 up are system messages, so both read
  // as KindNone.
  if (mStatusByte < 0x80 || mStatusByte >= 0xF0) return KindNone;
  return static_cast<MidiKind>(mStatusByte >> 4);
}

int MidiMessage::NoteIndex() const
{
  const MidiKind kind = Kind();
  return kind == KindNoteOff || kind == KindNoteOn || kind == KindPolyAftertouch ? mDataByte1 : -1;
}

int MidiMessage::NoteVelocity() const
{
  const MidiKind kind = Kind();
  return kind == KindNoteOff || kind == KindNoteOn ? mDataByte2 : -1;
}

int MidiMessage::PolyPressure() const
{
  return Kind() == KindPolyAftertouch ? mDataByte2 : -1;
}

int MidiMessage::ChannelPressure() const
{
  return Kind() == KindChannelAftertouch ? mDataByte1 : -1;
}

int MidiMessage::ProgramNumber() const
{
  return Kind() == KindProgramChange ? mDataByte1 : -1;
}

double MidiMessage::PitchBendValue() const
{
  if (Kind() != KindPitchWheel) return 0.0;
  // Rebuilds the 14-bit value with byte 1 as the low seven bits; 8192 reads as 0.0 and the top
  // value 16383 as about 0.99988.
  return (mDataByte1 + 128 * mDataByte2 - 8192) / 8192.0;
}

int MidiMessage::ControllerNumber() const
{
  return mDataByte1;
}

double MidiMessage::ControllerValue(int controller) const
{
  if (Kind() != KindControlChange || mDataByte1 != controller) return -1.0;
  return mDataByte2 / 127.0;
}

const char* MidiMessage::KindName(int kind)
{
  static const char* const kNames[] = {"noteoff",           "noteon",    "aftertouch", "controlchange", "programchange",
                                       "channelaftertouch", "pitchwheel"};
  if (kind == KindNone) return "none";
  if (kind >= KindNoteOff && kind <= KindPitchWheel) return kNames[kind - KindNoteOff];
  return "unknown";
}

void SysExMessage::MakeEmpty()
{
  *this = SysExMessage();
}

char* FormatSysExHex(char* out, int outSize, const uint8_t* data, int size)
{
  if (!out || outSize <= 0) return out;
  out[0] = '\0';
  if (!data || size <= 0) return out;
  // Each byte takes three characters, and the trailing space of the last byte becomes the end, so
  // an outSize of 8 fits two bytes in five characters.
  const int n = size < outSize / 3 ? size : outSize / 3;
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < n; ++i)
  {
    out[3 * i] = kDigits[data[i] >> 4];
    out[3 * i + 1] = kDigits[data[i] & 0x0F];
    out[3 * i + 2] = ' ';
  }
  if (n > 0) out[3 * n - 1] = '\0';
  return out;
}
