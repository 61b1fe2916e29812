/*
 * Tests for the raster bitmap types check the byte order of channels, the row span, initial
 * contents, resizing, copying a whole bitmap, and pixel access at and beyond the edges. A
 * Windows-only test checks that the system bitmap's device context and the pixel functions read
 * and write the same pixels.
 */
#include "tests/platform/raster/raster_test_util.h"

#include <climits>
#include <cstring>

using namespace raster_test;

TEST(RasterPixel, ChannelsSitInThePlatformByteOrder)
{
  const RasterPixel p = RASTER_RGBA(0x11, 0x22, 0x33, 0x44);
  unsigned char bytes[4];
  // The pixel's bytes in memory are compared, so the expected order depends on the platform, while
  // the GET macros read the same channel values on both.
  std::memcpy(bytes, &p, 4);
#ifdef QO_MAC
  const unsigned char want[4] = {0x44, 0x11, 0x22, 0x33};  // alpha, red, green, blue
#else
  const unsigned char want[4] = {0x33, 0x22, 0x11, 0x44};  // blue, green, red, alpha
#endif
  EXPECT_EQ(0, std::memcmp(bytes, want, 4));
  EXPECT_EQ(0x11u, RASTER_GETR(p));
  EXPECT_EQ(0x22u, RASTER_GETG(p));
  EXPECT_EQ(0x33u, RASTER_GETB(p));
  EXPECT_EQ(0x44u, RASTER_GETA(p));
}

TEST(RasterBitmap, MemoryRowsAreAlignedAndStartTransparent)
{
  RasterMemBitmap bm(5, 3);
  EXPECT_EQ(5, bm.getWidth());
  EXPECT_EQ(3, bm.getHeight());
  // By default a 5-wide memory bitmap has rows that span 8 pixels, and a new bitmap is all 0.
  // Passing 1 as the third argument gives a span equal to the width, 5.
  EXPECT_EQ(8, bm.getRowSpan());
  EXPECT_EQ(0, CountOther(&bm, 0));

  RasterMemBitmap packed(5, 3, 1);
  EXPECT_EQ(5, packed.getRowSpan());

  RasterMemBitmap empty(0, 0);
  EXPECT_EQ(0, empty.getWidth());
  RasterFillRect(&empty, 0, 0, 10, 10, RASTER_RGBA(1, 2, 3, 4));  // draws nowhere, no crash
}

TEST(RasterBitmap, ResizeReportsChangeAndClears)
{
  RasterMemBitmap bm(4, 4);
  Fill(&bm, RASTER_RGBA(9, 9, 9, 9));
  // Resizing to the same size returns false and keeps the pixels. A new size returns true and
  // clears to 0, and a 9-wide bitmap then spans 12. A negative width comes back as 0.
  EXPECT_FALSE(bm.resize(4, 4));
  EXPECT_EQ(RASTER_RGBA(9, 9, 9, 9), RasterGetPixel(&bm, 3, 3));
  EXPECT_TRUE(bm.resize(9, 2));
  EXPECT_EQ(9, bm.getWidth());
  EXPECT_EQ(12, bm.getRowSpan());
  EXPECT_EQ(0, CountOther(&bm, 0));
  EXPECT_TRUE(bm.resize(-3, 5));
  EXPECT_EQ(0, bm.getWidth());
}

TEST(RasterBitmap, CopyTakesSizeAndPixels)
{
  RasterMemBitmap src(3, 2, 1);
  for (int i = 0; i < 6; ++i) RasterPutPixel(&src, i % 3, i / 3, RASTER_RGBA(i, 2 * i, 3 * i, 255));
  RasterSysBitmap dest(10, 10);
  // The copy resizes the 10x10 destination to the source's 3x2 and takes its pixels, here from a
  // packed memory bitmap into a system bitmap.
  RasterCopy(&dest, &src);
  ASSERT_EQ(3, dest.getWidth());
  ASSERT_EQ(2, dest.getHeight());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(RasterGetPixel(&src, i % 3, i / 3), RasterGetPixel(&dest, i % 3, i / 3));
}

