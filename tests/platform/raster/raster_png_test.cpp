/*
 * Checks the PNG loader by writing images with libpng itself in every colour type, bit depth and
 * transparency form, some of them interlaced, then decoding them with RasterLoadPNGFromMemory and
 * RasterLoadPNG and requiring exact 8-bit RGBA pixels. PngImage holds samples in PNG order
 * together with the expected colours; PackRows packs the samples into rows, WritePng streams the
 * encoding into a byte vector, and HasPixels compares the decoded bitmap. The failure test damages
 * a good encoding by cutting it, flipping bytes and editing header fields, recomputing chunk CRCs
 * with zlib's crc32 so that only the intended fault remains, and requires null and an untouched
 * target bitmap. A committed fixture and, on Windows, module resources are read as well.
 */
#include "tests/platform/raster/raster_test_util.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace raster_test;

namespace {

using Bytes = std::vector<unsigned char>;

// An image as libpng's writer takes it: samples in PNG order, row by row.
struct PngImage
{
  std::string name;
  int width = 0, height = 0, colorType = 0, bitDepth = 8;
  bool interlaced = false;
  // One value per channel, width * ChannelsOf(colorType) values per row, each fitting in bitDepth
  // bits.
  std::vector<unsigned> samples;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;  // tRNS of a palette image
  bool hasKey = false;                 // tRNS of a grey or colour image
  png_color_16 key = {};
  // One expected colour per pixel, row by row.
  std::vector<Rgba> want;
};

int ChannelsOf(int colorType)
{
  switch (colorType)
  {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    // Grey and palette images have a single channel.
    default: return 1;
  }
}

std::vector<Bytes> PackRows(const PngImage& im)
{
  const int perRow = im.width * ChannelsOf(im.colorType);
  // Row buffers start zeroed, so the sub-byte packing below can OR each sample in; each row gets
  // one spare byte beyond the packed length.
  std::vector<Bytes> rows(im.height, Bytes((perRow * im.bitDepth + 7) / 8 + 1, 0));
  for (int y = 0; y < im.height; ++y)
  {
    for (int i = 0; i < perRow; ++i)
    {
      const unsigned v = im.samples[static_cast<size_t>(y) * perRow + i];
      const int bit = i * im.bitDepth;
      if (im.bitDepth == 16)
      {
        rows[y][2 * i] = static_cast<png_byte>(v >> 8);
        rows[y][2 * i + 1] = static_cast<png_byte>(v);
      }
      else
      {
        // Sub-byte samples fill each byte from its high end: at depth 2, sample 1 starts at bit 2
        // and is shifted left by 8 - 2 - 2 = 4, landing in bits 5..4.
        rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - im.bitDepth - bit % 8));
      }
    }
  }
  return rows;
}

