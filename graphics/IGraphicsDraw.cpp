// The drawing operations controls call while they render into the back buffer.

#include "graphics/IGraphics.h"

#include "graphics/RasterModes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Helper for the span and outline strokes: draws a 1-pixel, fully opaque, copy-mode line without
// antialiasing and ignores any blend.
void PlainLine(RasterIBitmap* dest, const IColor* color, int x1, int y1, int x2, int y2)
{
  RasterLine(dest, x1, y1, x2, y2, ColorToPixel(color), 1.0f, RASTER_BLIT_MODE_COPY, false);
}

// Clamps to the range 0 to 1. For example, 1.3 gives 1 and -0.2 gives 0, so the fraction strokes
// stay between the rectangle's edges.
float ClampFraction(float f)
{
  return std::min(1.0f, std::max(0.0f, f));
}

}  // namespace

// Clips dest to mRegion and moves the source origin by as much as the clip moved the top-left
// corner. For example, with dest left 10, mRegion starting at left 15, and srcX 0, the clip's left
// is 15, so the source x becomes 0 + 15 - 10 = 5 and the pixels stay aligned.
bool IGraphics::BlitBitmap(IFrameBitmap* bitmap, IRECT* dest, int32_t srcX, int32_t srcY, IChannelBlend* blend)
{
  // A bitmap with no image draws nothing but still reports success.
  if (!bitmap->mImage) return true;
  const IRECT c = dest->OverlapWith(mRegion);
  if (c.IsEmpty()) return true;
  RasterBlit(mBackBuffer, bitmap->mImage, c.mLeft, c.mTop, srcX + c.mLeft - dest->mLeft, srcY + c.mTop - dest->mTop,
             c.Width(), c.Height(), BlendOpacity(blend), BlendRasterMode(blend));
  return true;
}

bool IGraphics::BlitBitmapFrame(IFrameBitmap* bitmap, IRECT* dest, int32_t frame, IChannelBlend* blend)
{
  // FrameOffset gives the frame's start along the strip. It is applied to x for horizontal strips
  // and to y for vertical ones.
  const int32_t offset = bitmap->FrameOffset(frame);
  if (bitmap->mStripIsHorizontal) return BlitBitmap(bitmap, dest, offset, 0, blend);
  return BlitBitmap(bitmap, dest, 0, offset, blend);
}

bool IGraphics::BlitRotated(IFrameBitmap* bitmap, int32_t centreX, int32_t centreY, double angle, int32_t yOffset,
                            IChannelBlend* blend)
{
  if (!bitmap->mImage) return true;
  // Places the image's centre at centreX, centreY; for example, a 40x30 image centred at (100, 50)
  // starts at left 80, top 35. Bilinear filtering is always added to the blend's mode.
  const int32_t w = bitmap->mWidth;
  const int32_t h = bitmap->mHeight;
  RasterRotatedBlit(mBackBuffer, bitmap->mImage, centreX - w / 2, centreY - h / 2, w, h, 0.0f, 0.0f,
                    static_cast<float>(w), static_cast<float>(h), static_cast<float>(angle), false, BlendOpacity(blend),
                    BlendRasterMode(blend) | RASTER_BLIT_FILTER_BILINEAR, 0.0f, static_cast<float>(yOffset));
  return true;
}

bool IGraphics::BlitRotatedMask(IFrameBitmap* base, IFrameBitmap* mask, IFrameBitmap* top, int32_t x, int32_t y,
                                double angleDegrees, IChannelBlend* blend)
{
  if (!base->mImage) return true;
  // Builds the result in the scratch bitmap in three steps: a copy of the base, then the mask
  // rotated on in add mode, then the top image rotated on in copy mode. Only this composite goes
  // to the back buffer. The scratch bitmap is created here if none exists yet.
  if (!mScratchBitmap) mScratchBitmap = new RasterMemBitmap(0, 0, 4);
  RasterCopy(mScratchBitmap, base->mImage);
  const int32_t w = base->mWidth;
  const int32_t h = base->mHeight;
  // Converts degrees to radians; for example, 90 gives about 1.5708.
  const float angle = static_cast<float>(angleDegrees * kPi / 180.0);
  // For an odd width, the horizontal offset passed to both rotated blits is -0.5; for example,
  // width 31 gives -0.5 and width 32 gives 0.
  const float centreX = (w % 2) ? -0.5f : 0.0f;
  const int filtered = RASTER_BLIT_USE_ALPHA | RASTER_BLIT_FILTER_BILINEAR;
  if (mask->mImage)
    RasterRotatedBlit(mScratchBitmap, mask->mImage, 0, 0, w, h, 0.0f, 0.0f, static_cast<float>(mask->mWidth),
                      static_cast<float>(mask->mHeight), angle, true, 1.0f, RASTER_BLIT_MODE_ADD | filtered, centreX,
                      0.0f);
  if (top->mImage)
    RasterRotatedBlit(mScratchBitmap, top->mImage, 0, 0, w, h, 0.0f, 0.0f, static_cast<float>(top->mWidth),
                      static_cast<float>(top->mHeight), angle, true, 1.0f, RASTER_BLIT_MODE_COPY | filtered, centreX,
                      0.0f);
  // The composite has the base's size and is placed with its top-left at x, y. The source offset
  // makes up for clipping to mRegion, as in BlitBitmap.
  IRECT dest(x, y, x + w, y + h);
  const IRECT c = dest.OverlapWith(mRegion);
  if (c.IsEmpty()) return true;
  RasterBlit(mBackBuffer, mScratchBitmap, c.mLeft, c.mTop, c.mLeft - x, c.mTop - y, c.Width(), c.Height(),
             BlendOpacity(blend), BlendRasterMode(blend));
  return true;
}

