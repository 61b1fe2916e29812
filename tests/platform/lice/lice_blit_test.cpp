/*
 * Tests for LICE_Blit, LICE_ScaledBlit and LICE_RotatedBlit check clipping, overlap, blend modes
 * and sampling. Each source is filled with Marker pixels that encode their own coordinates, so
 * reading back a destination pixel tells which source pixel it shows. Destinations are first
 * painted with kPaper, which keeps untouched pixels apart from copied ones. The blend test runs
 * one table of destination, source, opacity and mode cases through six drawing calls, each aimed
 * at the centre pixel of a 3x3 bitmap. Scaled and rotated blits are also checked against a plain
 * blit at scale one and with no turn.
 */
#include "tests/platform/lice/lice_test_util.h"

#include <climits>
#include <cmath>
#include <functional>

using namespace lice_test;

namespace {

// kPaper's blue of 3 never equals the blue of 99 in any Marker, so a paper pixel can't be mistaken
// for a copied one.
const LICE_pixel kPaper = LICE_RGBA(1, 2, 3, 255);
constexpr double kPi = 3.14159265358979323846;

// Every pixel tells where it came from.
LICE_pixel Marker(int x, int y)
{
  // The offsets keep markers distinct from one another and from paper for small bitmaps; e.g. (2,
  // 3) gives (12, 23, 99, 255).
  return LICE_RGBA(10 + x, 20 + y, 99, 255);
}

void FillMarkers(LICE_IBitmap* bm)
{
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x) LICE_PutPixel(bm, x, y, Marker(x, y));
}

::testing::AssertionResult SameBitmaps(LICE_IBitmap* a, LICE_IBitmap* b)
{
  // Compares sizes first, then stops at the first differing pixel and reports both values through
  // Show.
  if (a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < a->getHeight(); ++y)
    for (int x = 0; x < a->getWidth(); ++x)
      if (LICE_GetPixel(a, x, y) != LICE_GetPixel(b, x, y))
        return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << Show(LICE_GetPixel(a, x, y)) << " vs "
                                             << Show(LICE_GetPixel(b, x, y));
  return ::testing::AssertionSuccess();
}

struct BlitCase
{
  // Destination origin, source origin and size of the copied rectangle, passed to LICE_Blit in
  // this order.
  int dx, dy, sx, sy, w, h;
};

}  // namespace

// Destination pixel (x, y) shows source pixel (x - dx + sx, y - dy + sy) when
// that lies inside the copied rectangle and inside the source, else the paper.
TEST(LiceBlit, ClipsToDestinationAndSourceWithOffsets)
{
  // The cases cover offsets on either side, rectangles larger than both bitmaps, a negative width,
  // rectangles wholly off the destination or the source, and origins and sizes at the ends of int.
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
  LICE_MemBitmap src(5, 4);
  FillMarkers(&src);
  for (const BlitCase& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.dx << " " << c.dy << " " << c.sx << " " << c.sy << " " << c.w << " " << c.h);
    LICE_MemBitmap dest(6, 5);
    Fill(&dest, kPaper);
    LICE_Blit(&dest, &src, c.dx, c.dy, c.sx, c.sy, c.w, c.h, 1.0f, LICE_BLIT_MODE_COPY);
    for (int y = 0; y < 5; ++y)
    {
      for (int x = 0; x < 6; ++x)
      {
        // Offsets are taken in long long because x - dx overflows int when dx is INT_MIN. Example
        // {-1, -1, -1, -1, INT_MAX, INT_MAX}: ox = x + 1 and sx = x, so destination (x, y) shows
        // source (x, y) wherever x < 5 and y < 4, and the last column and row stay paper.
        const long long ox = static_cast<long long>(x) - c.dx, oy = static_cast<long long>(y) - c.dy;
        const long long sx = ox + c.sx, sy = oy + c.sy;
        // For the case {2, 2, 1, 1, -1, 3} the test ox < -1 never holds, so the whole destination
        // is expected to stay paper.
        const bool shown = ox >= 0 && oy >= 0 && ox < c.w && oy < c.h && sx >= 0 && sy >= 0 && sx < 5 && sy < 4;
        const LICE_pixel want = shown ? Marker(static_cast<int>(sx), static_cast<int>(sy)) : kPaper;
        ASSERT_EQ(want, LICE_GetPixel(&dest, x, y)) << "at " << x << "," << y;
      }
    }
  }
}

