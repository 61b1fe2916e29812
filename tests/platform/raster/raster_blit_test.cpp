/*
 * Tests for RasterBlit, RasterScaledBlit and RasterRotatedBlit check clipping, overlap, blend
 * modes and sampling. Each source is filled with Marker pixels that encode their own coordinates,
 * so a destination pixel shows which source pixel reached it. Destinations start as kPaper, which
 * tells untouched pixels apart from copied ones. One table of blend cases runs through six drawing
 * calls, each aimed at the centre of a 3x3 bitmap. Scaled and rotated blits are compared with a
 * plain blit at scale one and with no turn.
 */
#include "tests/platform/raster/raster_test_util.h"

#include <climits>
#include <cmath>
#include <functional>

using namespace raster_test;

namespace {

// The blue of 3 differs from the blue of 99 in every Marker, so paper can never pass for a copied
// pixel.
const RasterPixel kPaper = RASTER_RGBA(1, 2, 3, 255);
constexpr double kPi = 3.14159265358979323846;

// Every pixel tells where it came from.
RasterPixel Marker(int x, int y)
{
  // The offsets give each position in a small bitmap its own colour; e.g. (4, 1) gives (14, 21,
  // 99, 255).
  return RASTER_RGBA(10 + x, 20 + y, 99, 255);
}

void FillMarkers(RasterIBitmap* bm)
{
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x) RasterPutPixel(bm, x, y, Marker(x, y));
}

::testing::AssertionResult SameBitmaps(RasterIBitmap* a, RasterIBitmap* b)
{
  // Sizes are compared first. The pixel loop then stops at the first mismatch and prints both
  // values through Show.
  if (a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < a->getHeight(); ++y)
    for (int x = 0; x < a->getWidth(); ++x)
      if (RasterGetPixel(a, x, y) != RasterGetPixel(b, x, y))
        return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << Show(RasterGetPixel(a, x, y))
                                             << " vs " << Show(RasterGetPixel(b, x, y));
  return ::testing::AssertionSuccess();
}

struct BlitCase
{
  // Destination origin, source origin and size of the copied rectangle, in the order RasterBlit
  // takes them.
  int dx, dy, sx, sy, w, h;
};

}  // namespace

// Destination pixel (x, y) shows source pixel (x - dx + sx, y - dy + sy) when
// that lies inside the copied rectangle and inside the source, else the paper.
TEST(RasterBlit, ClipsToDestinationAndSourceWithOffsets)
{
  // The cases cover offsets on either side, oversize rectangles, a negative width, rectangles
  // lying wholly off the destination or the source, and origins and sizes at the ends of int.
  const BlitCase cases[] = {
    {1, 1, 0, 0, 5, 4},
    {-2, -1, 0, 0, 5, 4},
    {3, 2, 0, 0, 5, 4},
    {0, 0, -2, -1, 5, 4},
    {0, 0, 3, 2, 5, 4},
    {-3, 4, 1, 1, 100, 100},
    {2, 1, 1, 2, 2, 2},
    {2, 2, 1, 1, -1, 3},
    {10, 0, 0, 0, 5, 4},
    {0, 0, 5, 0, 5, 4},
    {0, 6, 0, 0, 5, 4},
    {INT_MIN, INT_MIN, 0, 0, INT_MAX, INT_MAX},
    {INT_MAX, 0, 0, 0, 5, 4},
    {0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {-1, -1, -1, -1, INT_MAX, INT_MAX},
  };
  RasterMemBitmap src(5, 4);
  FillMarkers(&src);
  for (const BlitCase& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.dx << " " << c.dy << " " << c.sx << " " << c.sy << " " << c.w << " " << c.h);
    RasterMemBitmap dest(6, 5);
    Fill(&dest, kPaper);
    RasterBlit(&dest, &src, c.dx, c.dy, c.sx, c.sy, c.w, c.h, 1.0f, RASTER_BLIT_MODE_COPY);
    for (int y = 0; y < 5; ++y)
    {
      for (int x = 0; x < 6; ++x)
      {
        // The arithmetic is in long long because x - dx overflows int for dx = INT_MIN. For {1, 1,
        // 0, 0, 5, 4}, destination (1, 1) shows source (0, 0), while row 0 and column 0 stay
        // paper.
        const long long ox = static_cast<long long>(x) - c.dx, oy = static_cast<long long>(y) - c.dy;
        const long long sx = ox + c.sx, sy = oy + c.sy;
        // A pixel shows the source only when it is inside both the copied rectangle and the 5x4
        // source. With width -1 the first test never holds, so everything stays paper.
        const bool shown = ox >= 0 && oy >= 0 && ox < c.w && oy < c.h && sx >= 0 && sy >= 0 && sx < 5 && sy < 4;
        const RasterPixel want = shown ? Marker(static_cast<int>(sx), static_cast<int>(sy)) : kPaper;
        ASSERT_EQ(want, RasterGetPixel(&dest, x, y)) << "at " << x << "," << y;
      }
    }
  }
}

