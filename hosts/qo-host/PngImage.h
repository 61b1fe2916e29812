#pragma once
// An image read back from a screen or window, and its PNG file.

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/shared/OutputFile.h"

namespace qohost {

// 8-bit red, green, blue rows, top to bottom.
struct ScreenImage
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* Pixel(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// An 8-bit RGBA PNG, opaque, into the file's temporary path; then commits it.
bool WritePng(OutputFile& file, const ScreenImage& image, std::string* error);

}  // namespace qohost
