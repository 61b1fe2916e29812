#pragma once
// What the plug-in asks of the Pro Tools host libraries, behind one
// replaceable interface. The default reaches the host's libraries when the
// process has them loaded and answers as a host without them otherwise.

#include <cstdint>

namespace rtas {

// Key codes of the host's modifier-key map (the Mac virtual key numbers).
constexpr int32_t kKeyCommand = 55;
constexpr int32_t kKeyOption = 58;
constexpr int32_t kKeyControl = 59;

// One record of a MIDI packet list: the sample offset in the first four
// bytes, the message from byte 8.
constexpr int32_t kMidiPacketSize = 14;

// The host's direct-MIDI and transport client of a process.
class DirectMidiClient
{
public:
  virtual ~DirectMidiClient() = default;
  virtual double Tempo() = 0;
  virtual void Meter(int32_t* numerator, int32_t* denominator) = 0;
  virtual bool IsPlaying() = 0;
  virtual int64_t CurrentLocation() = 0;
  virtual int64_t StoppedLocation() = 0;
  // Ticks at 960000 per quarter note.
  virtual int64_t LocationToTicks(int64_t location) = 0;
  // The buffered packets: count records of kMidiPacketSize bytes; null when none.
  virtual const uint8_t* BufferedPackets(int32_t* count) = 0;
};

class HostServices
{
public:
  virtual ~HostServices() = default;
  // The host's 16-bit version; 0 without a host library.
  virtual uint16_t Version() = 0;
  virtual void DispatchToken(const uint8_t* token) = 0;
  virtual void UnregisterMidiClient(DirectMidiClient* client) = 0;
  // The native window of a host window port.
  virtual void* PortWindow(void* port) = 0;
  // Whether the key of a code of the modifier-key map is down.
  virtual bool KeyDown(int32_t code) = 0;
};

// The services in use: the default ones until a test or host replaces them.
HostServices& Host();
// Replaces the services; null restores the default. The caller keeps ownership.
void SetHost(HostServices* services);

}  // namespace rtas