void AppendOut(png_structp png, png_bytep data, png_size_t n)
{
  // The io pointer is the output vector that WritePng passes to png_set_write_fn.
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// The output is memory, so there is nothing to flush.
void NoFlush(png_structp) {}

bool WritePng(const PngImage& im, const std::vector<png_bytep>& rows, Bytes* out)
{
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any write error; the structs are freed and false is returned.
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendOut, NoFlush);
  png_set_IHDR(png, info, im.width, im.height, im.bitDepth, im.colorType,
               im.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A palette image gets its tRNS as per-index alphas, while grey and colour images get a single
  // key colour; each image sets at most one of these.
  if (!im.palette.empty()) png_set_PLTE(png, info, im.palette.data(), static_cast<int>(im.palette.size()));
  if (!im.paletteAlpha.empty())
    png_set_tRNS(png, info, im.paletteAlpha.data(), static_cast<int>(im.paletteAlpha.size()), nullptr);
  if (im.hasKey) png_set_tRNS(png, info, nullptr, 0, &im.key);
  png_write_info(png, info);
  // png_write_image takes the whole image and handles the Adam7 passes itself when interlacing is
  // on.
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

Bytes Encode(const PngImage& im)
{
  std::vector<Bytes> packed = PackRows(im);
  std::vector<png_bytep> rows;
  // The row pointers point into packed, which must stay alive until the write is done.
  for (Bytes& r : packed) rows.push_back(r.data());
  Bytes out;
  EXPECT_TRUE(WritePng(im, rows, &out)) << im.name;
  return out;
}

// A pattern image of w x h, from per-pixel samples and expected colours.
PngImage Pattern(std::string name, int w, int h, int type, int depth,
                 const std::function<std::vector<unsigned>(int, int)>& samples,
                 const std::function<Rgba(int, int)>& want)
{
  // Pixels are visited row by row, matching the order PackRows and HasPixels use.
  PngImage im;
  im.name = std::move(name);
  im.width = w;
  im.height = h;
  im.colorType = type;
  im.bitDepth = depth;
  for (int y = 0; y < h; ++y)
  {
    for (int x = 0; x < w; ++x)
    {
      for (unsigned v : samples(x, y)) im.samples.push_back(v);
      im.want.push_back(want(x, y));
    }
  }
  return im;
}

std::vector<png_color> Palette4()
{
  return {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {40, 50, 60}};
}

std::vector<PngImage> AllKinds()
{
  std::vector<PngImage> kinds;
  // Builds a one-row image whose width is the number of expected colours, and returns a pointer
  // into kinds so palette or tRNS can be added; the pointer is used before the next push_back,
  // which may reallocate.
  auto row = [&](std::string name, int type, int depth, std::vector<unsigned> samples, std::vector<Rgba> want) {
    PngImage im;
    im.name = std::move(name);
    im.colorType = type;
    im.bitDepth = depth;
    im.samples = std::move(samples);
    im.want = std::move(want);
    im.width = static_cast<int>(im.want.size());
    im.height = 1;
    kinds.push_back(im);
    return &kinds.back();
  };
  row("rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40},
      {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}});
  row("rgb 8", PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}, {{1, 2, 3, 255}, {250, 251, 252, 255}});
  row("grey 8", PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255}, {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}});
  row("grey 1", PNG_COLOR_TYPE_GRAY, 1, {0, 1, 1, 0, 1},
      {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}});
  // Two-bit grey scales by 255 / 3 = 85 and four-bit grey by 17, so 7 becomes 119.
  row("grey 2", PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3},
      {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}});
  row("grey 4", PNG_COLOR_TYPE_GRAY, 4, {0, 7, 15}, {{0, 0, 0, 255}, {119, 119, 119, 255}, {255, 255, 255, 255}});
  row("grey 16", PNG_COLOR_TYPE_GRAY, 16, {0xFFFF, 0x8080}, {{255, 255, 255, 255}, {128, 128, 128, 255}});
  // A transparent pixel keeps its colour channels; only alpha becomes 0.
  row("grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 0, 200, 255}, {{10, 10, 10, 0}, {200, 200, 200, 255}});
  row("grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x4040, 0x8080}, {{64, 64, 64, 128}});
  // Sixteen-bit values are rounded, not truncated to their high byte: 0x00FF is 255 * 255 / 65535,
  // about 0.99, giving 1, and 0x1234 gives 18.
  row("rgb 16", PNG_COLOR_TYPE_RGB, 16, {0xFFFF, 0x8080, 0x00FF, 0, 0x1234, 0xFFFF},
      {{255, 128, 1, 255}, {0, 18, 255, 255}});
  row("rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xFFFF, 0, 0x8080, 0x8080}, {{255, 0, 128, 128}});
  row("palette 8", PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1}, {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}})
    ->palette = Palette4();
  PngImage* p4 = row("palette 4 with alpha", PNG_COLOR_TYPE_PALETTE, 4, {0, 1, 2},
                     {{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}});
  p4->palette = Palette4();
  p4->paletteAlpha = {0, 128};
  row("palette 2", PNG_COLOR_TYPE_PALETTE, 2, {3, 2, 1, 0},
      {{40, 50, 60, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}})
    ->palette = Palette4();
  row("palette 1", PNG_COLOR_TYPE_PALETTE, 1, {1, 0, 1}, {{0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}})
    ->palette = {{255, 0, 0}, {0, 255, 0}};
  PngImage* rgbKey =
    row("rgb 8 with colour key", PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}, {{10, 20, 30, 0}, {40, 50, 60, 255}});
  rgbKey->hasKey = true;
  rgbKey->key.red = 10;
  rgbKey->key.green = 20;
  rgbKey->key.blue = 30;
  PngImage* greyKey =
    row("grey 2 with key", PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2}, {{0, 0, 0, 255}, {85, 85, 85, 0}, {170, 170, 170, 255}});
  greyKey->hasKey = true;
  greyKey->key.gray = 1;

  // Interlaced images large enough for all seven passes.
  PngImage rgba = Pattern(
    "interlaced rgba 8", 9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8,
    [](int x, int y) {
      return std::vector<unsigned>{x * 20u, y * 30u, (x * y * 7u) & 255u, 255u - x - y};
    },
    [](int x, int y) {
      return Rgba{x * 20, y * 30, (x * y * 7) & 255, 255 - x - y};
    });
  rgba.interlaced = true;
  kinds.push_back(rgba);
  PngImage pal = Pattern(
    "interlaced palette 2", 9, 7, PNG_COLOR_TYPE_PALETTE, 2,
    [](int x, int y) { return std::vector<unsigned>{(x + y) % 4u}; },
    [](int x, int y) {
      const png_color c = Palette4()[(x + y) % 4];
      return Rgba{c.red, c.green, c.blue, 255};
    });
  pal.interlaced = true;
  pal.palette = Palette4();
  kinds.push_back(pal);
  PngImage grey = Pattern(
    "interlaced grey 16", 5, 5, PNG_COLOR_TYPE_GRAY, 16,
    [](int x, int y) { return std::vector<unsigned>{(x * 50u + y) * 257u}; },
    [](int x, int y) {
      const int v = x * 50 + y;
      return Rgba{v, v, v, 255};
    });
  grey.interlaced = true;
  kinds.push_back(grey);
  return kinds;
}