TEST(RasterBlit, OverlappingBlitWithinOneBitmapReadsTheOriginal)
{
  RasterMemBitmap bm(5, 1);
  FillMarkers(&bm);
  // Copying four pixels one step right within one bitmap must read the original pixels. A forward
  // pixel-by-pixel copy would spread pixel 0 across the whole row instead of giving 0, 0, 1, 2, 3.
  RasterBlit(&bm, &bm, 1, 0, 0, 0, 4, 1, 1.0f, RASTER_BLIT_MODE_COPY);
  const int right[] = {0, 0, 1, 2, 3};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Marker(right[x], 0), RasterGetPixel(&bm, x, 0)) << x;

  FillMarkers(&bm);
  // Opacity 0.999 may leave a channel one off the marker, hence Near. Shifting left keeps the last
  // pixel as it was.
  RasterBlit(&bm, &bm, 0, 0, 1, 0, 4, 1, 0.999f, RASTER_BLIT_MODE_COPY);
  const int left[] = {1, 2, 3, 4, 4};
  for (int x = 0; x < 5; ++x) EXPECT_TRUE(Near(RasterGetPixel(&bm, x, 0), Channels(Marker(left[x], 0)))) << x;
}

namespace {

// One blend expectation: the destination before the call, the source colour, the opacity and mode
// passed, and the destination colour wanted afterwards.
struct BlendCase
{
  const char* name;
  Rgba dest, src;
  float alpha;
  int mode;
  Rgba want;
};

const BlendCase kBlendCases[] = {
  {"copy", {100, 100, 100, 255}, {200, 50, 0, 128}, 1.0f, RASTER_BLIT_MODE_COPY, {200, 50, 0, 128}},
  {"copy half", {100, 100, 100, 255}, {200, 50, 0, 255}, 0.5f, RASTER_BLIT_MODE_COPY, {150, 75, 50, 255}},
  {"copy none", {100, 100, 100, 255}, {200, 50, 0, 255}, 0.0f, RASTER_BLIT_MODE_COPY, {100, 100, 100, 255}},
  {"copy transparent source",
   {100, 100, 100, 255},
   {200, 50, 0, 0},
   1.0f,
   RASTER_BLIT_MODE_COPY | RASTER_BLIT_USE_ALPHA,
   {100, 100, 100, 255}},
  {"copy opaque source",
   {100, 100, 100, 255},
   {200, 0, 0, 255},
   1.0f,
   RASTER_BLIT_MODE_COPY | RASTER_BLIT_USE_ALPHA,
   {200, 0, 0, 255}},
  {"copy half-alpha source",
   {100, 100, 100, 255},
   {200, 0, 0, 128},
   1.0f,
   RASTER_BLIT_MODE_COPY | RASTER_BLIT_USE_ALPHA,
   {150, 50, 50, 255}},
  {"copy half-alpha source half opacity",
   {100, 100, 100, 255},
   {200, 0, 0, 128},
   0.5f,
   RASTER_BLIT_MODE_COPY | RASTER_BLIT_USE_ALPHA,
   {125, 75, 75, 255}},
  {"copy onto transparent",
   {0, 0, 0, 0},
   {255, 0, 0, 128},
   1.0f,
   RASTER_BLIT_MODE_COPY | RASTER_BLIT_USE_ALPHA,
   {128, 0, 0, 128}},
  {"add", {100, 100, 100, 255}, {50, 100, 200, 255}, 1.0f, RASTER_BLIT_MODE_ADD, {150, 200, 255, 255}},
  {"add half", {100, 100, 100, 255}, {50, 100, 200, 255}, 0.5f, RASTER_BLIT_MODE_ADD, {125, 150, 200, 255}},
  {"add half-alpha source",
   {100, 100, 100, 255},
   {50, 100, 200, 128},
   1.0f,
   RASTER_BLIT_MODE_ADD | RASTER_BLIT_USE_ALPHA,
   {125, 150, 200, 255}},
  {"dodge", {100, 100, 100, 255}, {128, 0, 255, 255}, 1.0f, RASTER_BLIT_MODE_DODGE, {200, 100, 255, 255}},
  {"dodge half", {100, 100, 100, 255}, {128, 0, 255, 255}, 0.5f, RASTER_BLIT_MODE_DODGE, {150, 100, 177, 255}},
  {"dodge transparent source",
   {100, 100, 100, 255},
   {128, 0, 255, 0},
   1.0f,
   RASTER_BLIT_MODE_DODGE | RASTER_BLIT_USE_ALPHA,
   {100, 100, 100, 255}},
};

RasterPixel PixelOf(Rgba c)
{
  return RASTER_RGBA(c.r, c.g, c.b, c.a);
}

}  // namespace

