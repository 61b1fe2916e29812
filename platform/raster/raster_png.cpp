#include "platform/raster/raster.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Larger images are refused before any pixel memory is taken.
constexpr png_uint_32 kMaxSide = 16384;

// Where the encoded bytes come from: a file or a block of memory.
struct PngInput
{
  std::FILE* file;
  const unsigned char* data;
  size_t size;
  size_t position;
};

void ReadInput(png_structp png, png_bytep out, png_size_t count)
{
  PngInput* in = static_cast<PngInput*>(png_get_io_ptr(png));
  size_t got = 0;
  if (in->file)
  {
    got = std::fread(out, 1, count, in->file);
  }
  else if (in->size - in->position >= count)
  {
    std::memcpy(out, in->data + in->position, count);
    in->position += count;
    got = count;
  }
  if (got != count) png_error(png, "truncated");
}

void OnError(png_structp png, png_const_charp)
{
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ConvertToPixels(png_structp png, png_infop info)
{
  const int type = png_get_color_type(png, info);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_scale_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
#ifdef QO_MAC
  // alpha, red, green, blue: an image's own alpha is moved in front, an added one put there.
  png_set_swap_alpha(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
#else
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);  // blue, green, red, alpha
#endif
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// Everything that libpng can jump out of lives in this one C-style frame: no
// local here has a destructor, and what it allocates is released on both paths.
RasterIBitmap* Decode(PngInput* input, RasterIBitmap* bmp)
{
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info)
  {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  RasterIBitmap* volatile created = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png)))
  {
    std::free(rows);
    delete created;
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, input, ReadInput);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  ConvertToPixels(png, info);
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");

  // Decoded apart, so a caller's bitmap stays as it was when decoding fails.
  RasterIBitmap* target = created = new (std::nothrow) RasterMemBitmap(0, 0, 1);
  if (!target) png_error(png, "memory");
  target->resize(width, height);
  if (target->getWidth() != width || target->getHeight() != height) png_error(png, "memory");
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(height)));
  if (!rows) png_error(png, "memory");
  for (int y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(target->getBits() + static_cast<long long>(y) * target->getRowSpan());
  png_read_image(png, rows);
  png_read_end(png, nullptr);  // a file cut short fails here

  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!bmp) return target;
  RasterCopy(bmp, target);
  delete target;
  return bmp->getWidth() == width && bmp->getHeight() == height ? bmp : nullptr;
}

}  // namespace

RasterIBitmap* RasterLoadPNGFromMemory(const void* data, int length, RasterIBitmap* bmp)
{
  if (!data || length < 8) return nullptr;
  PngInput input{nullptr, static_cast<const unsigned char*>(data), static_cast<size_t>(length), 0};
  return Decode(&input, bmp);
}

RasterIBitmap* RasterLoadPNG(const char* filename, RasterIBitmap* bmp)
{
  if (!filename) return nullptr;
  std::FILE* file = std::fopen(filename, "rb");
  if (!file) return nullptr;
  PngInput input{file, nullptr, 0, 0};
  RasterIBitmap* result = Decode(&input, bmp);
  std::fclose(file);
  return result;
}

#ifdef _WIN32
RasterIBitmap* RasterLoadPNGFromResource(HINSTANCE module, int resourceId, RasterIBitmap* bmp)
{
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId), "PNG");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(module, found);
  if (!data || size > 0x7FFFFFFF) return nullptr;
  return RasterLoadPNGFromMemory(data, static_cast<int>(size), bmp);
}
#endif
