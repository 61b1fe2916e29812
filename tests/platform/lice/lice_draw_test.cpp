/*
 * Tests for LICE's shape drawing check exactly which pixels each call touches, on small bitmaps
 * filled with kBlack. Inked collects the touched pixels as a set for exact comparison. MaxRed,
 * used with kDose in ADD mode, shows whether any pixel was drawn more than once. The last test
 * draws each shape whole in a 60x60 bitmap and again at several origins in a 10x10 one. It then
 * requires the small bitmap to equal the matching window of the large one.
 */
#include "tests/platform/lice/lice_test_util.h"

#include <climits>
#include <functional>
#include <set>
#include <utility>

using namespace lice_test;

namespace {

constexpr double kPi = 3.14159265358979323846;
const LICE_pixel kBlack = LICE_RGBA(0, 0, 0, 255);
const LICE_pixel kWhite = LICE_RGBA(255, 255, 255, 255);
// Added once, a pixel reads red 100; a pixel drawn twice would read 200.
const LICE_pixel kDose = LICE_RGBA(100, 0, 0, 0);

using Points = std::set<std::pair<int, int>>;

// std::set orders by x and then y, so two results compare with == whatever order the pixels were
// found in.
Points Inked(LICE_IBitmap* bm, LICE_pixel paper = kBlack)
{
  Points p;
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x)
      if (LICE_GetPixel(bm, x, y) != paper) p.insert({x, y});
  return p;
}

// With kDose drawn in ADD mode, a result above 100 shows that some pixel was drawn more than once.
int MaxRed(LICE_IBitmap* bm)
{
  int m = 0;
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x) m = std::max(m, static_cast<int>(LICE_GETR(LICE_GetPixel(bm, x, y))));
  return m;
}

// Draws a non-antialiased white line on a black w x h bitmap and returns the pixels it inked.
Points PlainLine(int x1, int y1, int x2, int y2, int w = 5, int h = 5)
{
  LICE_MemBitmap bm(w, h);
  Fill(&bm, kBlack);
  LICE_Line(&bm, x1, y1, x2, y2, kWhite, 1.0f, LICE_BLIT_MODE_COPY, false);
  return Inked(&bm);
}

}  // namespace

TEST(LiceFillRect, ClipsToTheBitmap)
{
  LICE_MemBitmap bm(5, 5);
  Fill(&bm, kBlack);
  // The 4x4 rectangle from (-2, -2) reaches only columns and rows 0 and 1.
  LICE_FillRect(&bm, -2, -2, 4, 4, kWhite);
  EXPECT_EQ((Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}}), Inked(&bm));
  // These three fills must draw nothing. Starting at INT_MIN with width INT_MAX ends at -1, x = 5
  // is past the right edge, and a width of 0 is empty.
  LICE_FillRect(&bm, INT_MIN, INT_MIN, INT_MAX, INT_MAX, LICE_RGBA(9, 9, 9, 9));
  LICE_FillRect(&bm, 5, 0, 3, 3, LICE_RGBA(9, 9, 9, 9));
  LICE_FillRect(&bm, 0, 0, 0, 5, LICE_RGBA(9, 9, 9, 9));
  EXPECT_EQ(4u, Inked(&bm).size());
  // A size of INT_MAX from the origin is clipped to the bitmap and covers all 25 pixels.
  LICE_FillRect(&bm, 0, 0, INT_MAX, INT_MAX, kWhite);
  EXPECT_EQ(25u, Inked(&bm).size());
}