::testing::AssertionResult HasPixels(RasterIBitmap* bm, const PngImage& im)
{
  if (!bm) return ::testing::AssertionFailure() << "no image";
  if (bm->getWidth() != im.width || bm->getHeight() != im.height)
    return ::testing::AssertionFailure() << "size " << bm->getWidth() << "x" << bm->getHeight();
  for (int y = 0; y < im.height; ++y)
  {
    for (int x = 0; x < im.width; ++x)
    {
      ::testing::AssertionResult r = Near(RasterGetPixel(bm, x, y), im.want[static_cast<size_t>(y) * im.width + x], 0);
      if (!r) return r << " at " << x << "," << y;
    }
  }
  return ::testing::AssertionSuccess();
}

// A file in the test's working folder, removed again when done.
class TempFile
{
public:
  // If the file cannot be opened nothing is written; an empty payload still leaves an empty file
  // behind.
  TempFile(const std::string& name, const Bytes& data) : m_path("qo_platform_" + name + ".png")
  {
    std::FILE* f = std::fopen(m_path.c_str(), "wb");
    if (f)
    {
      if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }
  }
  ~TempFile() { std::remove(m_path.c_str()); }
  const char* path() const { return m_path.c_str(); }

private:
  std::string m_path;
};

std::unique_ptr<RasterIBitmap> FromMemory(const Bytes& data)
{
  // The caller owns the returned bitmap, and a null result stays null.
  return std::unique_ptr<RasterIBitmap>(RasterLoadPNGFromMemory(data.data(), static_cast<int>(data.size())));
}

