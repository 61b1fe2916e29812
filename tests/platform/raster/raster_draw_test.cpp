/*
 * Tests the raster drawing calls on small in-memory bitmaps: filled rectangles, plain and
 * antialiased lines, circles, arcs, discs, rounded rectangles, triangles and convex polygons. Each
 * test paints a bitmap black, draws on it, and reads it back through Inked, which collects the
 * pixels that differ from the paper, or through MaxRed. Drawing kDose in additive mode does most
 * of the checking: one hit reads red 100, so a MaxRed of exactly 100 shows every touched pixel was
 * written once. The last test draws each shape whole in a 60x60 bitmap and cut by the edges of a
 * 10x10 one, then compares the matching windows pixel by pixel.
 */
#include "tests/platform/raster/raster_test_util.h"

#include <climits>
#include <functional>
#include <set>
#include <utility>

using namespace raster_test;

namespace {

constexpr double kPi = 3.14159265358979323846;
const RasterPixel kBlack = RASTER_RGBA(0, 0, 0, 255);
const RasterPixel kWhite = RASTER_RGBA(255, 255, 255, 255);
// Added once, a pixel reads red 100; a pixel drawn twice would read 200.
const RasterPixel kDose = RASTER_RGBA(100, 0, 0, 0);

using Points = std::set<std::pair<int, int>>;

// Compares whole pixels, so a change in alpha alone also counts as ink; passing 0 as paper
// compares against a pixel value of 0 for bitmaps that were never filled.
Points Inked(RasterIBitmap* bm, RasterPixel paper = kBlack)
{
  Points p;
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x)
      if (RasterGetPixel(bm, x, y) != paper) p.insert({x, y});
  return p;
}

// Used with kDose in additive mode, a result of 100 means no pixel was hit twice, and 200 would
// mean one was.
int MaxRed(RasterIBitmap* bm)
{
  int m = 0;
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x) m = std::max(m, static_cast<int>(RASTER_GETR(RasterGetPixel(bm, x, y))));
  return m;
}

// Draws a white, non-antialiased, copy-mode line on a black w x h bitmap (5x5 by default) and
// returns the lit coordinates, so expectations can be written out as point sets.
Points PlainLine(int x1, int y1, int x2, int y2, int w = 5, int h = 5)
{
  RasterMemBitmap bm(w, h);
  Fill(&bm, kBlack);
  RasterLine(&bm, x1, y1, x2, y2, kWhite, 1.0f, RASTER_BLIT_MODE_COPY, false);
  return Inked(&bm);
}

}  // namespace

TEST(RasterFillRect, ClipsToTheBitmap)
{
  RasterMemBitmap bm(5, 5);
  Fill(&bm, kBlack);
  // The rectangle spans -2..1 on both axes, so only the 2x2 block at the origin is visible.
  RasterFillRect(&bm, -2, -2, 4, 4, kWhite);
  EXPECT_EQ((Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}}), Inked(&bm));
  // Origin INT_MIN plus width INT_MAX ends at -1, so this rectangle lies wholly above and to the
  // left; the next starts just past the right edge and the one after has zero width, so the count
  // stays at 4.
  RasterFillRect(&bm, INT_MIN, INT_MIN, INT_MAX, INT_MAX, RASTER_RGBA(9, 9, 9, 9));
  RasterFillRect(&bm, 5, 0, 3, 3, RASTER_RGBA(9, 9, 9, 9));
  RasterFillRect(&bm, 0, 0, 0, 5, RASTER_RGBA(9, 9, 9, 9));
  EXPECT_EQ(4u, Inked(&bm).size());
  // A width of INT_MAX from 0 must clip to the bitmap and cover all 5x5 pixels.
  RasterFillRect(&bm, 0, 0, INT_MAX, INT_MAX, kWhite);
  EXPECT_EQ(25u, Inked(&bm).size());
}