TEST(LiceBlit, OverlappingBlitWithinOneBitmapReadsTheOriginal)
{
  LICE_MemBitmap bm(5, 1);
  FillMarkers(&bm);
  // Copying four pixels one step right within the same bitmap must read the pixels as they were
  // before the copy. A pixel-by-pixel forward copy would give 0, 0, 0, 0, 0 instead of 0, 0, 1, 2,
  // 3.
  LICE_Blit(&bm, &bm, 1, 0, 0, 0, 4, 1, 1.0f, LICE_BLIT_MODE_COPY);
  const int right[] = {0, 0, 1, 2, 3};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Marker(right[x], 0), LICE_GetPixel(&bm, x, 0)) << x;

  FillMarkers(&bm);
  // With opacity 0.999 a channel may come out one off the marker, so Near is used here. Shifting
  // left leaves the last pixel as it was.
  LICE_Blit(&bm, &bm, 0, 0, 1, 0, 4, 1, 0.999f, LICE_BLIT_MODE_COPY);
  const int left[] = {1, 2, 3, 4, 4};
  for (int x = 0; x < 5; ++x) EXPECT_TRUE(Near(LICE_GetPixel(&bm, x, 0), Channels(Marker(left[x], 0)))) << x;
}

namespace {

// One blend expectation: the destination colour before the call, the source colour, the opacity
// and mode flags passed to the call, and the colour wanted afterwards.
struct BlendCase
{
  const char* name;
  Rgba dest, src;
  float alpha;
  int mode;
  Rgba want;
};

// Worked numbers: "copy half" gives red 100 + (200 - 100) * 0.5 = 150 and blue 100 + (0 - 100) *
// 0.5 = 50. With USE_ALPHA, a source alpha of 128 acts as about half opacity, and opacity 0.5 on
// top of that makes a quarter, 100 + 100 / 4 = 125. ADD clamps 100 + 200 to 255. DODGE lifts 100
// by 255 / (255 - 128) to 200, and "dodge half" moves blue halfway from 100 to 255, giving 177.
const BlendCase kBlendCases[] = {
  {"copy", {100, 100, 100, 255}, {200, 50, 0, 128}, 1.0f, LICE_BLIT_MODE_COPY, {200, 50, 0, 128}},
  {"copy half", {100, 100, 100, 255}, {200, 50, 0, 255}, 0.5f, LICE_BLIT_MODE_COPY, {150, 75, 50, 255}},
  {"copy none", {100, 100, 100, 255}, {200, 50, 0, 255}, 0.0f, LICE_BLIT_MODE_COPY, {100, 100, 100, 255}},
  {"copy transparent source",
   {100, 100, 100, 255},
   {200, 50, 0, 0},
   1.0f,
   LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA,
   {100, 100, 100, 255}},
  {"copy opaque source",
   {100, 100, 100, 255},
   {200, 0, 0, 255},
   1.0f,
   LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA,
   {200, 0, 0, 255}},
  {"copy half-alpha source",
   {100, 100, 100, 255},
   {200, 0, 0, 128},
   1.0f,
   LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA,
   {150, 50, 50, 255}},
  {"copy half-alpha source half opacity",
   {100, 100, 100, 255},
   {200, 0, 0, 128},
   0.5f,
   LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA,
   {125, 75, 75, 255}},
  {"copy onto transparent",
   {0, 0, 0, 0},
   {255, 0, 0, 128},
   1.0f,
   LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA,
   {128, 0, 0, 128}},
  {"add", {100, 100, 100, 255}, {50, 100, 200, 255}, 1.0f, LICE_BLIT_MODE_ADD, {150, 200, 255, 255}},
  {"add half", {100, 100, 100, 255}, {50, 100, 200, 255}, 0.5f, LICE_BLIT_MODE_ADD, {125, 150, 200, 255}},
  {"add half-alpha source",
   {100, 100, 100, 255},
   {50, 100, 200, 128},
   1.0f,
   LICE_BLIT_MODE_ADD | LICE_BLIT_USE_ALPHA,
   {125, 150, 200, 255}},
  {"dodge", {100, 100, 100, 255}, {128, 0, 255, 255}, 1.0f, LICE_BLIT_MODE_DODGE, {200, 100, 255, 255}},
  {"dodge half", {100, 100, 100, 255}, {128, 0, 255, 255}, 0.5f, LICE_BLIT_MODE_DODGE, {150, 100, 177, 255}},
  {"dodge transparent source",
   {100, 100, 100, 255},
   {128, 0, 255, 0},
   1.0f,
   LICE_BLIT_MODE_DODGE | LICE_BLIT_USE_ALPHA,
   {100, 100, 100, 255}},
};

LICE_pixel PixelOf(Rgba c)
{
  return LICE_RGBA(c.r, c.g, c.b, c.a);
}

}  // namespace

