/*
 * Checks the editor's software drawing on a 40 x 30 back buffer. It covers blit clipping and
 * source offsets, the arithmetic of every blend mode at any opacity, frame choice in strips,
 * missing images and out-of-range pixels, scaled and cropped strips, strokes, fills and rotated
 * blits. Most tests fill the buffer with kGrey and then read ChangedBounds or single pixels, so
 * any pixel a draw touches outside its expected area shows up. Expected recomputes the blends on
 * its own, and Near allows a small rounding tolerance.
 */
#include "tests/graphics/graphics_test_util.h"

#include <algorithm>

using namespace graphics_test;

namespace {

// An 8 x 8 image whose pixels tell their coordinates.
std::unique_ptr<RasterMemBitmap> CoordinateImage()
{
  std::unique_ptr<RasterMemBitmap> bm(new RasterMemBitmap(8, 8));
  // The channels 20x+5 and 20y+5 reach at most 145 for x and y up to 7, so every pixel is distinct
  // and a misplaced source pixel shows as a wrong colour.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      RasterPutPixel(bm.get(), x, y, Opaque(static_cast<unsigned>(20 * x + 5), static_cast<unsigned>(20 * y + 5), 7));
  return bm;
}

class DrawTest : public EditorFixture
{
protected:
  void SetUp() override { MakeEditor(40, 30); }
};

TEST_F(DrawTest, BlitClipsToTheRegionAndShiftsTheSource)
{
  auto image = CoordinateImage();
  IFrameBitmap bitmap = FrameBitmapOf(image.get(), 1, false);
  IChannelBlend overwrite(BlendOverwrite, 1.0f);
  struct Case
  {
    IRECT region, dest;
    int srcX, srcY;
  };
  const Case cases[] = {
    {{0, 0, 40, 30}, {3, 4, 11, 12}, 0, 0},    // whole image
    {{10, 10, 30, 20}, {5, 8, 13, 16}, 2, 1},  // clipped by region and by the source's edge
    {{0, 0, 40, 30}, {30, 25, 42, 34}, 0, 0},  // past the buffer's edge
    {{0, 0, 40, 30}, {-3, -2, 5, 6}, 1, 1},    // before the buffer's origin
    {{20, 20, 30, 30}, {0, 0, 8, 8}, 0, 0},    // wholly outside the region
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE("region " + Show(c.region) + " dest " + Show(c.dest));
    Fill(mEditor->BackBuffer(), kGrey);
    mEditor->mRegion = c.region;
    IRECT dest = c.dest;
    // BlitBitmap returns true even when nothing is drawn, as in the last case.
    EXPECT_TRUE(mEditor->BlitBitmap(&bitmap, &dest, c.srcX, c.srcY, &overwrite));
    for (int y = 0; y < 30; ++y)
    {
      for (int x = 0; x < 40; ++x)
      {
        // A pixel changes only if it lies in both the destination and the region and maps into the
        // 8 x 8 source. In the second case, (10,10) reads source (2+10-5, 1+10-8) = (7,3), while
        // (12,10) maps to column 9 and stays grey.
        const bool inClip = c.dest.ContainsPoint(x, y) && c.region.ContainsPoint(x, y);
        const int sx = c.srcX + x - c.dest.mLeft;
        const int sy = c.srcY + y - c.dest.mTop;
        const bool inSource = sx >= 0 && sx < 8 && sy >= 0 && sy < 8;
        const RasterPixel want = inClip && inSource ? RasterGetPixel(image.get(), sx, sy) : kGrey;
        ASSERT_EQ(want, Pixel(x, y)) << x << "," << y << " got " << Show(Pixel(x, y));
      }
    }
  }
}

// The blends' arithmetic, from their definitions: weight w = source alpha x
// opacity (opacity alone for the plain copy, which also mixes alpha); the
// addition adds the weighted source.
RasterPixel Expected(int mode, float opacity, RasterPixel d, RasterPixel s)
{
  // Worked example with source alpha 128 at opacity 0.5: w = 128/255 x 0.5 ≈ 0.251. The default
  // blend then takes red 100 towards 200, giving about 125, and a destination alpha of 100 rises
  // to 100 + 155 x 0.251 ≈ 139.
  const double sa = RASTER_GETA(s) / 255.0;
  const double w = (mode == BlendOverwrite ? 1.0 : sa) * opacity;
  auto mix = [&](double dv, double sv) {
    if (mode == BlendAdditive) return static_cast<unsigned>(std::lround(std::min(255.0, dv + sv * w)));
    double target = sv;
    // Dodge divides the destination by the source's inverse and caps at 255. For d 100 and s 200:
    // 100 x 255 / 55 ≈ 464, capped to 255. A full source channel maps straight to 255, which
    // avoids a division by zero.
    if (mode == BlendDodge) target = sv >= 255.0 ? 255.0 : std::min(255.0, dv * 255.0 / (255.0 - sv));
    return static_cast<unsigned>(std::lround(dv + (target - dv) * w));
  };
  // Only the plain copy moves alpha towards the source's alpha; the other modes raise it towards
  // 255 by w.
  const unsigned a = mode == BlendOverwrite
                       ? mix(RASTER_GETA(d), RASTER_GETA(s))
                       : static_cast<unsigned>(std::lround(RASTER_GETA(d) + (255.0 - RASTER_GETA(d)) * w));
  return RASTER_RGBA(mix(RASTER_GETR(d), RASTER_GETR(s)), mix(RASTER_GETG(d), RASTER_GETG(s)),
                     mix(RASTER_GETB(d), RASTER_GETB(s)), a);
}

TEST_F(DrawTest, EveryBlendModeWithOpacity)
{
  const RasterPixel dest = RASTER_RGBA(100, 150, 200, 255);
  const RasterPixel halfDest = RASTER_RGBA(100, 150, 200, 100);
  const RasterPixel source = RASTER_RGBA(200, 100, 50, 128);
  RasterMemBitmap image(1, 1);
  RasterPutPixel(&image, 0, 0, source);
  IFrameBitmap bitmap = FrameBitmapOf(&image, 1, false);
  struct Case
  {
    int mode;
    float opacity;
    int expectAs;  // the mode whose arithmetic applies
  };
  // The unknown modes 77 and -1 must behave like the default blend, and opacity 0 makes w zero,
  // which leaves the destination unchanged.
  const Case cases[] = {
    {BlendDefault, 1.0f, BlendDefault},
    {BlendDefault, 0.5f, BlendDefault},
    {BlendOverwrite, 1.0f, BlendOverwrite},
    {BlendOverwrite, 0.25f, BlendOverwrite},
    {BlendAdditive, 1.0f, BlendAdditive},
    {BlendAdditive, 0.5f, BlendAdditive},
    {BlendDodge, 1.0f, BlendDodge},
    {BlendDodge, 0.5f, BlendDodge},
    {77, 0.5f, BlendDefault},
    {-1, 1.0f, BlendDefault},
    {BlendDefault, 0.0f, BlendDefault},
  };
  // Both an opaque and a half-transparent destination are tried, so the alpha rule is exercised as
  // well.
  for (RasterPixel d : {dest, halfDest})
  {
    for (const Case& c : cases)
    {
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " opacity " << c.opacity << " dest " << Show(d));
      // The pixel is rewritten before each blit so that no blend builds on the previous one.
      RasterPutPixel(mEditor->BackBuffer(), 5, 5, d);
      IChannelBlend blend(c.mode, c.opacity);
      IRECT r(5, 5, 6, 6);
      mEditor->BlitBitmap(&bitmap, &r, 0, 0, &blend);
      EXPECT_TRUE(Near(Pixel(5, 5), Expected(c.expectAs, c.opacity, d, source), 2));
    }
    // No blend at all: the default at full opacity.
    RasterPutPixel(mEditor->BackBuffer(), 5, 5, d);
    IRECT r(5, 5, 6, 6);
    mEditor->BlitBitmap(&bitmap, &r, 0, 0, nullptr);
    EXPECT_TRUE(Near(Pixel(5, 5), Expected(BlendDefault, 1.0f, d, source), 2));
  }
}

