/*
 * These tests draw and measure text with RasterCachedFont built from a GDI font handle. Measured
 * extents are compared with fixed GDI figures. Drawn text is compared as the set of coordinates
 * that a draw leaves non-black on a black bitmap. OwnedFont hands each HFONT to the font with the
 * owning flag, so the test code keeps no handle to delete. Draw makes a fresh bitmap on each call,
 * so two Draw results differ only by the text, rectangle and flags passed in.
 */
#include "tests/platform/raster/raster_test_util.h"

#include "platform/raster/raster_text.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

using namespace raster_test;

namespace {

const RasterPixel kBlack = RASTER_RGBA(0, 0, 0, 255);
const RasterPixel kWhite = RASTER_RGBA(255, 255, 255, 255);

// As the editor creates its fonts.
HFONT MakeFont(int height, int weight = FW_NORMAL, DWORD quality = ANTIALIASED_QUALITY, const char* face = "Arial")
{
  // Width 0 lets the font mapper choose the width for the height. A positive height is the cell
  // height and a negative one is the em height, as the last two measure cases show.
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                     DEFAULT_PITCH, face);
}

std::unique_ptr<RasterCachedFont> OwnedFont(HFONT font, RasterPixel color = kWhite)
{
  std::unique_ptr<RasterCachedFont> f(new RasterCachedFont);
  f->SetFromHFont(font, RASTER_FONT_FLAG_OWNS_HFONT | RASTER_FONT_FLAG_FORCE_NATIVE);
  f->SetTextColor(color);
  return f;
}

std::pair<int, int> Measure(RasterCachedFont* font, const char* text)
{
  RECT r = {0, 0, 0, 0};
  // A null bitmap with DT_CALCRECT only measures. Starting from a zero rectangle, right and bottom
  // come back as the text's width and height, for example (47, 14) for the 14-pixel normal case.
  font->DrawText(nullptr, text, -1, &r, DT_CALCRECT | DT_NOCLIP);
  return {r.right - r.left, r.bottom - r.top};
}

using Points = std::set<std::pair<int, int>>;

Points Inked(RasterIBitmap* bm)
{
  Points p;
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x)
      if (RasterGetPixel(bm, x, y) != kBlack) p.insert({x, y});
  return p;
}

Points Shifted(const Points& p, int dx)
{
  Points out;
  for (const auto& q : p) out.insert({q.first + dx, q.second});
  return out;
}

Points Draw(RasterCachedFont* font, const char* text, RECT r, UINT flags, int width = 120, int height = 30)
{
  RasterMemBitmap bm(width, height);
  Fill(&bm, kBlack);
  // If the draw returns 0 or less, this expectation fails, but the points are still returned, so
  // the caller's own checks run as well.
  EXPECT_GT(font->DrawText(&bm, text, -1, &r, flags), 0);
  return Inked(&bm);
}

struct MeasureCase
{
  int height, weight;
  const char* text;
  int width, textHeight;
};

}  // namespace

// The figures GDI gives under wine for Arial; our Linux stand-in must agree.
TEST(RasterFont, MeasuresTextAsGdiDoes)
{
  // Each row pairs a CreateFont height and weight with the width and height that Measure must
  // report. The bold row widens the same string from 47 to 49.
  const MeasureCase
    cases
      [] =
        {
          {14, FW_NORMAL, "5000 ms", 47, 14},
          {14, FW_NORMAL, "Left Delay", 55, 14},
          {14, FW_NORMAL, "-12.0 dB", 46, 14},
          {14, FW_BOLD, "5000 ms", 49, 14},
          {12, FW_NORMAL, "5000 ms", 42, 12},
          {16, FW_NORMAL, "5000 ms", 55, 16},
          {20, FW_NORMAL, "5000 ms", 69, 20},
          {13, FW_NORMAL, "5000 ms", 47, 14},   // whole pixels per em: 13 rounds to the cell of 14
          {-14, FW_NORMAL, "5000 ms", 55, 16},  // negative: the em height
        };
  for (const MeasureCase& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.height << " " << c.weight << " " << c.text);
    // Both qualities must give the same figures, so smoothing must not change the advance or the
    // height.
    for (DWORD quality : {ANTIALIASED_QUALITY, NONANTIALIASED_QUALITY})
    {
      HFONT hf = MakeFont(c.height, c.weight, quality);
      ASSERT_NE(nullptr, hf);
      auto font = OwnedFont(hf);
      EXPECT_EQ(std::make_pair(c.width, c.textHeight), Measure(font.get(), c.text));
    }
  }
}

TEST(RasterFont, CalculateRectangleKeepsTheTopLeftCorner)
{
  auto font = OwnedFont(MakeFont(14));
  RECT r = {100, 10, 200, 30};
  // The return value is the text height. With DT_CALCRECT only right and bottom move: 100 + 47 =
  // 147 and 10 + 14 = 24. DT_CENTER does not shift the measured rectangle.
  EXPECT_EQ(14, font->DrawText(nullptr, "5000 ms", -1, &r, DT_CENTER | DT_CALCRECT));
  EXPECT_EQ(100, r.left);
  EXPECT_EQ(10, r.top);
  EXPECT_EQ(147, r.right);
  EXPECT_EQ(24, r.bottom);
  // A count of 7 measures only "5000 ms" from the longer string. Because left stays at 100, right
  // comes back to the same 147.
  EXPECT_EQ(14, font->DrawText(nullptr, "5000 ms and more", 7, &r, DT_CALCRECT));
  EXPECT_EQ(147, r.right);
}