TEST(RasterPixelAccess, OutsideTheBitmapWritesNothingAndReadsTransparent)
{
  RasterMemBitmap bm(4, 3);
  const RasterPixel paper = RASTER_RGBA(10, 20, 30, 255);
  Fill(&bm, paper);
  // These points lie just past each edge or at the ends of int. Writes there must not land
  // anywhere, and reads return 0, as does a read from a null bitmap.
  const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {INT_MIN, INT_MIN}, {INT_MAX, 1}};
  for (const auto& at : outside)
  {
    RasterPutPixel(&bm, at[0], at[1], RASTER_RGBA(255, 255, 255, 255));
    EXPECT_EQ(0u, RasterGetPixel(&bm, at[0], at[1])) << at[0] << "," << at[1];
  }
  EXPECT_EQ(0, CountOther(&bm, paper));
  EXPECT_EQ(0u, RasterGetPixel(nullptr, 0, 0));

  // Inside, the pixel blends by opacity and mode.
  RasterPutPixel(&bm, 3, 2, RASTER_RGBA(110, 20, 30, 255), 0.5f);
  // Opacity 0.5 moves red halfway from 10 to 110, which gives 60.
  EXPECT_TRUE(Near(RasterGetPixel(&bm, 3, 2), {60, 20, 30, 255}));
  RasterPutPixel(&bm, 0, 0, RASTER_RGBA(100, 100, 100, 0), 1.0f, RASTER_BLIT_MODE_ADD);
  // ADD adds 100 to each colour channel, so 10, 20 and 30 become 110, 120 and 130, while the
  // source alpha of 0 leaves the alpha at 255.
  EXPECT_TRUE(Near(RasterGetPixel(&bm, 0, 0), {110, 120, 130, 255}));
}

#ifdef _WIN32
// The editor window copies the back buffer to the screen with BitBlt from the
// system bitmap's device context.
TEST(RasterSysBitmap, DeviceContextSharesThePixels)
{
  RasterSysBitmap back(6, 4);
  ASSERT_NE(nullptr, back.getDC());
  // The system bitmap's row span equals its width, 6, with no padding.
  EXPECT_EQ(6, back.getRowSpan());
  RasterFillRect(&back, 0, 0, 6, 4, RASTER_RGBA(0, 0, 255, 255));
  RasterPutPixel(&back, 5, 0, RASTER_RGBA(255, 0, 0, 255));

  RasterSysBitmap screen(6, 4);
  ASSERT_TRUE(BitBlt(screen.getDC(), 0, 0, 6, 4, back.getDC(), 0, 0, SRCCOPY));
  // GdiFlush makes GDI finish batched drawing before the pixels are read back directly.
  GdiFlush();
  const RasterPixel copied = RasterGetPixel(&screen, 5, 0);
  EXPECT_EQ(255u, RASTER_GETR(copied));
  EXPECT_EQ(0u, RASTER_GETG(copied));
  EXPECT_EQ(0u, RASTER_GETB(copied));
  EXPECT_EQ(0u, RASTER_GETR(RasterGetPixel(&screen, 0, 3)));
  EXPECT_EQ(255u, RASTER_GETB(RasterGetPixel(&screen, 0, 3)));

  // GDI drawing lands where the kit reads it: rows run top-down.
  SetPixel(back.getDC(), 1, 3, RGB(0, 255, 0));
  GdiFlush();
  // The green set through the DC at (1, 3) reads back at (1, 3), so GDI and the pixel functions
  // agree that row 0 is at the top.
  EXPECT_EQ(255u, RASTER_GETG(RasterGetPixel(&back, 1, 3)));
  EXPECT_EQ(0u, RASTER_GETB(RasterGetPixel(&back, 1, 3)));

  EXPECT_TRUE(back.resize(3, 3));
  // After a resize the DC is still there and the pixels are cleared to 0.
  EXPECT_NE(nullptr, back.getDC());
  EXPECT_EQ(0, CountOther(&back, 0));
}
#endif
