/*
 * Out-of-line members of the shared graphics records: rectangle intersection and union,
 * construction of a text style with a bounded face name, and a frame's offset along an image
 * strip.
 */
#include "graphics/IGraphicsTypes.h"

#include <algorithm>
#include <cstring>

IRECT IRECT::OverlapWith(const IRECT& other) const
{
  // When the rectangles do not overlap, the result is the all-zero rectangle, which callers test
  // as empty.
  if (!Overlaps(other)) return IRECT();
  return IRECT(std::max(mLeft, other.mLeft), std::max(mTop, other.mTop), std::min(mRight, other.mRight),
               std::min(mBottom, other.mBottom));
}

IRECT IRECT::UnionWith(const IRECT& other) const
{
  // The all-zero rectangle is the union's identity: uniting it with (5,5,10,10) gives (5,5,10,10)
  // unchanged.
  if (IsEmpty()) return other;
  if (other.IsEmpty()) return *this;
  return IRECT(std::min(mLeft, other.mLeft), std::min(mTop, other.mTop), std::max(mRight, other.mRight),
               std::max(mBottom, other.mBottom));
}

IText::IText(int32_t pointSize, const IColor& textColor, const char* faceName, int32_t fontStyle, int32_t alignment,
             int32_t angle, int32_t smoothing, const IColor& entryPaper, const IColor& entryInk)
    : mPointSize(pointSize), mTextColor(textColor), mEntryPaper(entryPaper), mEntryInk(entryInk), mFontStyle(fontStyle),
      mAlignment(alignment), mAngle(angle), mSmoothing(smoothing)
{
  SetFaceName(faceName);
}

void IText::SetFaceName(const char* faceName)
{
  // The buffer is zero-filled and the copy takes at most size − 1 characters, so the last byte
  // stays a terminator. A longer name is cut short, and null gives "".
  std::memset(mFaceName, 0, sizeof(mFaceName));
  if (faceName) std::strncpy(mFaceName, faceName, sizeof(mFaceName) - 1);
}

int32_t IFrameBitmap::FrameOffset(int32_t frame) const
{
  // Frames 1 and below, and strips of fewer than two frames, start at offset 0.
  if (mFrameCount < 2 || frame <= 1) return 0;
  const double size = mStripIsHorizontal ? mWidth : mHeight;
  // Rounded to the nearest pixel. In a 300-wide horizontal strip of 3 frames, frame 2 is at 100
  // and frame 3 at 200.
  return static_cast<int32_t>((frame - 1) * size / mFrameCount + 0.5);
}
