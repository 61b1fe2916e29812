/*
 * Tests the plain value records. IRECT is checked for emptiness, containment, overlap and union,
 * IFrameBitmap for frame offsets along vertical and horizontal strips, and IText for its defaults
 * and face-name truncation.
 */
#include "tests/graphics/graphics_test_util.h"

using namespace graphics_test;

namespace {

TEST(IRECT, EmptinessSizeAndContainment)
{
  EXPECT_TRUE(IRECT().IsEmpty());
  EXPECT_FALSE(IRECT(5, 5, 5, 9).IsEmpty()) << "zero width away from the origin is not empty";
  const IRECT r(10, 20, 30, 60);
  EXPECT_EQ(20, r.Width());
  EXPECT_EQ(40, r.Height());
  // Containment is half-open: the left and top edges are inside, the right and bottom edges are
  // not.
  EXPECT_TRUE(r.ContainsPoint(10, 20));
  EXPECT_FALSE(r.ContainsPoint(30, 20));
  EXPECT_FALSE(r.ContainsPoint(10, 60));
  EXPECT_FALSE(r.ContainsPoint(9, 59));
  EXPECT_FALSE(IRECT().ContainsPoint(0, 0));
}

struct OverlapCase
{
  IRECT a, b;
  bool overlaps;
  IRECT overlap;
  IRECT unite;
};

TEST(IRECT, OverlapAndUnion)
{
  // Overlap is asymmetric at touching edges, giving a zero-width or zero-height overlap in one
  // order only. Uniting with an empty rectangle yields the other rectangle unchanged.
  const OverlapCase cases[] = {
    {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}, {0, 0, 20, 20}},
    // a's right edge touching b's left edge counts, the other way round not.
    {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}, {0, 0, 20, 10}},
    {{10, 0, 20, 10}, {0, 0, 10, 10}, false, {}, {0, 0, 20, 10}},
    {{0, 0, 10, 10}, {0, 10, 10, 20}, true, {0, 10, 10, 10}, {0, 0, 10, 20}},
    {{0, 10, 10, 20}, {0, 0, 10, 10}, false, {}, {0, 0, 10, 20}},
    {{0, 0, 10, 10}, {30, 30, 40, 40}, false, {}, {0, 0, 40, 40}},
    {{}, {1, 2, 3, 4}, false, {}, {1, 2, 3, 4}},
    {{1, 2, 3, 4}, {}, false, {}, {1, 2, 3, 4}},
    {{0, 0, 100, 100}, {40, 40, 50, 50}, true, {40, 40, 50, 50}, {0, 0, 100, 100}},
  };
  for (const OverlapCase& c : cases)
  {
    SCOPED_TRACE(Show(c.a) + " and " + Show(c.b));
    EXPECT_EQ(c.overlaps, c.a.Overlaps(c.b));
    EXPECT_EQ(c.overlap, c.a.OverlapWith(c.b)) << Show(c.a.OverlapWith(c.b));
    EXPECT_EQ(c.unite, c.a.UnionWith(c.b)) << Show(c.a.UnionWith(c.b));
  }
}

TEST(IFrameBitmap, FrameOffsetsAlongTheStrip)
{
  IFrameBitmap knob;
  knob.mWidth = 64;
  knob.mHeight = 8192;
  knob.mFrameCount = 128;
  EXPECT_EQ(0, knob.FrameOffset(1));
  // Frame k starts at (k - 1) times the frame size, so frame 2 of 64-pixel frames starts at 64.
  EXPECT_EQ(64, knob.FrameOffset(2));
  EXPECT_EQ(8128, knob.FrameOffset(128));
  // Frame numbers below 1 give offset 0.
  EXPECT_EQ(0, knob.FrameOffset(0));
  EXPECT_EQ(0, knob.FrameOffset(-5));

  // Rounded from the exact position: 3 frames over 100 pixels.
  IFrameBitmap odd;
  odd.mWidth = 100;
  odd.mHeight = 7;
  odd.mFrameCount = 3;
  // A horizontal strip divides the width, so frames are 100 / 3 pixels wide.
  odd.mStripIsHorizontal = true;
  EXPECT_EQ(33, odd.FrameOffset(2));  // 33.33
  EXPECT_EQ(67, odd.FrameOffset(3));  // 66.67

  IFrameBitmap single = knob;
  single.mFrameCount = 1;
  // With one frame, asking for frame 2 still gives offset 0.
  EXPECT_EQ(0, single.FrameOffset(2));
}

TEST(IText, DefaultsAndFaceLength)
{
  const IText text;
  EXPECT_STREQ("Arial", text.mFaceName);
  EXPECT_EQ(kTextDefaultSize, text.mPointSize);
  EXPECT_EQ(TextDefaultInk, text.mTextColor);
  EXPECT_EQ(TextDefaultEntryPaper, text.mEntryPaper);
  EXPECT_EQ(TextDefaultEntryInk, text.mEntryInk);
  EXPECT_EQ(0, text.mFontStyle);
  EXPECT_EQ(1, text.mAlignment);
  EXPECT_EQ(0, text.mAngle);
  EXPECT_EQ(0, text.mSmoothing);
  EXPECT_EQ(nullptr, text.mCachedFont);

  const IText longFace(14, PaletteRed, "A face name far longer than thirty-one characters");
  // A longer face name is cut to its first 31 characters.
  EXPECT_EQ(31u, std::strlen(longFace.mFaceName));
}

}  // namespace