// Every call that combines pixels does it the same way.
TEST(LiceBlend, ModesWithOpacityAcrossDrawingCalls)
{
  using Draw = std::function<void(LICE_IBitmap*, LICE_IBitmap*, LICE_pixel, float, int)>;
  // Each lambda draws only at (1, 1). The blits read the 1x1 source bitmap, while fill, pixel and
  // line take the colour directly; the line runs from (1, 1) to itself.
  const std::pair<const char*, Draw> calls[] = {
    {"blit",
     [](LICE_IBitmap* d, LICE_IBitmap* s, LICE_pixel, float a, int m) { LICE_Blit(d, s, 1, 1, 0, 0, 1, 1, a, m); }},
    {"scaled", [](LICE_IBitmap* d, LICE_IBitmap* s, LICE_pixel, float a,
                  int m) { LICE_ScaledBlit(d, s, 1, 1, 1, 1, 0, 0, 1, 1, a, m); }},
    {"rotated", [](LICE_IBitmap* d, LICE_IBitmap* s, LICE_pixel, float a,
                   int m) { LICE_RotatedBlit(d, s, 1, 1, 1, 1, 0, 0, 1, 1, 0.0f, true, a, m); }},
    {"fill",
     [](LICE_IBitmap* d, LICE_IBitmap*, LICE_pixel p, float a, int m) { LICE_FillRect(d, 1, 1, 1, 1, p, a, m); }},
    {"pixel", [](LICE_IBitmap* d, LICE_IBitmap*, LICE_pixel p, float a, int m) { LICE_PutPixel(d, 1, 1, p, a, m); }},
    {"line",
     [](LICE_IBitmap* d, LICE_IBitmap*, LICE_pixel p, float a, int m) { LICE_Line(d, 1, 1, 1, 1, p, a, m, false); }},
  };
  for (const BlendCase& c : kBlendCases)
  {
    for (const auto& call : calls)
    {
      SCOPED_TRACE(::testing::Message() << c.name << " by " << call.first);
      LICE_MemBitmap dest(3, 3), src(1, 1);
      Fill(&dest, PixelOf(c.dest));
      Fill(&src, PixelOf(c.src));
      // The source colour is passed both as bitmap content and as a pixel value, so every call
      // gets the same input whichever one it reads.
      call.second(&dest, &src, PixelOf(c.src), c.alpha, c.mode);
      EXPECT_TRUE(Near(LICE_GetPixel(&dest, 1, 1), c.want));
      // Restoring the target pixel and then counting mismatches shows the call changed nothing
      // else in the 3x3 bitmap.
      LICE_PutPixel(&dest, 1, 1, PixelOf(c.dest));
      EXPECT_EQ(0, CountOther(&dest, PixelOf(c.dest))) << "only the target pixel changes";
    }
  }
}

TEST(LiceScaledBlit, OneToOneEqualsPlainBlitWithAndWithoutFiltering)
{
  LICE_MemBitmap src(5, 4);
  FillMarkers(&src);
  for (int mode : {LICE_BLIT_MODE_COPY, LICE_BLIT_MODE_COPY | LICE_BLIT_FILTER_BILINEAR})
  {
    LICE_MemBitmap plain(6, 5), scaled(6, 5);
    Fill(&plain, kPaper);
    Fill(&scaled, kPaper);
    // Both calls copy the 4x4 block at source (1, 0) to destination (-1, 2) at its own size, so
    // bilinear filtering must also return each source pixel unchanged.
    LICE_Blit(&plain, &src, -1, 2, 1, 0, 4, 4, 1.0f, LICE_BLIT_MODE_COPY);
    LICE_ScaledBlit(&scaled, &src, -1, 2, 4, 4, 1, 0, 4, 4, 1.0f, mode);
    EXPECT_TRUE(SameBitmaps(&plain, &scaled)) << "mode " << mode;
  }
}

