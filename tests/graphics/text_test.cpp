/*
 * Checks text measuring and drawing on a 220 by 40 editor through a test font whose expected sizes
 * come to 5 pixels per character and 8 rows, and checks the shared font cache with a real face.
 * Measuring rewrites the rectangle to the text's size by alignment and draws nothing. Drawing
 * places text by alignment inside the rectangle and leaves the rectangle alone. It does not clip
 * to that rectangle, but it does clip to the editor's redraw region and to the buffer. Fixture
 * styles point mCachedFont at mFont; the Arial and FontCache tests leave it unset so the editor
 * finds or creates a font.
 */
#include "tests/graphics/graphics_test_util.h"

using namespace graphics_test;

namespace {

class TextTest : public EditorFixture
{
protected:
  void SetUp() override
  {
    MakeEditor(220, 40);
    // Binding the style to mFont makes its mDraws and mLastFlags reflect each text call of the
    // tests that use it.
    mStyle.mCachedFont = &mFont;
  }

  // The case tables show alignment 0 as left, 1 as centre, and 2 or any other value as right.
  IText Style(int32_t alignment, const IColor& color = PaletteWhite)
  {
    IText style(14, color, "Arial", 0, alignment);
    style.mCachedFont = &mFont;
    return style;
  }

  BlockFont mFont;
  IText mStyle;
};

TEST_F(TextTest, MeasuringFitsTheRectangleToTheText)
{
  struct Case
  {
    int32_t alignment;
    const char* text;
    IRECT in, out;
  };
  // Worked case: 8 characters measure 40 by 8. Centred in 100..200, the centre 150 minus half of
  // 40 gives 130..170, and the bottom becomes the top 10 plus 8. The odd widths and negative
  // centres below show truncation toward zero before half the width is subtracted.
  const Case cases[] = {
    {1, "12345678", {100, 10, 200, 30}, {130, 10, 170, 18}},  // 40 pixels wide, 8 high
    {2, "12345678", {100, 10, 200, 30}, {160, 10, 200, 18}},
    {0, "12345678", {100, 10, 200, 30}, {100, 10, 140, 18}},
    {7, "12345678", {100, 10, 200, 30}, {160, 10, 200, 18}},  // any other value aligns right
    {1, "abc", {0, 0, 10, 5}, {-2, 0, 13, 8}},                // centre 5, half of 15 is 7
    {1, "abc", {0, 0, 11, 5}, {-2, 0, 13, 8}},                // centre 5.5 truncates to 5
    {1, "ab", {-11, 3, 0, 4}, {-10, 3, 0, 11}},               // centre -5.5 truncates to -5
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.alignment << " " << c.text << " " << Show(c.in));
    IText style = Style(c.alignment);
    IRECT r = c.in;
    EXPECT_TRUE(mEditor->MeasureTextRect(&style, c.text, &r));
    EXPECT_EQ(c.out, r) << Show(r);
  }
  EXPECT_EQ(0, mFont.mDraws) << "measuring draws nothing";
}

TEST_F(TextTest, EmptyTextChangesNothing)
{
  // Both modes return true for empty and null text without touching r or calling the font.
  for (bool measure : {false, true})
  {
    IRECT r(1, 2, 3, 4);
    EXPECT_TRUE(mEditor->RenderText(&mStyle, "", &r, measure));
    EXPECT_TRUE(mEditor->RenderText(&mStyle, nullptr, &r, measure));
    EXPECT_EQ(IRECT(1, 2, 3, 4), r);
  }
  EXPECT_EQ(0, mFont.mDraws);
}