TEST(RasterFont, AlignsWithinTheRectangleFromItsTop)
{
  auto font = OwnedFont(MakeFont(14));
  const RECT box = {10, 5, 110, 25};
  const Points left = Draw(font.get(), "5000 ms", box, DT_LEFT);
  ASSERT_FALSE(left.empty());
  // The seeds lie beyond the 120 by 30 bitmap, so any inked point replaces them.
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (const auto& p : left)
  {
    minX = std::min(minX, p.first);
    maxX = std::max(maxX, p.first);
    minY = std::min(minY, p.second);
    maxY = std::max(maxY, p.second);
  }
  // Ink starts within two pixels of the left edge at 10 and ends within the 47-pixel advance,
  // allowing three pixels of bearing at the right. Vertically it stays inside the 14-pixel cell
  // below the top at 5, so the text sits at the top of the 20-pixel-high box rather than being
  // centred in it.
  EXPECT_GE(minX, 10);
  EXPECT_LE(minX, 12);
  EXPECT_LE(maxX, 10 + 47);
  EXPECT_GE(maxX, 10 + 47 - 3);
  EXPECT_GE(minY, 5);
  EXPECT_LE(maxY, 5 + 14 - 1);
  // Centred and right-aligned text is the same text moved along (unclipped:
  // a glyph may reach a pixel beyond its advance, past the right edge).
  const Points free = Draw(font.get(), "5000 ms", box, DT_LEFT | DT_NOCLIP);
  // With a 100-wide box and 47-wide text, centring shifts by (100 - 47) / 2, which integer
  // division truncates from 26.5 to 26. Right alignment shifts by the full 53.
  EXPECT_EQ(Shifted(free, (100 - 47) / 2), Draw(font.get(), "5000 ms", box, DT_CENTER | DT_NOCLIP));
  EXPECT_EQ(Shifted(free, 100 - 47), Draw(font.get(), "5000 ms", box, DT_RIGHT | DT_NOCLIP));
  // With clipping on, right-aligned ink that would spill past the advance stays left of the box's
  // right edge at 110.
  for (const auto& p : Draw(font.get(), "5000 ms", box, DT_RIGHT)) EXPECT_LT(p.first, 110);
}

TEST(RasterFont, ClipsToTheRectangleUnlessToldNotTo)
{
  auto font = OwnedFont(MakeFont(14));
  const RECT narrow = {10, 5, 30, 25};
  // The narrow box is 20 pixels wide, less than the 47-pixel text. Clipped ink must therefore lie
  // in columns 10 to 29, while unclipped ink must reach column 30 or beyond.
  for (const auto& p : Draw(font.get(), "5000 ms", narrow, DT_LEFT))
    EXPECT_TRUE(p.first >= 10 && p.first < 30) << p.first;
  const Points free = Draw(font.get(), "5000 ms", narrow, DT_LEFT | DT_NOCLIP);
  EXPECT_TRUE(std::any_of(free.begin(), free.end(), [](const std::pair<int, int>& p) { return p.first >= 30; }));

  // Off the bitmap's left edge the visible part is unchanged.
  const Points whole = Draw(font.get(), "5000 ms", RECT{40, 5, 200, 25}, DT_LEFT | DT_NOCLIP);
  Points visible;
  // Drawing at left 40 and shifting by -50 predicts where the text lands at left -10. Points with
  // negative x are dropped because the bitmap has no such columns, and what remains must equal a
  // real draw from -10.
  for (const auto& p : Shifted(whole, -50))
    if (p.first >= 0) visible.insert(p);
  EXPECT_FALSE(visible.empty());
  EXPECT_EQ(visible, Draw(font.get(), "5000 ms", RECT{-10, 5, 200, 25}, DT_LEFT | DT_NOCLIP));
  // This rectangle starts at row 20 and runs past the bottom of the 30-row bitmap; the rows that
  // exist must still get ink.
  EXPECT_FALSE(Draw(font.get(), "5000 ms", RECT{100, 20, 300, 60}, DT_LEFT | DT_NOCLIP).empty());
}