TEST_F(DrawTest, FramesOfVerticalAndHorizontalStrips)
{
  // Frames count from 1. Frames 0 and -2 clamp to the first frame, while frame 6 of 5 draws
  // nothing and leaves the grey.
  for (bool horizontal : {false, true})
  {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    auto strip = MakeStrip(5, 6, horizontal);
    IFrameBitmap bitmap = FrameBitmapOf(strip.get(), 5, horizontal);
    IChannelBlend overwrite(BlendOverwrite, 1.0f);
    const std::pair<int, RasterPixel> cases[] = {{1, FrameColor(1)}, {3, FrameColor(3)},  {5, FrameColor(5)},
                                                 {0, FrameColor(1)}, {-2, FrameColor(1)}, {6, kGrey}};
    for (const auto& c : cases)
    {
      Fill(mEditor->BackBuffer(), kGrey);
      IRECT dest(10, 10, 16, 16);
      EXPECT_TRUE(mEditor->BlitBitmapFrame(&bitmap, &dest, c.first, &overwrite));
      EXPECT_EQ(c.second, Pixel(10, 10)) << "frame " << c.first;
      EXPECT_EQ(c.second, Pixel(15, 15)) << "frame " << c.first;
      // The destination holds one 6 x 6 frame at 10..15, so (16,16) lies just past its right and
      // bottom edges.
      EXPECT_EQ(kGrey, Pixel(16, 16));
    }
  }
}