TEST(LiceLine, PlainLinesHitTheExpectedPixels)
{
  EXPECT_EQ((Points{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), PlainLine(0, 2, 4, 2));
  EXPECT_EQ((Points{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}), PlainLine(1, 4, 1, 0));
  EXPECT_EQ((Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), PlainLine(0, 0, 4, 4));
  EXPECT_EQ((Points{{3, 3}}), PlainLine(3, 3, 3, 3));
  // Clipped, far away, and at the limits of int: the visible part only, promptly.
  EXPECT_EQ((Points{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), PlainLine(-5, 2, 10, 2));
  // The line climbs 4 rows over 2e9 columns and crosses x = 0 at y = 1, so the visible part is row
  // 1.
  EXPECT_EQ((Points{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}), PlainLine(-1000000000, -1, 1000000000, 3));
  // With both ends at the limits of int, x still equals y along the line, so it shows as the main
  // diagonal.
  EXPECT_EQ((Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), PlainLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_EQ(Points{}, PlainLine(-10, -10, -1, -5));
  // From (INT_MIN, 0) to (INT_MAX, INT_MAX) the line is near y = INT_MAX / 2 by the time it
  // reaches x = 0, far below the bitmap.
  EXPECT_EQ(Points{}, PlainLine(INT_MIN, 0, INT_MAX, INT_MAX));
}

TEST(LiceLine, ObliquePlainLineIsOnePixelPerStepWhicheverWayDrawn)
{
  // From (0, 1) to (9, 5), x changes more than y, so the line takes one pixel per column. That
  // gives 10 pixels in 10 distinct columns, the same set in either direction, with both ends
  // included.
  const Points forward = PlainLine(0, 1, 9, 5, 12, 8);
  EXPECT_EQ(forward, PlainLine(9, 5, 0, 1, 12, 8));
  EXPECT_EQ(10u, forward.size());
  EXPECT_TRUE(forward.count({0, 1}) && forward.count({9, 5}));
  std::set<int> columns;
  for (const auto& p : forward) columns.insert(p.first);
  EXPECT_EQ(10u, columns.size());
}

TEST(LiceLine, AntialiasedLinesShareCoverageAcrossTwoPixels)
{
  LICE_MemBitmap straight(6, 6);
  Fill(&straight, kBlack);
  // Horizontal, vertical and 45-degree antialiased lines cover whole pixels, so every inked pixel
  // must be pure white.
  LICE_Line(&straight, 0, 1, 5, 1, kWhite);
  LICE_Line(&straight, 3, 0, 3, 5, kWhite);
  LICE_Line(&straight, 0, 0, 5, 5, kWhite);
  for (const auto& p : Inked(&straight)) EXPECT_EQ(kWhite, LICE_GetPixel(&straight, p.first, p.second)) << "crisp";

  LICE_MemBitmap slope(7, 4);
  Fill(&slope, kBlack);
  // A slope of 2 over 6 splits each column's coverage between pixels. The red values in each
  // column sum to 255 within 2, at least one pixel is partial, and both end pixels are full white.
  LICE_Line(&slope, 0, 0, 6, 2, kWhite);
  int partial = 0;
  for (int x = 0; x < 7; ++x)
  {
    int sum = 0;
    for (int y = 0; y < 4; ++y)
    {
      const int v = static_cast<int>(LICE_GETR(LICE_GetPixel(&slope, x, y)));
      sum += v;
      partial += v > 0 && v < 255;
    }
    EXPECT_NEAR(255, sum, 2) << "column " << x;
  }
  EXPECT_GT(partial, 0);
  EXPECT_EQ(kWhite, LICE_GetPixel(&slope, 0, 0));
  EXPECT_EQ(kWhite, LICE_GetPixel(&slope, 6, 2));
}

TEST(LiceCircle, PlainOutlineIsSymmetricAndDrawsEachPixelOnce)
{
  LICE_MemBitmap bm(11, 11);
  Fill(&bm, kBlack);
  // Each pixel takes kDose once, so a MaxRed of 100 shows that no outline pixel was drawn twice.
  LICE_Circle(&bm, 5, 5, 4, kDose, 1.0f, LICE_BLIT_MODE_ADD, false);
  EXPECT_EQ(100, MaxRed(&bm));
  const Points ring = Inked(&bm);
  for (const auto& p : ring)
  {
    // The centre is (5, 5) in an 11x11 bitmap, so mirroring about the centre column, the centre
    // row and the diagonal must each map the ring onto itself.
    EXPECT_TRUE(ring.count({10 - p.first, p.second}) && ring.count({p.first, 10 - p.second}) &&
                ring.count({p.second, p.first}))
      << p.first << "," << p.second;
  }
  EXPECT_TRUE(ring.count({9, 5}) && ring.count({1, 5}) && ring.count({5, 1}) && ring.count({5, 9}));
  EXPECT_FALSE(ring.count({5, 5}));

  LICE_MemBitmap smooth(11, 11);
  Fill(&smooth, kBlack);
  // The antialiased outline is also checked for overdraw and for leaving the centre untouched.
  LICE_Circle(&smooth, 5, 5, 4, kDose, 1.0f, LICE_BLIT_MODE_ADD, true);
  EXPECT_EQ(100, MaxRed(&smooth));
  EXPECT_EQ(kBlack, LICE_GetPixel(&smooth, 5, 5));
}

TEST(LiceArc, KeepsToItsAngles)
{
  for (bool aa : {false, true})
  {
    LICE_MemBitmap bm(11, 11);
    Fill(&bm, kBlack);
    // From straight up, clockwise to the right.
    LICE_Arc(&bm, 5, 5, 4, 0.0f, static_cast<float>(kPi / 2), kDose, 1.0f, LICE_BLIT_MODE_ADD, aa);
    const Points arc = Inked(&bm);
    EXPECT_FALSE(arc.empty());
    EXPECT_LE(MaxRed(&bm), 100);
    for (const auto& p : arc) EXPECT_TRUE(p.first >= 5 && p.second <= 5) << p.first << "," << p.second << " aa " << aa;
    EXPECT_EQ(100u, LICE_GETR(LICE_GetPixel(&bm, 5, 1)));
    EXPECT_EQ(100u, LICE_GETR(LICE_GetPixel(&bm, 9, 5)));
  }
  LICE_MemBitmap full(11, 11), circle(11, 11);
  // Angles from -1 to 2 pi span more than a full turn, and the result must match the plain circle.
  // Both bitmaps are left unfilled and are compared against pixel value 0.
  LICE_Arc(&full, 5, 5, 4, -1.0f, static_cast<float>(2 * kPi), kWhite, 1.0f, LICE_BLIT_MODE_COPY, false);
  LICE_Circle(&circle, 5, 5, 4, kWhite, 1.0f, LICE_BLIT_MODE_COPY, false);
  EXPECT_EQ(Inked(&circle, 0), Inked(&full, 0));
}

TEST(LiceFillCircle, CoversTheDisc)
{
  LICE_MemBitmap bm(11, 11);
  Fill(&bm, kBlack);
  // Radius 2 covers the centre, the 4 pixels at distance 1, the 4 diagonals at about 1.41 and the
  // 4 at distance 2, which makes 13.
  LICE_FillCircle(&bm, 5, 5, 2, kWhite, 1.0f, LICE_BLIT_MODE_COPY, false);
  EXPECT_EQ(13u, Inked(&bm).size());  // integer points within distance 2

  LICE_MemBitmap smooth(11, 11);
  Fill(&smooth, kBlack);
  LICE_FillCircle(&smooth, 5, 5, 3, kDose, 1.0f, LICE_BLIT_MODE_ADD, true);
  EXPECT_EQ(100u, LICE_GETR(LICE_GetPixel(&smooth, 5, 5)));
  EXPECT_EQ(100u, LICE_GETR(LICE_GetPixel(&smooth, 7, 5)));
  const unsigned edge = LICE_GETR(LICE_GetPixel(&smooth, 8, 5));  // centre exactly on the rim
  // Pixel (8, 5) gets about half the dose of 100. Pixel (7, 5), inside, gets all of it, and (9,
  // 5), outside, gets none.
  EXPECT_NEAR(50, static_cast<int>(edge), 2);
  EXPECT_EQ(kBlack, LICE_GetPixel(&smooth, 9, 5));
  EXPECT_EQ(100, MaxRed(&smooth));
}

TEST(LiceRoundRect, OutlineWithRoundedCornersEachPixelOnce)
{
  for (bool aa : {false, true})
  {
    LICE_MemBitmap bm(10, 8);
    Fill(&bm, kBlack);
    // The box spans x from 1 to 8 and y from 1 to 6 with corner radius 2, and the midpoint of each
    // of its four edges must get exactly one dose.
    LICE_RoundRect(&bm, 1, 1, 8, 6, 2, kDose, 1.0f, LICE_BLIT_MODE_ADD, aa);
    SCOPED_TRACE(aa);
    EXPECT_LE(MaxRed(&bm), 100);
    for (auto edge : {std::make_pair(4, 1), std::make_pair(5, 6), std::make_pair(1, 3), std::make_pair(8, 4)})
      EXPECT_EQ(100u, LICE_GETR(LICE_GetPixel(&bm, edge.first, edge.second))) << edge.first << "," << edge.second;
    // The corners are cut (antialiased, only a trace of the curve reaches them).
    EXPECT_LT(LICE_GETR(LICE_GetPixel(&bm, 1, 1)), aa ? 50u : 1u);
    EXPECT_LT(LICE_GETR(LICE_GetPixel(&bm, 8, 6)), aa ? 50u : 1u);
    // The interior block, x from 3 to 6 and y from 3 to 4, stays black, so the call draws an
    // outline rather than a fill.
    for (int y = 3; y <= 4; ++y)
      for (int x = 3; x <= 6; ++x) EXPECT_EQ(kBlack, LICE_GetPixel(&bm, x, y)) << "inside";
    for (const auto& p : Inked(&bm)) EXPECT_TRUE(p.first >= 1 && p.first <= 8 && p.second >= 1 && p.second <= 6);
  }
  // Degenerate boxes still draw each pixel once.
  const int boxes[][5] = {{2, 2, 1, 1, 0}, {2, 0, 1, 5, 3}, {0, 2, 6, 1, 3}, {1, 1, 3, 3, 9}, {1, 1, 4, 4, 0}};
  for (const auto& b : boxes)
  {
    for (bool aa : {false, true})
    {
      LICE_MemBitmap bm(8, 8);
      Fill(&bm, kBlack);
      LICE_RoundRect(&bm, b[0], b[1], b[2], b[3], b[4], kDose, 1.0f, LICE_BLIT_MODE_ADD, aa);
      EXPECT_EQ(100, MaxRed(&bm)) << b[2] << "x" << b[3] << " r" << b[4] << " aa " << aa;
    }
  }
}

TEST(LicePolygon, FillsPixelsOnAndInsideTheEdges)
{
  LICE_MemBitmap bm(6, 6);
  Fill(&bm, kBlack);
  // The triangle with legs along the top and left edges covers every pixel with x + y <= 4,
  // including those on the slanted edge: 15 pixels.
  LICE_FillTriangle(&bm, 0, 0, 4, 0, 0, 4, kWhite);
  Points want;
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x + y <= 4; ++x) want.insert({x, y});
  EXPECT_EQ(want, Inked(&bm));

  Fill(&bm, kBlack);
  LICE_FillTriangle(&bm, 0, 4, 4, 0, 0, 0, kWhite);  // other winding
  EXPECT_EQ(want, Inked(&bm));

  Fill(&bm, kBlack);
  // A triangle reaching a million pixels past every side must cover all 36 pixels.
  LICE_FillTriangle(&bm, -1000000, -1000000, 1000000, -1000000, 0, 1000000, kWhite);
  EXPECT_EQ(36u, Inked(&bm).size());

  Fill(&bm, kBlack);
  const int xs[] = {1, 3, 3, 1};
  const int ys[] = {1, 1, 3, 3};
  // The square with corners (1, 1) and (3, 3) fills the 3x3 pixels from 1 to 3, edges included.
  LICE_FillConvexPolygon(&bm, xs, ys, 4, kWhite);
  EXPECT_EQ(9u, Inked(&bm).size());
  // A vertex count of 0, or a null x array, must change nothing, so the 9 pixels stay as they are.
  LICE_FillConvexPolygon(&bm, xs, ys, 0, kBlack);
  LICE_FillConvexPolygon(&bm, nullptr, ys, 4, kBlack);
  EXPECT_EQ(9u, Inked(&bm).size());

  Fill(&bm, kBlack);
  // A single vertex still fills the one pixel it names.
  LICE_FillConvexPolygon(&bm, xs, ys, 1, kWhite);
  EXPECT_EQ((Points{{1, 1}}), Inked(&bm));
}

// A shape cut by the bitmap's edges keeps its pixels: the small bitmap shows
// exactly the matching window of the same shape drawn whole in a large one.
TEST(LiceShapes, ShapesTouchingEdgesAreClippedNotDistorted)
{
  using Shape = std::function<void(LICE_IBitmap*, int, int)>;
  // Each shape is drawn around (x, y) with kDose in ADD mode, mixing plain and antialiased forms
  // with fractional centres and radii. The rectangle uses opacity 0.7, so a single dose reads 70.
  const std::pair<const char*, Shape> shapes[] = {
    {"rect",
     [](LICE_IBitmap* b, int x, int y) { LICE_FillRect(b, x - 4, y - 3, 9, 7, kDose, 0.7f, LICE_BLIT_MODE_ADD); }},
    {"line", [](LICE_IBitmap* b, int x,
                int y) { LICE_Line(b, x - 9, y + 2, x + 7, y - 6, kDose, 1.0f, LICE_BLIT_MODE_ADD, false); }},
    {"aa line", [](LICE_IBitmap* b, int x,
                   int y) { LICE_Line(b, x - 9, y + 2, x + 7, y - 6, kDose, 1.0f, LICE_BLIT_MODE_ADD, true); }},
    {"circle", [](LICE_IBitmap* b, int x,
                  int y) { LICE_Circle(b, x + 0.0f, y + 0.0f, 6, kDose, 1.0f, LICE_BLIT_MODE_ADD, false); }},
    {"aa circle", [](LICE_IBitmap* b, int x,
                     int y) { LICE_Circle(b, x + 0.5f, y + 0.0f, 6.3f, kDose, 1.0f, LICE_BLIT_MODE_ADD, true); }},
    {"arc", [](LICE_IBitmap* b, int x,
               int y) { LICE_Arc(b, x + 0.0f, y + 0.0f, 7, -2.0f, 2.5f, kDose, 1.0f, LICE_BLIT_MODE_ADD, true); }},
    {"disc", [](LICE_IBitmap* b, int x,
                int y) { LICE_FillCircle(b, x + 0.0f, y + 0.0f, 5, kDose, 1.0f, LICE_BLIT_MODE_ADD, false); }},
    {"aa disc", [](LICE_IBitmap* b, int x,
                   int y) { LICE_FillCircle(b, x + 0.25f, y + 0.0f, 5.5f, kDose, 1.0f, LICE_BLIT_MODE_ADD, true); }},
    {"round rect", [](LICE_IBitmap* b, int x,
                      int y) { LICE_RoundRect(b, x - 6, y - 5, 13, 11, 4, kDose, 1.0f, LICE_BLIT_MODE_ADD, false); }},
    {"aa round rect", [](LICE_IBitmap* b, int x,
                         int y) { LICE_RoundRect(b, x - 6, y - 5, 13, 11, 4, kDose, 1.0f, LICE_BLIT_MODE_ADD, true); }},
    {"triangle",
     [](LICE_IBitmap* b, int x, int y) {
       LICE_FillTriangle(b, x - 7, y + 6, x + 8, y + 1, x - 1, y - 8, kDose, 1.0f, LICE_BLIT_MODE_ADD);
     }},
    {"polygon",
     [](LICE_IBitmap* b, int x, int y) {
       const int xs[] = {x - 6, x, x + 6, x + 4, x - 4};
       const int ys[] = {y - 1, y - 7, y - 1, y + 6, y + 6};
       LICE_FillConvexPolygon(b, xs, ys, 5, kDose, 1.0f, LICE_BLIT_MODE_ADD);
     }},
  };
  // These origins put the shape's centre off the left, off the top, off the top-left corner,
  // inside, and past the right and bottom edges of the 10x10 bitmap.
  const int origins[][2] = {{-3, 2}, {5, -4}, {-8, -8}, {7, 7}, {12, 3}, {2, 13}};
  for (const auto& shape : shapes)
  {
    LICE_MemBitmap whole(60, 60);
    Fill(&whole, kBlack);
    shape.second(&whole, 30, 30);
    EXPECT_FALSE(Inked(&whole).empty()) << shape.first;
    EXPECT_LE(MaxRed(&whole), 100) << shape.first << " draws a pixel twice";
    for (const auto& o : origins)
    {
      LICE_MemBitmap part(10, 10);
      Fill(&part, kBlack);
      shape.second(&part, o[0], o[1]);
      // Pixel (x, y) of the small bitmap must equal pixel (x - ox + 30, y - oy + 30) of the large
      // one. For origin (-3, 2), small (0, 0) is compared with large (33, 28).
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
          ASSERT_EQ(LICE_GetPixel(&whole, x - o[0] + 30, y - o[1] + 30), LICE_GetPixel(&part, x, y))
            << shape.first << " origin " << o[0] << "," << o[1] << " at " << x << "," << y;
    }
  }
}