TEST_F(TextTest, DrawsAlignedInItsRectangleWithoutClippingToIt)
{
  const struct
  {
    int32_t alignment;
    int left;
  } cases[] = {{0, 100}, {1, 130}, {2, 160}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.alignment);
    Fill(mEditor->BackBuffer(), kGrey);
    IText style = Style(c.alignment);
    IRECT r(100, 10, 200, 30);
    EXPECT_TRUE(mEditor->RenderText(&style, "12345678", &r, false));
    EXPECT_EQ(IRECT(100, 10, 200, 30), r) << "drawing leaves the rectangle alone";
    // The ink spans 39 pixels of the 40 measured, so the expected right edge is left plus 39, and
    // the top stays at r's top whatever the alignment.
    EXPECT_EQ(IRECT(c.left, 10, c.left + 39, 18), ChangedBounds(mEditor->BackBuffer(), kGrey));
    EXPECT_EQ(Opaque(255, 255, 255), Pixel(c.left, 10));
    // DT_NOCLIP is passed to the font, which is why a rectangle narrower than the text does not
    // cut it short.
    EXPECT_TRUE(mFont.mLastFlags & DT_NOCLIP);
  }

  // A rectangle narrower than the text: the text runs past it.
  Fill(mEditor->BackBuffer(), kGrey);
  IText left = Style(0);
  IRECT narrow(10, 0, 15, 5);
  mEditor->RenderText(&left, "123", &narrow, false);
  // Three characters measure 15 wide, so the ink runs from 10 to 24, well past the rectangle's
  // right edge of 15.
  EXPECT_EQ(IRECT(10, 0, 24, 8), ChangedBounds(mEditor->BackBuffer(), kGrey));
}

TEST_F(TextTest, ClippedToTheRegionBeingRedrawn)
{
  // mRegion is the area being redrawn; text that starts at 0 is inked only inside 12..30 across
  // and 2..6 down.
  mEditor->mRegion = IRECT(12, 2, 30, 6);
  IText left = Style(0);
  IRECT r(0, 0, 200, 20);
  EXPECT_TRUE(mEditor->RenderText(&left, "1234567890", &r, false));
  EXPECT_EQ(IRECT(12, 2, 29, 6), ChangedBounds(mEditor->BackBuffer(), kGrey));  // 29 falls between blocks

  // A region reaching off the buffer, or none at all.
  Fill(mEditor->BackBuffer(), kGrey);
  // The region is clipped to the buffer's top-left corner and to the text's 8 rows, so only 0..4
  // across and 0..8 down change.
  mEditor->mRegion = IRECT(-50, -50, 4, 300);
  mEditor->RenderText(&left, "1234567890", &r, false);
  EXPECT_EQ(IRECT(0, 0, 4, 8), ChangedBounds(mEditor->BackBuffer(), kGrey));
  Fill(mEditor->BackBuffer(), kGrey);
  // An empty region clips everything away, yet the call still reports success.
  mEditor->mRegion = IRECT();
  EXPECT_TRUE(mEditor->RenderText(&left, "1234567890", &r, false));
  EXPECT_EQ(IRECT(), ChangedBounds(mEditor->BackBuffer(), kGrey));
}

TEST_F(TextTest, TheColoursAlphaIsUsedOnlyWhenNotOpaque)
{
  IText opaque = Style(0, PaletteRed);
  IRECT r(0, 0, 100, 20);
  // An opaque colour is drawn without the foreground-alpha flag, so the pixel is plain red.
  mEditor->RenderText(&opaque, "1", &r, false);
  EXPECT_FALSE(mFont.mLastFlags & RASTER_DT_USEFGALPHA);
  EXPECT_EQ(Opaque(255, 0, 0), Pixel(0, 0));

  // With alpha 128 the flag is set, and the colour reaches the font with that alpha kept.
  IText faint = Style(0, IColor(128, 255, 0, 0));
  mEditor->RenderText(&faint, "1", &r, false);
  EXPECT_TRUE(mFont.mLastFlags & RASTER_DT_USEFGALPHA);
  EXPECT_EQ(RASTER_RGBA(255, 0, 0, 128), mFont.mColor);
}