TEST_F(DrawTest, AMissingImageIsSkippedByEveryDraw)
{
  IFrameBitmap missing;
  // A default IFrameBitmap has no image, and a frame count alone does not make it drawable.
  missing.mFrameCount = 3;
  IRECT dest(0, 0, 40, 30);
  // Every draw returns true but touches nothing, and both make functions return an empty bitmap.
  EXPECT_TRUE(mEditor->BlitBitmap(&missing, &dest, 0, 0, nullptr));
  EXPECT_TRUE(mEditor->BlitBitmapFrame(&missing, &dest, 2, nullptr));
  EXPECT_TRUE(mEditor->BlitRotated(&missing, 20, 15, 1.0, 0, nullptr));
  EXPECT_TRUE(mEditor->BlitRotatedMask(&missing, &missing, &missing, 0, 0, 30.0, nullptr));
  IFrameBitmap scaled = mEditor->MakeScaledBitmap(&missing, 10, 10);
  EXPECT_EQ(nullptr, scaled.mImage);
  EXPECT_EQ(0, scaled.mWidth);
  IRECT crop(0, 0, 2, 2);
  EXPECT_EQ(nullptr, mEditor->MakeCroppedBitmap(&missing, &crop).mImage);
  EXPECT_EQ(IRECT(), ChangedBounds(mEditor->BackBuffer(), kGrey));
}

TEST_F(DrawTest, PixelsOutsideTheBufferAreNeitherWrittenNorRead)
{
  const IColor red = PaletteRed;
  EXPECT_TRUE(mEditor->WritePixel(&red, 3, 4));
  EXPECT_EQ(PaletteRed, mEditor->ReadPixel(3, 4));
  EXPECT_EQ(IColor(255, 50, 50, 50), mEditor->ReadPixel(39, 29));
  // Coordinates just past each edge, and a very large pair, are dropped on write and read back as
  // transparent, though WritePixel still returns true. Only (3,4) changes.
  for (auto xy : {std::make_pair(-1, 0), std::make_pair(40, 0), std::make_pair(0, 30), std::make_pair(0, -1),
                  std::make_pair(1 << 30, 1 << 30)})
  {
    EXPECT_TRUE(mEditor->WritePixel(&red, xy.first, xy.second));
    EXPECT_EQ(PaletteTransparent, mEditor->ReadPixel(xy.first, xy.second));
  }
  EXPECT_EQ(IRECT(3, 4, 4, 5), ChangedBounds(mEditor->BackBuffer(), kGrey));
}

