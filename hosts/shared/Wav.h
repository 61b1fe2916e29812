#pragma once
// WAV files of the test hosts' render commands, and the blocks of one channel
// that a render takes from them and gives back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/shared/OutputFile.h"

namespace qohost {

struct Audio
{
  int channels = 0;
  int rate = 0;
  std::vector<double> frames;  // interleaved

  size_t FrameCount() const { return channels > 0 ? frames.size() / static_cast<size_t>(channels) : 0; }
};

bool ReadWav(const std::string& path, Audio& audio, std::string& error);
// 64-bit or 32-bit float samples, into the file's temporary path; then commits it.
bool WriteWav(OutputFile& file, const Audio& audio, bool float64, std::string& error);

// count frames of channel c from frame at on; a channel past the audio's own
// is its channel c modulo their number.
template <class Sample>
void ReadChannel(const Audio& audio, int32_t c, size_t at, int32_t count, Sample* channel)
{
  const size_t step = static_cast<size_t>(audio.channels);
  const double* from = audio.frames.data() + at * step + static_cast<size_t>(c % audio.channels);
  for (int32_t i = 0; i < count; ++i) channel[i] = static_cast<Sample>(from[static_cast<size_t>(i) * step]);
}

template <class Sample>
void WriteChannel(Audio& audio, int32_t c, size_t at, int32_t count, const Sample* channel)
{
  const size_t step = static_cast<size_t>(audio.channels);
  double* to = audio.frames.data() + at * step + static_cast<size_t>(c);
  for (int32_t i = 0; i < count; ++i) to[static_cast<size_t>(i) * step] = channel[i];
}

}  // namespace qohost
