#include "hosts/qo-host/PngImage.h"

#include <png.h>

#include <cstdio>

namespace qohost {

namespace {

// Nothing here changes after setjmp but through the pointers.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, const ScreenImage& image, uint8_t* row)
{
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
  {
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = image.Pixel(x, y)[c];
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(OutputFile& output, const ScreenImage& image, std::string* error)
{
  std::FILE* file = std::fopen(output.TemporaryPath().c_str(), "wb");
  if (!file)
  {
    *error = "cannot write " + output.Destination();
    return false;
  }
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4, 255);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = info && WriteRows(png, info, file, image, row.data());
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  written = std::fclose(file) == 0 && written;
  if (!written)
  {
    *error = "writing " + output.Destination() + " failed";
    return false;
  }
  return output.Commit(*error);
}

}  // namespace qohost