TEST_F(DrawTest, ScaledAndCroppedBitmapsKeepTheStripsOrientation)
{
  // Three horizontal frames of 4 x 4 make a 12 x 4 strip.
  auto strip = MakeStrip(3, 4, true);
  IFrameBitmap source = FrameBitmapOf(strip.get(), 3, true);

  // Scaling to 24 x 8 keeps 3 frames of 8 x 8, so column 12 falls in frame 2, which spans columns
  // 8 to 15.
  IFrameBitmap scaled = mEditor->MakeScaledBitmap(&source, 24, 8);
  ASSERT_NE(nullptr, scaled.mImage);
  EXPECT_EQ(24, scaled.mWidth);
  EXPECT_EQ(8, scaled.mHeight);
  EXPECT_EQ(3, scaled.mFrameCount);
  EXPECT_TRUE(scaled.mStripIsHorizontal);
  EXPECT_TRUE(Near(RasterGetPixel(scaled.mImage, 12, 4), FrameColor(2), 2));
  IRECT dest(0, 0, 8, 8);
  IChannelBlend overwrite(BlendOverwrite, 1.0f);
  mEditor->BlitBitmapFrame(&scaled, &dest, 3, &overwrite);
  EXPECT_TRUE(Near(Pixel(4, 4), FrameColor(3), 2));

  // Source columns 4 to 11 are frames 2 and 3 together, so the crop starts with frame 2's colour
  // and ends with frame 3's.
  IRECT r(4, 0, 12, 4);
  IFrameBitmap cropped = mEditor->MakeCroppedBitmap(&source, &r);
  ASSERT_NE(nullptr, cropped.mImage);
  EXPECT_EQ(8, cropped.mWidth);
  EXPECT_EQ(4, cropped.mHeight);
  EXPECT_TRUE(cropped.mStripIsHorizontal);
  EXPECT_EQ(FrameColor(2), RasterGetPixel(cropped.mImage, 0, 0));
  EXPECT_EQ(FrameColor(3), RasterGetPixel(cropped.mImage, 7, 3));

  // Bitmaps the editor made are handed back to it through ForgetBitmap.
  mEditor->ForgetBitmap(&scaled);
  mEditor->ForgetBitmap(&cropped);
}

TEST_F(DrawTest, SpansOutlinesFractionsAndRadialLines)
{
  const IColor white = PaletteWhite;
  const RasterPixel ink = Opaque(255, 255, 255);
  IRECT box(10, 5, 30, 25);
  struct Case
  {
    float fraction;
    int x, y;  // where the vertical and the horizontal line fall
  };
  // The box is 20 wide and 20 high. Vertical lines fall at 10 + 20f from the left and horizontal
  // ones at 25 - 20f from the bottom, so 0.25 gives x 15 and y 20. Fractions outside 0..1 clamp to
  // the box's edges.
  const Case cases[] = {{0.5f, 20, 15}, {0.25f, 15, 20}, {2.0f, 30, 5}, {-1.0f, 10, 25}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fraction);
    Fill(mEditor->BackBuffer(), kGrey);
    mEditor->StrokeVerticalAtFraction(&white, &box, c.fraction);
    // Strokes include the box's right and bottom edges, hence bounds ending at 26 and 31.
    EXPECT_EQ(IRECT(c.x, 5, c.x + 1, 26), ChangedBounds(mEditor->BackBuffer(), kGrey));
    Fill(mEditor->BackBuffer(), kGrey);
    mEditor->StrokeHorizontalAtFraction(&white, &box, c.fraction);
    EXPECT_EQ(IRECT(10, c.y, 31, c.y + 1), ChangedBounds(mEditor->BackBuffer(), kGrey));
  }

  Fill(mEditor->BackBuffer(), kGrey);
  mEditor->StrokeRectOutline(&white, &box);
  EXPECT_EQ(IRECT(10, 5, 31, 26), ChangedBounds(mEditor->BackBuffer(), kGrey));
  EXPECT_EQ(ink, Pixel(30, 25));
  EXPECT_EQ(kGrey, Pixel(20, 15));

  // Angle 0 points up, angles grow clockwise.
  Fill(mEditor->BackBuffer(), kGrey);
  // Centre (20,15), radii 3 to 9. Angle 0 runs from y 15-9=6 to 15-3=12, and a quarter turn runs
  // from x 23 to 29.
  mEditor->StrokeRadialLine(&white, nullptr, false, 20.0f, 15.0f, 0.0f, 3.0f, 9.0f);
  EXPECT_EQ(IRECT(20, 6, 21, 13), ChangedBounds(mEditor->BackBuffer(), kGrey));
  Fill(mEditor->BackBuffer(), kGrey);
  mEditor->StrokeRadialLine(&white, nullptr, false, 20.0f, 15.0f, 1.5707964f, 3.0f, 9.0f);
  EXPECT_EQ(IRECT(23, 15, 30, 16), ChangedBounds(mEditor->BackBuffer(), kGrey));

  Fill(mEditor->BackBuffer(), kGrey);
  // The point rounds to the nearest pixel, (4,4).
  mEditor->PlotPoint(&white, nullptr, 3.6f, 4.4f);
  EXPECT_EQ(IRECT(4, 4, 5, 5), ChangedBounds(mEditor->BackBuffer(), kGrey));
}

