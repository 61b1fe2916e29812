/*
 * Checks LICE pixel packing, memory-bitmap row spans, resizing, copying and clipped per-pixel
 * access, plus, on Windows, that a system bitmap's device context draws into the same pixels the
 * kit reads. The helpers Fill, CountOther and Near come from lice_test_util.
 */
#include "tests/platform/lice/lice_test_util.h"

#include <climits>
#include <cstring>

using namespace lice_test;

TEST(LicePixel, ChannelsSitInThePlatformByteOrder)
{
  const LICE_pixel p = LICE_RGBA(0x11, 0x22, 0x33, 0x44);
  unsigned char bytes[4];
  std::memcpy(bytes, &p, 4);
#ifdef QO_MAC
  // On Mac the packed value is stored with alpha first in memory.
  const unsigned char want[4] = {0x44, 0x11, 0x22, 0x33};  // alpha, red, green, blue
#else
  const unsigned char want[4] = {0x33, 0x22, 0x11, 0x44};  // blue, green, red, alpha
#endif
  EXPECT_EQ(0, std::memcmp(bytes, want, 4));
  EXPECT_EQ(0x11u, LICE_GETR(p));
  EXPECT_EQ(0x22u, LICE_GETG(p));
  EXPECT_EQ(0x33u, LICE_GETB(p));
  EXPECT_EQ(0x44u, LICE_GETA(p));
}

TEST(LiceBitmap, MemoryRowsAreAlignedAndStartTransparent)
{
  LICE_MemBitmap bm(5, 3);
  EXPECT_EQ(5, bm.getWidth());
  EXPECT_EQ(3, bm.getHeight());
  // By default rows are padded to a multiple of 4 pixels: width 5 gives 8 and width 9 gives 12. A
  // third argument of 1 leaves the span at the width.
  EXPECT_EQ(8, bm.getRowSpan());
  EXPECT_EQ(0, CountOther(&bm, 0));

  LICE_MemBitmap packed(5, 3, 1);
  EXPECT_EQ(5, packed.getRowSpan());

  LICE_MemBitmap empty(0, 0);
  EXPECT_EQ(0, empty.getWidth());
  LICE_FillRect(&empty, 0, 0, 10, 10, LICE_RGBA(1, 2, 3, 4));  // draws nowhere, no crash
}

TEST(LiceBitmap, ResizeReportsChangeAndClears)
{
  LICE_MemBitmap bm(4, 4);
  Fill(&bm, LICE_RGBA(9, 9, 9, 9));
  // Resizing to the current size reports false and keeps the pixels; a real change reports true
  // and clears. A negative width becomes 0.
  EXPECT_FALSE(bm.resize(4, 4));
  EXPECT_EQ(LICE_RGBA(9, 9, 9, 9), LICE_GetPixel(&bm, 3, 3));
  EXPECT_TRUE(bm.resize(9, 2));
  EXPECT_EQ(9, bm.getWidth());
  EXPECT_EQ(12, bm.getRowSpan());
  EXPECT_EQ(0, CountOther(&bm, 0));
  EXPECT_TRUE(bm.resize(-3, 5));
  EXPECT_EQ(0, bm.getWidth());
}

TEST(LiceBitmap, CopyTakesSizeAndPixels)
{
  LICE_MemBitmap src(3, 2, 1);
  for (int i = 0; i < 6; ++i) LICE_PutPixel(&src, i % 3, i / 3, LICE_RGBA(i, 2 * i, 3 * i, 255));
  LICE_SysBitmap dest(10, 10);
  // The copy first gives the destination the source's 3 x 2 size, discarding its 10 x 10.
  LICE_Copy(&dest, &src);
  ASSERT_EQ(3, dest.getWidth());
  ASSERT_EQ(2, dest.getHeight());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(LICE_GetPixel(&src, i % 3, i / 3), LICE_GetPixel(&dest, i % 3, i / 3));
}

TEST(LicePixelAccess, OutsideTheBitmapWritesNothingAndReadsTransparent)
{
  LICE_MemBitmap bm(4, 3);
  const LICE_pixel paper = LICE_RGBA(10, 20, 30, 255);
  Fill(&bm, paper);
  // Coordinates at the edges and at the int extremes are all outside, so writes are dropped and
  // reads give 0.
  const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {INT_MIN, INT_MIN}, {INT_MAX, 1}};
  for (const auto& at : outside)
  {
    LICE_PutPixel(&bm, at[0], at[1], LICE_RGBA(255, 255, 255, 255));
    EXPECT_EQ(0u, LICE_GetPixel(&bm, at[0], at[1])) << at[0] << "," << at[1];
  }
  EXPECT_EQ(0, CountOther(&bm, paper));
  EXPECT_EQ(0u, LICE_GetPixel(nullptr, 0, 0));

  // Inside, the pixel blends by opacity and mode.
  LICE_PutPixel(&bm, 3, 2, LICE_RGBA(110, 20, 30, 255), 0.5f);
  EXPECT_TRUE(Near(LICE_GetPixel(&bm, 3, 2), {60, 20, 30, 255}));
  // Add mode sums the channels, 10 + 100 and so on, while alpha stays 255.
  LICE_PutPixel(&bm, 0, 0, LICE_RGBA(100, 100, 100, 0), 1.0f, LICE_BLIT_MODE_ADD);
  EXPECT_TRUE(Near(LICE_GetPixel(&bm, 0, 0), {110, 120, 130, 255}));
}

#ifdef _WIN32
// The editor window copies the back buffer to the screen with BitBlt from the
// system bitmap's device context.
TEST(LiceSysBitmap, DeviceContextSharesThePixels)
{
  LICE_SysBitmap back(6, 4);
  ASSERT_NE(nullptr, back.getDC());
  // The system bitmap's span equals its width of 6, with no padding.
  EXPECT_EQ(6, back.getRowSpan());
  LICE_FillRect(&back, 0, 0, 6, 4, LICE_RGBA(0, 0, 255, 255));
  LICE_PutPixel(&back, 5, 0, LICE_RGBA(255, 0, 0, 255));

  LICE_SysBitmap screen(6, 4);
  ASSERT_TRUE(BitBlt(screen.getDC(), 0, 0, 6, 4, back.getDC(), 0, 0, SRCCOPY));
  // GDI batches calls, so the flush is needed before reading pixels it wrote.
  GdiFlush();
  const LICE_pixel copied = LICE_GetPixel(&screen, 5, 0);
  EXPECT_EQ(255u, LICE_GETR(copied));
  EXPECT_EQ(0u, LICE_GETG(copied));
  EXPECT_EQ(0u, LICE_GETB(copied));
  EXPECT_EQ(0u, LICE_GETR(LICE_GetPixel(&screen, 0, 3)));
  EXPECT_EQ(255u, LICE_GETB(LICE_GetPixel(&screen, 0, 3)));

  // GDI drawing lands where the kit reads it: rows run top-down.
  SetPixel(back.getDC(), 1, 3, RGB(0, 255, 0));
  GdiFlush();
  EXPECT_EQ(255u, LICE_GETG(LICE_GetPixel(&back, 1, 3)));
  EXPECT_EQ(0u, LICE_GETB(LICE_GetPixel(&back, 1, 3)));

  // A resize keeps a device context and clears the pixels.
  EXPECT_TRUE(back.resize(3, 3));
  EXPECT_NE(nullptr, back.getDC());
  EXPECT_EQ(0, CountOther(&back, 0));
}
#endif
