// Draws the effect's editor as a host would first show it and writes what
// reached the screen to an 8-bit RGBA PNG, to look at the layout:
//   qo_editor_snapshot OUT.png [PRESET]
#include "effect/QuorlaOrvane.h"
#include "headless/IGraphicsHeadless.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Opaque RGBA rows of the bitmap.
std::vector<png_byte> RgbaRows(RasterIBitmap* bitmap)
{
  // Each pixel becomes four bytes, red, green, blue and a fixed alpha of 255, so a 700-pixel row
  // takes 2800 bytes. Rows start getRowSpan pixels apart, which need not equal the width, and only
  // the first width pixels of each row are kept.
  const int width = bitmap->getWidth();
  std::vector<png_byte> rgba;
  for (int y = 0; y < bitmap->getHeight(); ++y)
  {
    const RasterPixel* pixels = bitmap->getBits() + static_cast<size_t>(y) * bitmap->getRowSpan();
    for (int x = 0; x < width; ++x)
    {
      rgba.insert(rgba.end(),
                  {static_cast<png_byte>(RASTER_GETR(pixels[x])), static_cast<png_byte>(RASTER_GETG(pixels[x])),
                   static_cast<png_byte>(RASTER_GETB(pixels[x])), 255});
    }
  }
  return rgba;
}

bool Encode(FILE* file, png_uint_32 width, png_uint_32 height, std::vector<png_bytep>& rows)
{
  // libpng reports errors by longjmp back to this setjmp. There, and when either struct could not
  // be made, both structs are freed and false is returned, leaving the caller to close the file.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info || setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // 8 bits per channel with RGB_ALPHA matches the four bytes per pixel that RgbaRows packs.
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(RasterIBitmap* bitmap, const char* path)
{
  std::vector<png_byte> rgba = RgbaRows(bitmap);
  std::vector<png_bytep> rows;
  // rows holds pointers into rgba, so rgba must outlive Encode; row y starts at y × width × 4
  // bytes.
  for (int y = 0; y < bitmap->getHeight(); ++y) rows.push_back(&rgba[static_cast<size_t>(y) * bitmap->getWidth() * 4]);
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool encoded = Encode(file, bitmap->getWidth(), bitmap->getHeight(), rows);
  // The file is closed even when encoding failed. Success needs both the encode and the close,
  // because a failed fclose can lose buffered bytes.
  return std::fclose(file) == 0 && encoded;
}

}  // namespace

int main(int argc, char** argv)
{
  // Only one or two arguments after the program name are accepted. A bad count exits with 2 and a
  // write failure with 1.
  if (argc < 2 || argc > 3)
  {
    std::fprintf(stderr, "usage: qo_editor_snapshot OUT.png [PRESET]\n");
    return 2;
  }
  // Rate, block size and a reset come before any preset or editor call, so the effect is prepared
  // before its editor is asked for.
  QuorlaOrvane effect;
  effect.StoreSampleRate(44100.0);
  effect.SetMaxBlockSize(512);
  effect.ResetProcessing();
  // atoi gives 0 for text that is not a number, so a malformed PRESET argument selects slot 0.
  if (argc == 3) effect.ApplyPreset(std::atoi(argv[2]));
  auto* editor = static_cast<IGraphicsHeadless*>(effect.Editor());
  editor->OpenEditor(nullptr);
  // Frames are drawn until RunFrame reports false, so the screen holds everything queued by
  // opening.
  while (editor->RunFrame())
  {}
  if (!WritePng(editor->Screen(), argv[1]))
  {
    std::fprintf(stderr, "qo_editor_snapshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
