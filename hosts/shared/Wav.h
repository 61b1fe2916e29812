#pragma once
// WAV files of the test hosts' render commands.

#include <string>
#include <vector>

namespace qohost {

struct Audio
{
  int channels = 0;
  int rate = 0;
  std::vector<double> frames;  // interleaved
};

bool ReadWav(const std::string& path, Audio& audio, std::string& error);
// 64-bit or 32-bit float samples.
bool WriteWav(const std::string& path, const Audio& audio, bool float64, std::string& error);

}  // namespace qohost