TEST(RasterLine, PlainLinesHitTheExpectedPixels)
{
  EXPECT_EQ((Points{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), PlainLine(0, 2, 4, 2));
  EXPECT_EQ((Points{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}), PlainLine(1, 4, 1, 0));
  EXPECT_EQ((Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), PlainLine(0, 0, 4, 4));
  // A zero-length line still lights its single point.
  EXPECT_EQ((Points{{3, 3}}), PlainLine(3, 3, 3, 3));
  // Clipped, far away, and at the limits of int: the visible part only, promptly.
  EXPECT_EQ((Points{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), PlainLine(-5, 2, 10, 2));
  // At x = 0 the line's y is -1 + 4 * 1e9 / 2e9 = 1, and it changes by only 4 over 2e9 columns, so
  // every visible pixel lands on row 1.
  EXPECT_EQ((Points{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}), PlainLine(-1000000000, -1, 1000000000, 3));
  // Both ends are offset from the origin by the same amount on each axis, so y equals x along the
  // whole line and it crosses the bitmap's diagonal.
  EXPECT_EQ((Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), PlainLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_EQ(Points{}, PlainLine(-10, -10, -1, -5));
  // The slope is about one half, so at x = 0 the line is near y = 1e9, far below the bitmap.
  EXPECT_EQ(Points{}, PlainLine(INT_MIN, 0, INT_MAX, INT_MAX));
}

TEST(RasterLine, ObliquePlainLineIsOnePixelPerStepWhicheverWayDrawn)
{
  // dx = 9 exceeds dy = 4, so the line must take one pixel per column, 10 in all, with both
  // endpoints lit whichever end it starts from.
  const Points forward = PlainLine(0, 1, 9, 5, 12, 8);
  EXPECT_EQ(forward, PlainLine(9, 5, 0, 1, 12, 8));
  EXPECT_EQ(10u, forward.size());
  EXPECT_TRUE(forward.count({0, 1}) && forward.count({9, 5}));
  std::set<int> columns;
  for (const auto& p : forward) columns.insert(p.first);
  EXPECT_EQ(10u, columns.size());
}

TEST(RasterLine, AntialiasedLinesShareCoverageAcrossTwoPixels)
{
  RasterMemBitmap straight(6, 6);
  Fill(&straight, kBlack);
  RasterLine(&straight, 0, 1, 5, 1, kWhite);
  RasterLine(&straight, 3, 0, 3, 5, kWhite);
  RasterLine(&straight, 0, 0, 5, 5, kWhite);
  // Horizontal, vertical and 45-degree lines pass through pixel centres, so even when smoothed
  // each lit pixel must be full white.
  for (const auto& p : Inked(&straight)) EXPECT_EQ(kWhite, RasterGetPixel(&straight, p.first, p.second)) << "crisp";

  RasterMemBitmap slope(7, 4);
  Fill(&slope, kBlack);
  // With slope 1/3, column 1 has the line at y = 1/3, so about two thirds of the coverage belongs
  // to row 0 and one third to row 1.
  RasterLine(&slope, 0, 0, 6, 2, kWhite);
  int partial = 0;
  for (int x = 0; x < 7; ++x)
  {
    int sum = 0;
    for (int y = 0; y < 4; ++y)
    {
      const int v = static_cast<int>(RASTER_GETR(RasterGetPixel(&slope, x, y)));
      sum += v;
      partial += v > 0 && v < 255;
    }
    // Coverage split between rows must still add up to one full pixel per column, within 2 for
    // rounding.
    EXPECT_NEAR(255, sum, 2) << "column " << x;
  }
  EXPECT_GT(partial, 0);
  // Both endpoints sit exactly on pixel centres, so they get the full colour.
  EXPECT_EQ(kWhite, RasterGetPixel(&slope, 0, 0));
  EXPECT_EQ(kWhite, RasterGetPixel(&slope, 6, 2));
}

TEST(RasterCircle, PlainOutlineIsSymmetricAndDrawsEachPixelOnce)
{
  RasterMemBitmap bm(11, 11);
  Fill(&bm, kBlack);
  // A radius of 4 around (5,5) in an 11x11 bitmap; the additive dose exposes any pixel plotted
  // twice where the octants meet.
  RasterCircle(&bm, 5, 5, 4, kDose, 1.0f, RASTER_BLIT_MODE_ADD, false);
  EXPECT_EQ(100, MaxRed(&bm));
  const Points ring = Inked(&bm);
  for (const auto& p : ring)
  {
    // Each pixel must have its mirror across x = 5, across y = 5, and across the main diagonal.
    EXPECT_TRUE(ring.count({10 - p.first, p.second}) && ring.count({p.first, 10 - p.second}) &&
                ring.count({p.second, p.first}))
      << p.first << "," << p.second;
  }
  // The four extreme points of the radius must be lit, and the centre must stay empty.
  EXPECT_TRUE(ring.count({9, 5}) && ring.count({1, 5}) && ring.count({5, 1}) && ring.count({5, 9}));
  EXPECT_FALSE(ring.count({5, 5}));

  RasterMemBitmap smooth(11, 11);
  Fill(&smooth, kBlack);
  RasterCircle(&smooth, 5, 5, 4, kDose, 1.0f, RASTER_BLIT_MODE_ADD, true);
  EXPECT_EQ(100, MaxRed(&smooth));
  EXPECT_EQ(kBlack, RasterGetPixel(&smooth, 5, 5));
}

TEST(RasterArc, KeepsToItsAngles)
{
  for (bool aa : {false, true})
  {
    RasterMemBitmap bm(11, 11);
    Fill(&bm, kBlack);
    // From straight up, clockwise to the right.
    RasterArc(&bm, 5, 5, 4, 0.0f, static_cast<float>(kPi / 2), kDose, 1.0f, RASTER_BLIT_MODE_ADD, aa);
    const Points arc = Inked(&bm);
    EXPECT_FALSE(arc.empty());
    EXPECT_LE(MaxRed(&bm), 100);
    for (const auto& p : arc) EXPECT_TRUE(p.first >= 5 && p.second <= 5) << p.first << "," << p.second << " aa " << aa;
    EXPECT_EQ(100u, RASTER_GETR(RasterGetPixel(&bm, 5, 1)));
    EXPECT_EQ(100u, RASTER_GETR(RasterGetPixel(&bm, 9, 5)));
  }
  RasterMemBitmap full(11, 11), circle(11, 11);
  // The span from -1 to 2 pi exceeds a full turn and must give exactly the pixels of RasterCircle;
  // neither bitmap is filled, hence paper 0.
  RasterArc(&full, 5, 5, 4, -1.0f, static_cast<float>(2 * kPi), kWhite, 1.0f, RASTER_BLIT_MODE_COPY, false);
  RasterCircle(&circle, 5, 5, 4, kWhite, 1.0f, RASTER_BLIT_MODE_COPY, false);
  EXPECT_EQ(Inked(&circle, 0), Inked(&full, 0));
}

TEST(RasterFillCircle, CoversTheDisc)
{
  RasterMemBitmap bm(11, 11);
  Fill(&bm, kBlack);
  RasterFillCircle(&bm, 5, 5, 2, kWhite, 1.0f, RASTER_BLIT_MODE_COPY, false);
  // x*x + y*y <= 4 holds at the centre, the 4 neighbours, the 4 diagonals and the 4 points at
  // distance 2: 1 + 4 + 4 + 4 = 13.
  EXPECT_EQ(13u, Inked(&bm).size());  // integer points within distance 2

  RasterMemBitmap smooth(11, 11);
  Fill(&smooth, kBlack);
  RasterFillCircle(&smooth, 5, 5, 3, kDose, 1.0f, RASTER_BLIT_MODE_ADD, true);
  EXPECT_EQ(100u, RASTER_GETR(RasterGetPixel(&smooth, 5, 5)));
  // (7,5) lies at distance 2, fully inside radius 3, while (8,5) lies at distance 3 and (9,5) at
  // distance 4, outside.
  EXPECT_EQ(100u, RASTER_GETR(RasterGetPixel(&smooth, 7, 5)));
  const unsigned edge = RASTER_GETR(RasterGetPixel(&smooth, 8, 5));  // centre exactly on the rim
  EXPECT_NEAR(50, static_cast<int>(edge), 2);
  EXPECT_EQ(kBlack, RasterGetPixel(&smooth, 9, 5));
  EXPECT_EQ(100, MaxRed(&smooth));
}

TEST(RasterRoundRect, OutlineWithRoundedCornersEachPixelOnce)
{
  for (bool aa : {false, true})
  {
    RasterMemBitmap bm(10, 8);
    Fill(&bm, kBlack);
    // The box spans x 1..8 and y 1..6 with corner radius 2; the points checked below are on the
    // middle of each side.
    RasterRoundRect(&bm, 1, 1, 8, 6, 2, kDose, 1.0f, RASTER_BLIT_MODE_ADD, aa);
    SCOPED_TRACE(aa);
    EXPECT_LE(MaxRed(&bm), 100);
    for (auto edge : {std::make_pair(4, 1), std::make_pair(5, 6), std::make_pair(1, 3), std::make_pair(8, 4)})
      EXPECT_EQ(100u, RASTER_GETR(RasterGetPixel(&bm, edge.first, edge.second))) << edge.first << "," << edge.second;
    // The corners are cut (antialiased, only a trace of the curve reaches them).
    EXPECT_LT(RASTER_GETR(RasterGetPixel(&bm, 1, 1)), aa ? 50u : 1u);
    EXPECT_LT(RASTER_GETR(RasterGetPixel(&bm, 8, 6)), aa ? 50u : 1u);
    for (int y = 3; y <= 4; ++y)
      for (int x = 3; x <= 6; ++x) EXPECT_EQ(kBlack, RasterGetPixel(&bm, x, y)) << "inside";
    for (const auto& p : Inked(&bm)) EXPECT_TRUE(p.first >= 1 && p.first <= 8 && p.second >= 1 && p.second <= 6);
  }
  // Degenerate boxes still draw each pixel once.
  const int boxes[][5] = {{2, 2, 1, 1, 0}, {2, 0, 1, 5, 3}, {0, 2, 6, 1, 3}, {1, 1, 3, 3, 9}, {1, 1, 4, 4, 0}};
  for (const auto& b : boxes)
  {
    for (bool aa : {false, true})
    {
      RasterMemBitmap bm(8, 8);
      Fill(&bm, kBlack);
      RasterRoundRect(&bm, b[0], b[1], b[2], b[3], b[4], kDose, 1.0f, RASTER_BLIT_MODE_ADD, aa);
      // Exactly 100 shows the shape drew something and drew no pixel twice.
      EXPECT_EQ(100, MaxRed(&bm)) << b[2] << "x" << b[3] << " r" << b[4] << " aa " << aa;
    }
  }
}

TEST(RasterPolygon, FillsPixelsOnAndInsideTheEdges)
{
  RasterMemBitmap bm(6, 6);
  Fill(&bm, kBlack);
  // The edges are included, so the filled pixels are those with x + y <= 4, 15 in all, hypotenuse
  // included.
  RasterFillTriangle(&bm, 0, 0, 4, 0, 0, 4, kWhite);
  Points want;
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x + y <= 4; ++x) want.insert({x, y});
  EXPECT_EQ(want, Inked(&bm));

  Fill(&bm, kBlack);
  RasterFillTriangle(&bm, 0, 4, 4, 0, 0, 0, kWhite);  // other winding
  EXPECT_EQ(want, Inked(&bm));

  Fill(&bm, kBlack);
  RasterFillTriangle(&bm, -1000000, -1000000, 1000000, -1000000, 0, 1000000, kWhite);
  // The huge triangle encloses the whole 6x6 bitmap and must clip to all 36 pixels.
  EXPECT_EQ(36u, Inked(&bm).size());

  Fill(&bm, kBlack);
  const int xs[] = {1, 3, 3, 1};
  const int ys[] = {1, 1, 3, 3};
  RasterFillConvexPolygon(&bm, xs, ys, 4, kWhite);
  // The edges are inclusive, so the square with corners 1 and 3 fills a 3x3 block.
  EXPECT_EQ(9u, Inked(&bm).size());
  RasterFillConvexPolygon(&bm, xs, ys, 0, kBlack);
  RasterFillConvexPolygon(&bm, nullptr, ys, 4, kBlack);
  // A count of 0 or a null x array must draw nothing; if black had been drawn, the white square
  // would have shrunk below 9.
  EXPECT_EQ(9u, Inked(&bm).size());

  Fill(&bm, kBlack);
  RasterFillConvexPolygon(&bm, xs, ys, 1, kWhite);
  // A single vertex still fills that one point.
  EXPECT_EQ((Points{{1, 1}}), Inked(&bm));
}

// A shape cut by the bitmap's edges keeps its pixels: the small bitmap shows
// exactly the matching window of the same shape drawn whole in a large one.
TEST(RasterShapes, ShapesTouchingEdgesAreClippedNotDistorted)
{
  using Shape = std::function<void(RasterIBitmap*, int, int)>;
  // Each lambda draws its shape around (x, y) in additive kDose, so the same call can be placed
  // anywhere and the results compared.
  const std::pair<const char*, Shape> shapes[] = {
    {"rect",
     [](RasterIBitmap* b, int x, int y) { RasterFillRect(b, x - 4, y - 3, 9, 7, kDose, 0.7f, RASTER_BLIT_MODE_ADD); }},
    {"line", [](RasterIBitmap* b, int x,
                int y) { RasterLine(b, x - 9, y + 2, x + 7, y - 6, kDose, 1.0f, RASTER_BLIT_MODE_ADD, false); }},
    {"aa line", [](RasterIBitmap* b, int x,
                   int y) { RasterLine(b, x - 9, y + 2, x + 7, y - 6, kDose, 1.0f, RASTER_BLIT_MODE_ADD, true); }},
    {"circle", [](RasterIBitmap* b, int x,
                  int y) { RasterCircle(b, x + 0.0f, y + 0.0f, 6, kDose, 1.0f, RASTER_BLIT_MODE_ADD, false); }},
    {"aa circle", [](RasterIBitmap* b, int x,
                     int y) { RasterCircle(b, x + 0.5f, y + 0.0f, 6.3f, kDose, 1.0f, RASTER_BLIT_MODE_ADD, true); }},
    {"arc", [](RasterIBitmap* b, int x,
               int y) { RasterArc(b, x + 0.0f, y + 0.0f, 7, -2.0f, 2.5f, kDose, 1.0f, RASTER_BLIT_MODE_ADD, true); }},
    {"disc", [](RasterIBitmap* b, int x,
                int y) { RasterFillCircle(b, x + 0.0f, y + 0.0f, 5, kDose, 1.0f, RASTER_BLIT_MODE_ADD, false); }},
    {"aa disc", [](RasterIBitmap* b, int x,
                   int y) { RasterFillCircle(b, x + 0.25f, y + 0.0f, 5.5f, kDose, 1.0f, RASTER_BLIT_MODE_ADD, true); }},
    {"round rect",
     [](RasterIBitmap* b, int x, int y) {
       RasterRoundRect(b, x - 6, y - 5, 13, 11, 4, kDose, 1.0f, RASTER_BLIT_MODE_ADD, false);
     }},
    {"aa round rect",
     [](RasterIBitmap* b, int x, int y) {
       RasterRoundRect(b, x - 6, y - 5, 13, 11, 4, kDose, 1.0f, RASTER_BLIT_MODE_ADD, true);
     }},
    {"triangle",
     [](RasterIBitmap* b, int x, int y) {
       RasterFillTriangle(b, x - 7, y + 6, x + 8, y + 1, x - 1, y - 8, kDose, 1.0f, RASTER_BLIT_MODE_ADD);
     }},
    {"polygon",
     [](RasterIBitmap* b, int x, int y) {
       const int xs[] = {x - 6, x, x + 6, x + 4, x - 4};
       const int ys[] = {y - 1, y - 7, y - 1, y + 6, y + 6};
       RasterFillConvexPolygon(b, xs, ys, 5, kDose, 1.0f, RASTER_BLIT_MODE_ADD);
     }},
  };
  // These centres leave the shape cut by one or two edges of the 10x10 bitmap; at (-8,-8) only the
  // lower-right part of the shape shows.
  const int origins[][2] = {{-3, 2}, {5, -4}, {-8, -8}, {7, 7}, {12, 3}, {2, 13}};
  for (const auto& shape : shapes)
  {
    RasterMemBitmap whole(60, 60);
    Fill(&whole, kBlack);
    // Centred at (30,30), no shape reaches the edges of the 60x60 reference.
    shape.second(&whole, 30, 30);
    EXPECT_FALSE(Inked(&whole).empty()) << shape.first;
    EXPECT_LE(MaxRed(&whole), 100) << shape.first << " draws a pixel twice";
    for (const auto& o : origins)
    {
      RasterMemBitmap part(10, 10);
      Fill(&part, kBlack);
      shape.second(&part, o[0], o[1]);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
          ASSERT_EQ(RasterGetPixel(&whole, x - o[0] + 30, y - o[1] + 30), RasterGetPixel(&part, x, y))
            << shape.first << " origin " << o[0] << "," << o[1] << " at " << x << "," << y;
    }
  }
}