TEST(LiceScaledBlit, NearestUpAndDownScaling)
{
  LICE_MemBitmap src(4, 4);
  FillMarkers(&src);
  LICE_MemBitmap up(8, 8);
  // The 2x2 block at the source origin is stretched to 8x8, so each source pixel becomes a 4x4
  // block, hence Marker(x / 4, y / 4).
  LICE_ScaledBlit(&up, &src, 0, 0, 8, 8, 0, 0, 2, 2, 1.0f, LICE_BLIT_MODE_COPY);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(Marker(x / 4, y / 4), LICE_GetPixel(&up, x, y)) << x << "," << y;

  LICE_MemBitmap down(2, 2);
  LICE_ScaledBlit(&down, &src, 0, 0, 2, 2, 0, 0, 4, 4, 1.0f, LICE_BLIT_MODE_COPY);
  // Halving takes the second pixel of each pair: destination (0, 0) shows source (1, 1) and (1, 1)
  // shows (3, 3). This matches sampling at destination pixel centres, 0.5 * 2 = 1 and 1.5 * 2 = 3.
  EXPECT_EQ(Marker(1, 1), LICE_GetPixel(&down, 0, 0));
  EXPECT_EQ(Marker(3, 3), LICE_GetPixel(&down, 1, 1));
}