// Every call that combines pixels does it the same way.
TEST(RasterBlend, ModesWithOpacityAcrossDrawingCalls)
{
  using Draw = std::function<void(RasterIBitmap*, RasterIBitmap*, RasterPixel, float, int)>;
  // Each lambda touches only (1, 1). The three blits read the 1x1 source bitmap, while fill, pixel
  // and line use the colour argument; the line starts and ends at the same point.
  const std::pair<const char*, Draw> calls[] = {
    {"blit",
     [](RasterIBitmap* d, RasterIBitmap* s, RasterPixel, float a, int m) { RasterBlit(d, s, 1, 1, 0, 0, 1, 1, a, m); }},
    {"scaled", [](RasterIBitmap* d, RasterIBitmap* s, RasterPixel, float a,
                  int m) { RasterScaledBlit(d, s, 1, 1, 1, 1, 0, 0, 1, 1, a, m); }},
    {"rotated", [](RasterIBitmap* d, RasterIBitmap* s, RasterPixel, float a,
                   int m) { RasterRotatedBlit(d, s, 1, 1, 1, 1, 0, 0, 1, 1, 0.0f, true, a, m); }},
    {"fill",
     [](RasterIBitmap* d, RasterIBitmap*, RasterPixel p, float a, int m) { RasterFillRect(d, 1, 1, 1, 1, p, a, m); }},
    {"pixel",
     [](RasterIBitmap* d, RasterIBitmap*, RasterPixel p, float a, int m) { RasterPutPixel(d, 1, 1, p, a, m); }},
    {"line", [](RasterIBitmap* d, RasterIBitmap*, RasterPixel p, float a,
                int m) { RasterLine(d, 1, 1, 1, 1, p, a, m, false); }},
  };
  for (const BlendCase& c : kBlendCases)
  {
    for (const auto& call : calls)
    {
      SCOPED_TRACE(::testing::Message() << c.name << " by " << call.first);
      RasterMemBitmap dest(3, 3), src(1, 1);
      Fill(&dest, PixelOf(c.dest));
      Fill(&src, PixelOf(c.src));
      // The source colour reaches each call both as bitmap content and as a pixel value, so every
      // call sees the same input.
      call.second(&dest, &src, PixelOf(c.src), c.alpha, c.mode);
      EXPECT_TRUE(Near(RasterGetPixel(&dest, 1, 1), c.want));
      // The target pixel is put back and mismatches are counted, which shows the call wrote
      // nowhere else.
      RasterPutPixel(&dest, 1, 1, PixelOf(c.dest));
      EXPECT_EQ(0, CountOther(&dest, PixelOf(c.dest))) << "only the target pixel changes";
    }
  }
}

TEST(RasterScaledBlit, OneToOneEqualsPlainBlitWithAndWithoutFiltering)
{
  RasterMemBitmap src(5, 4);
  FillMarkers(&src);
  for (int mode : {RASTER_BLIT_MODE_COPY, RASTER_BLIT_MODE_COPY | RASTER_BLIT_FILTER_BILINEAR})
  {
    RasterMemBitmap plain(6, 5), scaled(6, 5);
    Fill(&plain, kPaper);
    Fill(&scaled, kPaper);
    // Both calls move the 4x4 block at source (1, 0) to destination (-1, 2) without changing its
    // size, so filtering must leave every pixel exact.
    RasterBlit(&plain, &src, -1, 2, 1, 0, 4, 4, 1.0f, RASTER_BLIT_MODE_COPY);
    RasterScaledBlit(&scaled, &src, -1, 2, 4, 4, 1, 0, 4, 4, 1.0f, mode);
    EXPECT_TRUE(SameBitmaps(&plain, &scaled)) << "mode " << mode;
  }
}