// The platform's Arial: GDI's figures, which the Linux stand-in matches.
TEST_F(TextTest, ArialThroughTheFontCache)
{
  // No mCachedFont is set, so measuring fills it through the editor's font cache, as the assertion
  // after it checks.
  IText style(14, PaletteWhite, "Arial", 0, 1);
  IRECT r(100, 10, 200, 30);
  EXPECT_TRUE(mEditor->MeasureTextRect(&style, "5000 ms", &r));
  // 47 by 14 centred on 150 in 100..200: 150 minus 23 gives 127, and 127 plus 47 gives 174.
  EXPECT_EQ(IRECT(127, 10, 174, 24), r) << Show(r);
  ASSERT_NE(nullptr, style.mCachedFont);

  IRECT where(100, 10, 200, 30);
  EXPECT_TRUE(mEditor->RenderText(&style, "5000 ms", &where, false));
  const IRECT inked = ChangedBounds(mEditor->BackBuffer(), kGrey);
  // The ink is checked only against the measured box widened by a pixel or two across, not for an
  // exact match.
  EXPECT_GE(inked.mLeft, 126);
  EXPECT_LE(inked.mRight, 176);
  EXPECT_GE(inked.mTop, 10);
  EXPECT_LE(inked.mBottom, 24);
}

TEST(FontCache, OneFontPerFaceSizeAngleStyleAndSmoothing)
{
  IGraphicsHeadless editor(nullptr, 10, 10, 0, "");
  IText grey(15, PaletteGray, "Arial");
  IText gold(15, IColor(255, 255, 215, 0), "Arial");
  RasterCachedFont* font = editor.FindOrCreateFont(&grey);
  ASSERT_NE(nullptr, font);
  // FindOrCreateFont both returns the font and stores it in the style it was given.
  EXPECT_EQ(font, grey.mCachedFont);
  EXPECT_EQ(font, editor.FindOrCreateFont(&gold)) << "colours do not matter";

  // Each style differs from grey in one field. Each must yield a font not seen before, and then
  // the same font again on a second lookup.
  IText other[] = {
    IText(15, PaletteGray, "arial"),  // faces compare case-sensitively
    IText(16, PaletteGray, "Arial"),
    IText(15, PaletteGray, "Arial", 1),
    IText(15, PaletteGray, "Arial", 0, 1, 90),
    IText(15, PaletteGray, "Arial", 0, 1, 0, 1),  // smoothing changes the font's quality
  };
  std::vector<RasterCachedFont*> seen = {font};
  for (IText& t : other)
  {
    RasterCachedFont* f = editor.FindOrCreateFont(&t);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), f)) << t.mFaceName << " " << t.mPointSize;
    seen.push_back(f);
    EXPECT_EQ(f, editor.FindOrCreateFont(&t));
  }

  // Not antialiased and antialiased text of one face and size really differ.
  IText smooth(40, PaletteWhite, "Arial", 0, 0, 0, 2);
  IText rough(40, PaletteWhite, "Arial", 0, 0, 0, 1);
  // Counts the pixels whose red channel is neither 0 nor 255 after drawing white text in a fresh
  // editor; the rough style must produce no such in-between shades.
  auto greyPixels = [&](IText* style) {
    ProbeEditor e(nullptr, 200, 50, 0, "");
    e.CreateDrawBitmaps();
    // The region has to cover the whole buffer, because drawing clips to it.
    e.mRegion = IRECT(0, 0, 200, 50);
    IRECT r(0, 0, 200, 50);
    e.RenderText(style, "5000 ms", &r, false);
    int n = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 200; ++x)
      {
        const unsigned v = RASTER_GETR(RasterGetPixel(e.BackBuffer(), x, y));
        n += v > 0 && v < 255;
      }
    return n;
  };
  EXPECT_GT(greyPixels(&smooth), 50);
  EXPECT_EQ(0, greyPixels(&rough));
}

}  // namespace