TEST(LiceScaledBlit, BilinearBlendsNeighboursAndStaysInsideTheSource)
{
  LICE_MemBitmap src(2, 1);
  LICE_PutPixel(&src, 0, 0, LICE_RGBA(0, 0, 0, 255));
  LICE_PutPixel(&src, 1, 0, LICE_RGBA(255, 255, 255, 255));
  LICE_MemBitmap dest(4, 1);
  // The four destination centres map to source x of -0.25, 0.25, 0.75 and 1.25. The inner two
  // blend to about 0.25 * 255 = 64 and 0.75 * 255 = 191. The outer two stay pure black and white
  // rather than mixing with anything past the source's edges.
  LICE_ScaledBlit(&dest, &src, 0, 0, 4, 1, 0, 0, 2, 1, 1.0f, LICE_BLIT_MODE_COPY | LICE_BLIT_FILTER_BILINEAR);
  EXPECT_TRUE(Near(LICE_GetPixel(&dest, 0, 0), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(LICE_GetPixel(&dest, 1, 0), {64, 64, 64, 255}, 2));
  EXPECT_TRUE(Near(LICE_GetPixel(&dest, 2, 0), {191, 191, 191, 255}, 2));
  EXPECT_TRUE(Near(LICE_GetPixel(&dest, 3, 0), {255, 255, 255, 255}));
}

TEST(LiceScaledBlit, ClipsToSourceAndDestination)
{
  LICE_MemBitmap src(2, 2);
  FillMarkers(&src);
  // The source rectangle starts one column left of the bitmap: that column stays paper.
  LICE_MemBitmap dest(3, 2);
  Fill(&dest, kPaper);
  // At scale one, destination (1, 0) shows source (0, 0) and (2, 1) shows (1, 1).
  LICE_ScaledBlit(&dest, &src, 0, 0, 3, 2, -1, 0, 3, 2, 1.0f, LICE_BLIT_MODE_COPY);
  EXPECT_EQ(kPaper, LICE_GetPixel(&dest, 0, 0));
  EXPECT_EQ(Marker(0, 0), LICE_GetPixel(&dest, 1, 0));
  EXPECT_EQ(Marker(1, 1), LICE_GetPixel(&dest, 2, 1));

  // Doubled and starting two pixels left of the destination.
  LICE_MemBitmap left(2, 4);
  // The 2x2 source is doubled to 4x4 and placed at x = -2, so visible columns 0 and 1 are both the
  // doubled source column 1.
  LICE_ScaledBlit(&left, &src, -2, 0, 4, 4, 0, 0, 2, 2, 1.0f, LICE_BLIT_MODE_COPY);
  EXPECT_EQ(Marker(1, 0), LICE_GetPixel(&left, 0, 0));
  EXPECT_EQ(Marker(1, 1), LICE_GetPixel(&left, 1, 3));

  LICE_ScaledBlit(&left, &src, 0, 0, 0, 4, 0, 0, 2, 2, 1.0f, LICE_BLIT_MODE_COPY);  // empty: no-op
  // A NaN source width has no expected result; the call only has to return.
  LICE_ScaledBlit(&left, &src, 0, 0, 2, 2, 0, 0, NAN, 2, 1.0f, LICE_BLIT_MODE_COPY);
}

TEST(LiceRotatedBlit, NoTurnEqualsBlit)
{
  LICE_MemBitmap src(5, 4);
  FillMarkers(&src);
  for (int mode : {LICE_BLIT_MODE_COPY, LICE_BLIT_MODE_COPY | LICE_BLIT_FILTER_BILINEAR})
  {
    LICE_MemBitmap plain(6, 5), turned(6, 5);
    Fill(&plain, kPaper);
    Fill(&turned, kPaper);
    LICE_Blit(&plain, &src, 2, -1, 0, 0, 5, 4, 1.0f, LICE_BLIT_MODE_COPY);
    // With no turn and clipping on, rotating the whole source to (2, -1) must equal the plain
    // blit, in both nearest and bilinear mode.
    LICE_RotatedBlit(&turned, &src, 2, -1, 5, 4, 0, 0, 5, 4, 0.0f, true, 1.0f, mode);
    EXPECT_TRUE(SameBitmaps(&plain, &turned)) << "mode " << mode;
  }
}

TEST(LiceRotatedBlit, QuarterTurnIsClockwise)
{
  LICE_MemBitmap src(3, 3);
  FillMarkers(&src);
  LICE_MemBitmap dest(3, 3);
  // A turn of pi / 2 about the centre of the 3x3 source puts source (x, y) at destination (2 - y,
  // x). So (0, 0) goes to (2, 0) and (0, 2) goes to (0, 0).
  LICE_RotatedBlit(&dest, &src, 0, 0, 3, 3, 0, 0, 3, 3, static_cast<float>(kPi / 2), true, 1.0f, LICE_BLIT_MODE_COPY);
  // The top-left corner moves to the top-right.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Marker(x, y), LICE_GetPixel(&dest, 2 - y, x)) << x << "," << y;
}

TEST(LiceRotatedBlit, CentreOffsetMovesTheTurn)
{
  LICE_MemBitmap src(3, 3);
  FillMarkers(&src);
  LICE_MemBitmap dest(3, 3);
  Fill(&dest, kPaper);
  // Half a turn about a centre half a pixel low: rows land one lower, the top row comes from outside.
  LICE_RotatedBlit(&dest, &src, 0, 0, 3, 3, 0, 0, 3, 3, static_cast<float>(kPi), true, 1.0f, LICE_BLIT_MODE_COPY, 0.0f,
                   0.5f);
  for (int x = 0; x < 3; ++x)
  {
    EXPECT_EQ(kPaper, LICE_GetPixel(&dest, x, 0));
    // Half a turn takes column x from column 2 - x. Destination row 1 shows source row 2 and row 2
    // shows row 1, while row 0 would need source row 3, which lies past the bitmap.
    EXPECT_EQ(Marker(2 - x, 2), LICE_GetPixel(&dest, x, 1));
    EXPECT_EQ(Marker(2 - x, 1), LICE_GetPixel(&dest, x, 2));
  }
}

TEST(LiceRotatedBlit, ClipToSourceRectangleDecidesWhatFillsTheCorners)
{
  LICE_MemBitmap src(7, 7);
  FillMarkers(&src);
  const float eighth = static_cast<float>(kPi / 4);
  LICE_MemBitmap clipped(5, 5), open(5, 5);
  Fill(&clipped, kPaper);
  Fill(&open, kPaper);
  // Both calls turn the 5x5 block at (1, 1) by an eighth of a turn. With the clip flag set, the
  // destination corners map outside that block and stay paper. Without it, they take pixels from
  // the 7x7 source around the block.
  LICE_RotatedBlit(&clipped, &src, 0, 0, 5, 5, 1, 1, 5, 5, eighth, true, 1.0f, LICE_BLIT_MODE_COPY);
  LICE_RotatedBlit(&open, &src, 0, 0, 5, 5, 1, 1, 5, 5, eighth, false, 1.0f, LICE_BLIT_MODE_COPY);
  const int corners[][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
  for (const auto& c : corners)
  {
    EXPECT_EQ(kPaper, LICE_GetPixel(&clipped, c[0], c[1])) << c[0] << "," << c[1];
    EXPECT_NE(kPaper, LICE_GetPixel(&open, c[0], c[1])) << c[0] << "," << c[1];
  }
  // The turn leaves the centre in place, so destination (2, 2) shows source (1 + 2, 1 + 2).
  EXPECT_EQ(Marker(3, 3), LICE_GetPixel(&clipped, 2, 2));
}