bool IGraphics::PlotPoint(const IColor* color, IChannelBlend* blend, float x, float y)
{
  // Rounds by adding 0.5 and truncating; for non-negative coordinates, 3.6 gives 4 and 3.4 gives
  // 3.
  RasterPutPixel(mBackBuffer, static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f), ColorToPixel(color),
                 BlendOpacity(blend), BlendRasterMode(blend));
  return true;
}

bool IGraphics::WritePixel(const IColor* color, int32_t x, int32_t y)
{
  // Outside the buffer nothing is written.
  if (!mBackBuffer || !mBackBuffer->getBits() || x < 0 || y < 0 || x >= mBackBuffer->getWidth() ||
      y >= mBackBuffer->getHeight())
    return true;
  // Stores the packed pixel directly with no blending, using the row span as the stride. The row
  // offset is widened to 64 bits before indexing.
  mBackBuffer->getBits()[static_cast<long long>(y) * mBackBuffer->getRowSpan() + x] = ColorToPixel(color);
  return true;
}

bool IGraphics::StrokeLine(const IColor* color, IChannelBlend* blend, bool antialias, float x1, float y1, float x2,
                           float y2)
{
  // Float endpoints are truncated toward zero, not rounded as PlotPoint rounds them.
  RasterLine(mBackBuffer, static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
             ColorToPixel(color), BlendOpacity(blend), BlendRasterMode(blend), antialias);
  return true;
}

bool IGraphics::StrokeArc(const IColor* color, IChannelBlend* blend, bool antialias, float cx, float cy, float radius,
                          float fromAngle, float toAngle)
{
  RasterArc(mBackBuffer, cx, cy, radius, fromAngle, toAngle, ColorToPixel(color), BlendOpacity(blend),
            BlendRasterMode(blend), antialias);
  return true;
}

bool IGraphics::StrokeCircle(const IColor* color, IChannelBlend* blend, bool antialias, float cx, float cy,
                             float radius)
{
  RasterCircle(mBackBuffer, cx, cy, radius, ColorToPixel(color), BlendOpacity(blend), BlendRasterMode(blend),
               antialias);
  return true;
}

bool IGraphics::StrokeRoundedRect(const IColor* color, IRECT* r, IChannelBlend* blend, int32_t cornerRadius,
                                  bool antialias)
{
  RasterRoundRect(mBackBuffer, r->mLeft, r->mTop, r->Width(), r->Height(), cornerRadius, ColorToPixel(color),
                  BlendOpacity(blend), BlendRasterMode(blend), antialias);
  return true;
}

bool IGraphics::FillRoundedRect(const IColor* color, IRECT* r, IChannelBlend* blend, int32_t cornerRadius,
                                bool antialias)
{
  const RasterPixel pixel = ColorToPixel(color);
  const float alpha = BlendOpacity(blend);
  const int mode = BlendRasterMode(blend);
  const int cr = cornerRadius;
  const int w = r->Width();
  const int h = r->Height();
  // The shape is built from three rectangles and four discs: a full-height centre band w - 2*cr
  // wide, two side bands cr wide and h - 2*cr tall, and a disc of radius cr at each inner corner.
  // For example, r (0,0,100,40) with cr 8 gives a band at x 8 of width 84, and side bands at x 0
  // and x 92 from y 8 with height 24.
  RasterFillRect(mBackBuffer, r->mLeft + cr, r->mTop, w - 2 * cr, h, pixel, alpha, mode);
  RasterFillRect(mBackBuffer, r->mLeft, r->mTop + cr, cr, h - 2 * cr, pixel, alpha, mode);
  RasterFillRect(mBackBuffer, r->mRight - cr, r->mTop + cr, cr, h - 2 * cr, pixel, alpha, mode);
  const float radius = static_cast<float>(cr);
  const float left = static_cast<float>(r->mLeft + cr);
  const float top = static_cast<float>(r->mTop + cr);
  // The right and bottom centres are pulled in one pixel more than the left and top ones; in the
  // 100 by 40 example, the disc centres are (8,8), (91,8), (8,31) and (91,31).
  const float right = static_cast<float>(r->mRight - cr - 1);
  const float bottom = static_cast<float>(r->mBottom - cr - 1);
  RasterFillCircle(mBackBuffer, left, top, radius, pixel, alpha, mode, antialias);
  RasterFillCircle(mBackBuffer, right, bottom, radius, pixel, alpha, mode, antialias);
  RasterFillCircle(mBackBuffer, right, top, radius, pixel, alpha, mode, antialias);
  RasterFillCircle(mBackBuffer, left, bottom, radius, pixel, alpha, mode, antialias);
  return true;
}