TEST(RasterScaledBlit, NearestUpAndDownScaling)
{
  RasterMemBitmap src(4, 4);
  FillMarkers(&src);
  RasterMemBitmap up(8, 8);
  // The 2x2 block at the origin is stretched to 8x8, so each source pixel fills a 4x4 block, hence
  // Marker(x / 4, y / 4).
  RasterScaledBlit(&up, &src, 0, 0, 8, 8, 0, 0, 2, 2, 1.0f, RASTER_BLIT_MODE_COPY);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(Marker(x / 4, y / 4), RasterGetPixel(&up, x, y)) << x << "," << y;

  RasterMemBitmap down(2, 2);
  RasterScaledBlit(&down, &src, 0, 0, 2, 2, 0, 0, 4, 4, 1.0f, RASTER_BLIT_MODE_COPY);
  // Downscaling 4x4 to 2x2 takes source pixels 1 and 3 on each axis. This fits sampling at
  // destination pixel centres: 0.5 * 2 = 1 and 1.5 * 2 = 3.
  EXPECT_EQ(Marker(1, 1), RasterGetPixel(&down, 0, 0));
  EXPECT_EQ(Marker(3, 3), RasterGetPixel(&down, 1, 1));
}

TEST(RasterScaledBlit, BilinearBlendsNeighboursAndStaysInsideTheSource)
{
  RasterMemBitmap src(2, 1);
  RasterPutPixel(&src, 0, 0, RASTER_RGBA(0, 0, 0, 255));
  RasterPutPixel(&src, 1, 0, RASTER_RGBA(255, 255, 255, 255));
  RasterMemBitmap dest(4, 1);
  // The destination centres map to source x of -0.25, 0.25, 0.75 and 1.25. The middle two blend to
  // about 64 and 191, and the end two stay pure black and white because nothing past the source's
  // edge is mixed in.
  RasterScaledBlit(&dest, &src, 0, 0, 4, 1, 0, 0, 2, 1, 1.0f, RASTER_BLIT_MODE_COPY | RASTER_BLIT_FILTER_BILINEAR);
  EXPECT_TRUE(Near(RasterGetPixel(&dest, 0, 0), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(RasterGetPixel(&dest, 1, 0), {64, 64, 64, 255}, 2));
  EXPECT_TRUE(Near(RasterGetPixel(&dest, 2, 0), {191, 191, 191, 255}, 2));
  EXPECT_TRUE(Near(RasterGetPixel(&dest, 3, 0), {255, 255, 255, 255}));
}

TEST(RasterScaledBlit, ClipsToSourceAndDestination)
{
  RasterMemBitmap src(2, 2);
  FillMarkers(&src);
  // The source rectangle starts one column left of the bitmap: that column stays paper.
  RasterMemBitmap dest(3, 2);
  Fill(&dest, kPaper);
  // At scale one, destination column 1 takes source column 0 and column 2 takes column 1.
  RasterScaledBlit(&dest, &src, 0, 0, 3, 2, -1, 0, 3, 2, 1.0f, RASTER_BLIT_MODE_COPY);
  EXPECT_EQ(kPaper, RasterGetPixel(&dest, 0, 0));
  EXPECT_EQ(Marker(0, 0), RasterGetPixel(&dest, 1, 0));
  EXPECT_EQ(Marker(1, 1), RasterGetPixel(&dest, 2, 1));

  // Doubled and starting two pixels left of the destination.
  RasterMemBitmap left(2, 4);
  // The 2x2 source is doubled to 4x4 starting at x = -2, so visible columns 0 and 1 both come from
  // source column 1.
  RasterScaledBlit(&left, &src, -2, 0, 4, 4, 0, 0, 2, 2, 1.0f, RASTER_BLIT_MODE_COPY);
  EXPECT_EQ(Marker(1, 0), RasterGetPixel(&left, 0, 0));
  EXPECT_EQ(Marker(1, 1), RasterGetPixel(&left, 1, 3));

  RasterScaledBlit(&left, &src, 0, 0, 0, 4, 0, 0, 2, 2, 1.0f, RASTER_BLIT_MODE_COPY);  // empty: no-op
  // No result is checked for a NaN source width; the call only has to return.
  RasterScaledBlit(&left, &src, 0, 0, 2, 2, 0, 0, NAN, 2, 1.0f, RASTER_BLIT_MODE_COPY);
}

TEST(RasterRotatedBlit, NoTurnEqualsBlit)
{
  RasterMemBitmap src(5, 4);
  FillMarkers(&src);
  for (int mode : {RASTER_BLIT_MODE_COPY, RASTER_BLIT_MODE_COPY | RASTER_BLIT_FILTER_BILINEAR})
  {
    RasterMemBitmap plain(6, 5), turned(6, 5);
    Fill(&plain, kPaper);
    Fill(&turned, kPaper);
    RasterBlit(&plain, &src, 2, -1, 0, 0, 5, 4, 1.0f, RASTER_BLIT_MODE_COPY);
    // With angle 0 and clipping on, the rotated blit of the whole source to (2, -1) must match the
    // plain blit, both with and without bilinear filtering.
    RasterRotatedBlit(&turned, &src, 2, -1, 5, 4, 0, 0, 5, 4, 0.0f, true, 1.0f, mode);
    EXPECT_TRUE(SameBitmaps(&plain, &turned)) << "mode " << mode;
  }
}

TEST(RasterRotatedBlit, QuarterTurnIsClockwise)
{
  RasterMemBitmap src(3, 3);
  FillMarkers(&src);
  RasterMemBitmap dest(3, 3);
  // A turn of pi / 2 about the 3x3 centre sends source (x, y) to destination (2 - y, x); for
  // example, source (1, 0) lands at (2, 1).
  RasterRotatedBlit(&dest, &src, 0, 0, 3, 3, 0, 0, 3, 3, static_cast<float>(kPi / 2), true, 1.0f,
                    RASTER_BLIT_MODE_COPY);
  // The top-left corner moves to the top-right.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Marker(x, y), RasterGetPixel(&dest, 2 - y, x)) << x << "," << y;
}

TEST(RasterRotatedBlit, CentreOffsetMovesTheTurn)
{
  RasterMemBitmap src(3, 3);
  FillMarkers(&src);
  RasterMemBitmap dest(3, 3);
  Fill(&dest, kPaper);
  // Half a turn about a centre half a pixel low: rows land one lower, the top row comes from outside.
  RasterRotatedBlit(&dest, &src, 0, 0, 3, 3, 0, 0, 3, 3, static_cast<float>(kPi), true, 1.0f, RASTER_BLIT_MODE_COPY,
                    0.0f, 0.5f);
  for (int x = 0; x < 3; ++x)
  {
    EXPECT_EQ(kPaper, RasterGetPixel(&dest, x, 0));
    // After half a turn, destination column x comes from column 2 - x. Rows 1 and 2 come from
    // source rows 2 and 1, and row 0 would need source row 3, which is outside the bitmap.
    EXPECT_EQ(Marker(2 - x, 2), RasterGetPixel(&dest, x, 1));
    EXPECT_EQ(Marker(2 - x, 1), RasterGetPixel(&dest, x, 2));
  }
}

TEST(RasterRotatedBlit, ClipToSourceRectangleDecidesWhatFillsTheCorners)
{
  RasterMemBitmap src(7, 7);
  FillMarkers(&src);
  const float eighth = static_cast<float>(kPi / 4);
  RasterMemBitmap clipped(5, 5), open(5, 5);
  Fill(&clipped, kPaper);
  Fill(&open, kPaper);
  // Both calls turn the 5x5 block at (1, 1) by pi / 4. With the clip flag, the corners map outside
  // that block and stay paper. Without it, they are filled from the surrounding part of the 7x7
  // source.
  RasterRotatedBlit(&clipped, &src, 0, 0, 5, 5, 1, 1, 5, 5, eighth, true, 1.0f, RASTER_BLIT_MODE_COPY);
  RasterRotatedBlit(&open, &src, 0, 0, 5, 5, 1, 1, 5, 5, eighth, false, 1.0f, RASTER_BLIT_MODE_COPY);
  const int corners[][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
  for (const auto& c : corners)
  {
    EXPECT_EQ(kPaper, RasterGetPixel(&clipped, c[0], c[1])) << c[0] << "," << c[1];
    EXPECT_NE(kPaper, RasterGetPixel(&open, c[0], c[1])) << c[0] << "," << c[1];
  }
  // The centre of the block is unmoved by the turn, so destination (2, 2) shows source (3, 3).
  EXPECT_EQ(Marker(3, 3), RasterGetPixel(&clipped, 2, 2));
}