TEST(RasterFont, ColourAndItsAlpha)
{
  const RasterPixel halfRed = RASTER_RGBA(255, 0, 0, 128);
  auto font = OwnedFont(MakeFont(20), halfRed);
  RasterMemBitmap opaque(120, 30), faint(120, 30);
  Fill(&opaque, kBlack);
  Fill(&faint, kBlack);
  RECT box = {0, 0, 120, 30};
  font->DrawText(&opaque, "5000 ms", -1, &box, DT_LEFT);
  // RASTER_DT_USEFGALPHA applies the colour's alpha of 128. Without it the same colour draws fully
  // opaque, which the count of pure (255,0,0,255) pixels checks.
  font->DrawText(&faint, "5000 ms", -1, &box, DT_LEFT | RASTER_DT_USEFGALPHA);
  int solid = 0, maxFaint = 0;
  for (int y = 0; y < 30; ++y)
  {
    for (int x = 0; x < 120; ++x)
    {
      const RasterPixel p = RasterGetPixel(&opaque, x, y);
      EXPECT_EQ(0u, RASTER_GETG(p) | RASTER_GETB(p));
      solid += p == RASTER_RGBA(255, 0, 0, 255);
      maxFaint = std::max(maxFaint, static_cast<int>(RASTER_GETR(RasterGetPixel(&faint, x, y))));
    }
  }
  EXPECT_GT(solid, 20);
  // Over black, a fully covered pixel at alpha 128 gives a red of about 128, so the brightest
  // faint pixel must be within one of that.
  EXPECT_NEAR(128, maxFaint, 1);
  // SetTextColor returns the colour it replaces.
  EXPECT_EQ(halfRed, font->SetTextColor(kWhite));
}

TEST(RasterFont, SmoothingFollowsTheQualityAndTheFontsOwnTable)
{
  // Counts pixels whose red lies strictly between 0 and 255 after drawing white on black.
  // Requiring some fully white pixels as well means a count of zero shows hard edges, not an empty
  // draw.
  auto greyLevels = [](int height, DWORD quality) {
    auto font = OwnedFont(MakeFont(height, FW_NORMAL, quality));
    RasterMemBitmap bm(200, 50);
    Fill(&bm, kBlack);
    RECT r = {0, 0, 200, 50};
    font->DrawText(&bm, "5000 ms", -1, &r, DT_LEFT);
    int grey = 0, white = 0;
    for (int y = 0; y < 50; ++y)
    {
      for (int x = 0; x < 200; ++x)
      {
        const unsigned v = RASTER_GETR(RasterGetPixel(&bm, x, y));
        grey += v > 0 && v < 255;
        white += v == 255;
      }
    }
    EXPECT_GT(white, 0);
    return grey;
  };
  EXPECT_GT(greyLevels(40, ANTIALIASED_QUALITY), 50);
  EXPECT_GT(greyLevels(40, DEFAULT_QUALITY), 50);
  // Non-antialiased quality must produce only pure black and white, even at 40 pixels.
  EXPECT_EQ(0, greyLevels(40, NONANTIALIASED_QUALITY));
  // Arial's own table turns greyscale off at small sizes, as GDI honours it.
  EXPECT_EQ(0, greyLevels(14, ANTIALIASED_QUALITY));
}

TEST(RasterFont, NothingToDrawAndOwnership)
{
  RasterCachedFont empty;
  RasterMemBitmap bm(10, 10);
  RECT r = {1, 2, 3, 4};
  // A font with no HFONT set draws and measures nothing and returns 0. The rectangle keeps its
  // right edge of 3, so DT_CALCRECT did not write it.
  EXPECT_EQ(0, empty.DrawText(&bm, "text", -1, &r, DT_LEFT));
  EXPECT_EQ(0, empty.DrawText(nullptr, "text", -1, &r, DT_CALCRECT));
  EXPECT_EQ(3, r.right);

  auto font = OwnedFont(MakeFont(14));
  // Empty text, null text and a null rectangle each return 0. r.bottom is still 4 afterwards, so
  // none of these calls touched the rectangle.
  EXPECT_EQ(0, font->DrawText(&bm, "", -1, &r, DT_CALCRECT));
  EXPECT_EQ(0, font->DrawText(&bm, nullptr, -1, &r, DT_LEFT));
  EXPECT_EQ(0, font->DrawText(&bm, "text", -1, nullptr, DT_LEFT));
  EXPECT_EQ(4, r.bottom);

  HFONT owned = MakeFont(14);
  HFONT borrowed = MakeFont(15);
  {
    RasterCachedFont a, b;
    a.SetFromHFont(owned, RASTER_FONT_FLAG_OWNS_HFONT);
    b.SetFromHFont(borrowed, 0);
    EXPECT_EQ(owned, a.GetHFont());
  }
  // DeleteObject returns nonzero only for a handle that is still valid. The borrowed handle must
  // still be valid; the owned one must already be gone, because a was destroyed at the closing
  // brace.
  EXPECT_FALSE(DeleteObject(borrowed) == 0) << "a borrowed font stays alive";
  EXPECT_TRUE(DeleteObject(owned) == 0) << "an owned font goes with its holder";

  HFONT unknown = MakeFont(14, FW_NORMAL, ANTIALIASED_QUALITY, "No Such Face At All");
  ASSERT_NE(nullptr, unknown) << "an unknown face falls back to another font";
  // The substituted font must still measure a positive width. The temporary OwnedFont takes the
  // handle and frees it at the end of the statement.
  EXPECT_GT(Measure(OwnedFont(unknown).get(), "5000 ms").first, 0);
}