bool IGraphics::FillArea(const IColor* color, IRECT* r, IChannelBlend* blend)
{
  RasterFillRect(mBackBuffer, r->mLeft, r->mTop, r->Width(), r->Height(), ColorToPixel(color), BlendOpacity(blend),
                 BlendRasterMode(blend));
  return true;
}

bool IGraphics::FillDisc(const IColor* color, int32_t cx, int32_t cy, float radius, IChannelBlend* blend,
                         bool antialias)
{
  // The integer centre is passed on as float.
  RasterFillCircle(mBackBuffer, static_cast<float>(cx), static_cast<float>(cy), radius, ColorToPixel(color),
                   BlendOpacity(blend), BlendRasterMode(blend), antialias);
  return true;
}

bool IGraphics::FillTriangleShape(const IColor* color, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                  int32_t y3, IChannelBlend* blend)
{
  RasterFillTriangle(mBackBuffer, x1, y1, x2, y2, x3, y3, ColorToPixel(color), BlendOpacity(blend),
                     BlendRasterMode(blend));
  return true;
}

bool IGraphics::FillConvexShape(const IColor* color, int32_t* xs, int32_t* ys, int32_t count, IChannelBlend* blend)
{
  RasterFillConvexPolygon(mBackBuffer, xs, ys, count, ColorToPixel(color), BlendOpacity(blend), BlendRasterMode(blend));
  return true;
}

IColor IGraphics::ReadPixel(int32_t x, int32_t y)
{
  // Outside the buffer the raster kit reads transparent.
  return PixelToColor(RasterGetPixel(mBackBuffer, x, y));
}

bool IGraphics::StrokeVerticalSpan(const IColor* color, int32_t x, int32_t y1, int32_t y2)
{
  PlainLine(mBackBuffer, color, x, y1, x, y2);
  return true;
}

bool IGraphics::StrokeHorizontalSpan(const IColor* color, int32_t y, int32_t x1, int32_t x2)
{
  PlainLine(mBackBuffer, color, x1, y, x2, y);
  return true;
}

bool IGraphics::StrokeRectOutline(const IColor* color, IRECT* r)
{
  // Draws four 1-pixel lines from corner to corner, with the bottom and right edges drawn at
  // mBottom and mRight themselves.
  PlainLine(mBackBuffer, color, r->mLeft, r->mTop, r->mRight, r->mTop);
  PlainLine(mBackBuffer, color, r->mLeft, r->mBottom, r->mRight, r->mBottom);
  PlainLine(mBackBuffer, color, r->mLeft, r->mTop, r->mLeft, r->mBottom);
  PlainLine(mBackBuffer, color, r->mRight, r->mTop, r->mRight, r->mBottom);
  return true;
}

bool IGraphics::StrokeVerticalAtFraction(const IColor* color, IRECT* r, float fraction)
{
  // Measured from the left edge; for example, left 10, right 110 and fraction 0.25 give x 35.
  const int x = r->mLeft + static_cast<int>(static_cast<float>(r->mRight - r->mLeft) * ClampFraction(fraction));
  PlainLine(mBackBuffer, color, x, r->mTop, x, r->mBottom);
  return true;
}

bool IGraphics::StrokeHorizontalAtFraction(const IColor* color, IRECT* r, float fraction)
{
  // Measured upward from the bottom edge, so 0 is the bottom and 1 is the top; for example, top 0,
  // bottom 80 and fraction 0.25 give y 60.
  const int y = r->mBottom - static_cast<int>(static_cast<float>(r->mBottom - r->mTop) * ClampFraction(fraction));
  PlainLine(mBackBuffer, color, r->mLeft, y, r->mRight, y);
  return true;
}

bool IGraphics::StrokeRadialLine(const IColor* color, IChannelBlend* blend, bool antialias, float cx, float cy,
                                 float angle, float rMin, float rMax)
{
  // The angle is in radians, with 0 pointing straight up and positive angles turning clockwise on
  // screen. For example, angle pi/2 from (50, 50) with rMin 10 and rMax 20 strokes from (60, 50)
  // to (70, 50).
  const float sinA = std::sin(angle);
  const float cosA = std::cos(angle);
  return StrokeLine(color, blend, antialias, cx + sinA * rMin, cy - cosA * rMin, cx + sinA * rMax, cy - cosA * rMax);
}

void* IGraphics::BackBufferPixels()
{
  // Null before CreateDrawBitmaps and after the bitmaps are deleted.
  return mBackBuffer ? mBackBuffer->getBits() : nullptr;
}