TEST_F(DrawTest, FilledShapesUseTheBlend)
{
  const IColor red = PaletteRed;
  IChannelBlend half(BlendDefault, 0.5f);
  IRECT box(10, 5, 30, 25);
  // Unlike the strokes, a fill stops before the box's right and bottom edges, and half opacity
  // mixes red evenly with the grey.
  mEditor->FillArea(&red, &box, &half);
  EXPECT_EQ(IRECT(10, 5, 30, 25), ChangedBounds(mEditor->BackBuffer(), kGrey));
  EXPECT_TRUE(Near(Pixel(10, 5), Opaque(153, 25, 25), 1));

  Fill(mEditor->BackBuffer(), kGrey);
  // Radius 4 cuts the corners but keeps full red along the middle of each side.
  mEditor->FillRoundedRect(&red, &box, nullptr, 4, false);
  EXPECT_EQ(IRECT(10, 5, 30, 25), ChangedBounds(mEditor->BackBuffer(), kGrey));
  EXPECT_EQ(kGrey, Pixel(10, 5)) << "the corner is cut";
  EXPECT_EQ(Opaque(255, 0, 0), Pixel(20, 15));
  EXPECT_EQ(Opaque(255, 0, 0), Pixel(10, 15));
  EXPECT_EQ(Opaque(255, 0, 0), Pixel(29, 15));

  Fill(mEditor->BackBuffer(), kGrey);
  // The hypotenuse runs from (20,10) to (10,20), so (12,12) is inside and (19,19) lies beyond it.
  mEditor->FillTriangleShape(&red, 10, 10, 20, 10, 10, 20, nullptr);
  EXPECT_EQ(Opaque(255, 0, 0), Pixel(12, 12));
  EXPECT_EQ(kGrey, Pixel(19, 19));
}

TEST_F(DrawTest, RotatedBlitIsCentredAndUnclipped)
{
  auto image = CoordinateImage();
  IFrameBitmap bitmap = FrameBitmapOf(image.get(), 1, false);
  // A one-pixel region would clip an ordinary blit away.
  mEditor->mRegion = IRECT(0, 0, 1, 1);  // not clipped to the region
  IChannelBlend overwrite(BlendOverwrite, 1.0f);
  // At angle 0 the 8 x 8 image is centred on (20,15), landing on 16..23 by 11..18 with its corners
  // in place.
  EXPECT_TRUE(mEditor->BlitRotated(&bitmap, 20, 15, 0.0, 0, &overwrite));
  EXPECT_EQ(IRECT(16, 11, 24, 19), ChangedBounds(mEditor->BackBuffer(), kGrey));
  EXPECT_TRUE(Near(Pixel(16, 11), RasterGetPixel(image.get(), 0, 0), 2));
  EXPECT_TRUE(Near(Pixel(23, 18), RasterGetPixel(image.get(), 7, 7), 2));
}

}  // namespace