// Offset of the first chunk of this type, or 0.
size_t FindChunk(const Bytes& png, const char* type)
{
  // Chunks start after the 8-byte signature; each is a 4-byte big-endian length, a 4-byte type,
  // the data and a 4-byte CRC, so 0 can never be a real offset.
  size_t at = 8;
  while (at + 12 <= png.size())
  {
    const size_t length =
      (size_t(png[at]) << 24) | (size_t(png[at + 1]) << 16) | (size_t(png[at + 2]) << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    at += 12 + length;
  }
  return 0;
}

void FixCrc(Bytes* png, size_t chunk)
{
  Bytes& p = *png;
  const size_t length =
    (size_t(p[chunk]) << 24) | (size_t(p[chunk + 1]) << 16) | (size_t(p[chunk + 2]) << 8) | p[chunk + 3];
  // The CRC covers the type and the data, length + 4 bytes, and is stored big-endian right after
  // the data.
  const unsigned long crc = crc32(0, &p[chunk + 4], static_cast<uInt>(length + 4));
  for (int i = 0; i < 4; ++i) p[chunk + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

void PutBigEndian(Bytes* png, size_t at, unsigned v)
{
  for (int i = 0; i < 4; ++i) (*png)[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

}  // namespace

TEST(RasterPng, EveryKindBecomesEightBitPixelsWithAlpha)
{
  for (const PngImage& im : AllKinds())
  {
    SCOPED_TRACE(im.name);
    const Bytes data = Encode(im);
    ASSERT_FALSE(data.empty());
    EXPECT_TRUE(HasPixels(FromMemory(data).get(), im));
    // The name only reflects the size, but each TempFile is removed at the end of its iteration,
    // before the next one is written.
    TempFile file(std::to_string(im.width) + "x" + std::to_string(im.height), data);
    EXPECT_TRUE(HasPixels(std::unique_ptr<RasterIBitmap>(RasterLoadPNG(file.path())).get(), im));
  }
}

TEST(RasterPng, DecodesIntoAGivenBitmap)
{
  // The first kind is the 4x1 "rgba 8" image, so the 50x50 target must be resized to the image's
  // size to pass HasPixels.
  const PngImage im = AllKinds().front();
  const Bytes data = Encode(im);
  RasterSysBitmap target(50, 50);
  EXPECT_EQ(&target, RasterLoadPNGFromMemory(data.data(), static_cast<int>(data.size()), &target));
  EXPECT_TRUE(HasPixels(&target, im));
}

TEST(RasterPng, MissingTruncatedAndCorruptImagesGiveNull)
{
  // The last kind is the 5x5 interlaced 16-bit grey image.
  const PngImage im = AllKinds().back();
  const Bytes good = Encode(im);
  ASSERT_TRUE(HasPixels(FromMemory(good).get(), im));
  const size_t idat = FindChunk(good, "IDAT");
  ASSERT_NE(0u, idat);

  std::vector<std::pair<std::string, Bytes>> bad;
  bad.push_back({"empty", {}});
  bad.push_back({"signature only", Bytes(good.begin(), good.begin() + 8)});
  bad.push_back({"not a png", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 1, 0, 1, 0, 0, 0, 0, 0}});
  // Cut 7 ends inside the signature, 20 inside IHDR's data, 33 right after IHDR, and good.size() -
  // 12 drops exactly the 12-byte IEND chunk.
  for (size_t cut : {size_t(7), size_t(20), size_t(33), idat + 10, good.size() / 2, good.size() - 12, good.size() - 1})
    bad.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});

  Bytes flipped = good;
  // Changes a byte 4 into the IDAT data without fixing the CRC.
  flipped[idat + 12] ^= 0x55;
  bad.push_back({"pixel data changed", flipped});
  Bytes garbage = good;
  // Overwrites the first six bytes of the compressed stream, then restores the CRC so that only
  // decompression can fail.
  for (size_t i = idat + 8; i < idat + 14; ++i) garbage[i] = 0xFF;
  FixCrc(&garbage, idat);
  bad.push_back({"undecompressable data with a good checksum", garbage});
  const size_t ihdr = FindChunk(good, "IHDR");
  Bytes noWidth = good;
  // IHDR's data starts at ihdr + 8 with the width, then the height at ihdr + 12, the bit depth at
  // + 16 and the colour type at + 17.
  PutBigEndian(&noWidth, ihdr + 8, 0);
  FixCrc(&noWidth, ihdr);
  bad.push_back({"zero width", noWidth});
  Bytes huge = good;
  PutBigEndian(&huge, ihdr + 8, 100000);
  PutBigEndian(&huge, ihdr + 12, 100000);
  FixCrc(&huge, ihdr);
  bad.push_back({"100000 pixels square", huge});
  Bytes badType = good;
  // 5 is not a colour type defined by PNG.
  badType[ihdr + 17] = 5;
  FixCrc(&badType, ihdr);
  bad.push_back({"unknown colour type", badType});
  Bytes noPixels(good.begin(), good.begin() + idat);
  // Keeps everything before the first IDAT plus the final 12 bytes, leaving a file with no image
  // data.
  noPixels.insert(noPixels.end(), good.end() - 12, good.end());
  bad.push_back({"no pixel data", noPixels});

  for (const auto& b : bad)
  {
    SCOPED_TRACE(b.first);
    EXPECT_EQ(nullptr, FromMemory(b.second));
    TempFile file("bad", b.second);
    EXPECT_EQ(nullptr, RasterLoadPNG(file.path()));
    // A caller's bitmap keeps its size and pixels.
    RasterMemBitmap target(5, 4);
    // A distinct fill shows whether a failed load wrote any pixels.
    RasterFillRect(&target, 0, 0, 5, 4, RASTER_RGBA(9, 8, 7, 6), 1.0f, RASTER_BLIT_MODE_COPY);
    EXPECT_EQ(nullptr, RasterLoadPNGFromMemory(b.second.data(), static_cast<int>(b.second.size()), &target));
    ASSERT_EQ(5, target.getWidth());
    ASSERT_EQ(4, target.getHeight());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(RASTER_RGBA(9, 8, 7, 6), RasterGetPixel(&target, x, y)) << x << "," << y;
  }
  // A missing file, a null path and null data with a nonzero size must all yield null.
  EXPECT_EQ(nullptr, RasterLoadPNG("qo_platform_no_such_file.png"));
  EXPECT_EQ(nullptr, RasterLoadPNG(nullptr));
  EXPECT_EQ(nullptr, RasterLoadPNGFromMemory(nullptr, 100));
}

namespace {

// The committed fixture, written by tests/platform/raster/fixtures/make_fixtures.py.
PngImage Fixture()
{
  // Only width, height and want are set, since HasPixels reads nothing else.
  PngImage im;
  im.width = 3;
  im.height = 2;
  im.want = {{255, 0, 0, 255},     {0, 255, 0, 128}, {0, 0, 255, 0},
             {255, 255, 255, 255}, {0, 0, 0, 255},   {18, 52, 86, 120}};
  return im;
}

}  // namespace

TEST(RasterPng, ReadsAFileFromAnotherEncoder)
{
  // QO_PLATFORM_FIXTURES is joined to the file name by literal concatenation, so it must expand to
  // a string literal.
  std::unique_ptr<RasterIBitmap> image(RasterLoadPNG(QO_PLATFORM_FIXTURES "/rgba_3x2.png"));
  EXPECT_TRUE(HasPixels(image.get(), Fixture()));
  EXPECT_EQ(nullptr, RasterLoadPNG(QO_PLATFORM_FIXTURES "/rgba_3x2_cut.png"));
}

#ifdef _WIN32
TEST(RasterPng, ReadsModuleResourcesOfTypePng)
{
  HINSTANCE module = GetModuleHandleA(nullptr);
  // GetModuleHandleA(nullptr) gives the running test executable, so resources 201 to 203 are
  // looked up in its own module.
  std::unique_ptr<RasterIBitmap> image(RasterLoadPNGFromResource(module, 201));
  EXPECT_TRUE(HasPixels(image.get(), Fixture()));
  EXPECT_EQ(nullptr, RasterLoadPNGFromResource(module, 202));  // cut short
  EXPECT_EQ(nullptr, RasterLoadPNGFromResource(module, 203));  // no such resource
}
#endif
