#pragma once

#include "graphics/IControl.h"
#include "graphics/IGraphics.h"
#include "headless/IGraphicsHeadless.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace graphics_test {

inline std::string Show(const IRECT& r)
{
  return "{" + std::to_string(r.mLeft) + ", " + std::to_string(r.mTop) + ", " + std::to_string(r.mRight) + ", " +
         std::to_string(r.mBottom) + "}";
}

inline std::string Show(RasterPixel p)
{
  return "(r" + std::to_string(RASTER_GETR(p)) + " g" + std::to_string(RASTER_GETG(p)) + " b" +
         std::to_string(RASTER_GETB(p)) + " a" + std::to_string(RASTER_GETA(p)) + ")";
}

inline RasterPixel Opaque(unsigned r, unsigned g, unsigned b)
{
  return RASTER_RGBA(r, g, b, 255);
}

// Every channel within tolerance.
inline ::testing::AssertionResult Near(RasterPixel actual, RasterPixel want, int tolerance = 1)
{
  const auto off = [&](unsigned a, unsigned b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)); };
  if (off(RASTER_GETR(actual), RASTER_GETR(want)) <= tolerance &&
      off(RASTER_GETG(actual), RASTER_GETG(want)) <= tolerance &&
      off(RASTER_GETB(actual), RASTER_GETB(want)) <= tolerance &&
      off(RASTER_GETA(actual), RASTER_GETA(want)) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << Show(actual) << " wanted " << Show(want);
}

// The rectangles of bm whose pixels differ from p, as their bounding box.
inline IRECT ChangedBounds(RasterIBitmap* bm, RasterPixel p)
{
  IRECT r;
  bool any = false;
  for (int y = 0; y < bm->getHeight(); ++y)
  {
    for (int x = 0; x < bm->getWidth(); ++x)
    {
      if (RasterGetPixel(bm, x, y) == p) continue;
      const IRECT px(x, y, x + 1, y + 1);
      if (!any)
        r = px;
      else
        r = IRECT(std::min(r.mLeft, x), std::min(r.mTop, y), std::max(r.mRight, x + 1), std::max(r.mBottom, y + 1));
      any = true;
    }
  }
  return r;
}

inline void Fill(RasterIBitmap* bm, RasterPixel p)
{
  RasterFillRect(bm, 0, 0, bm->getWidth(), bm->getHeight(), p);
}

// The shade a TestControl draws for a value: its red channel.
inline unsigned ShadeOf(double value)
{
  return static_cast<unsigned>(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0));
}

// Fills its area with a shade of red that shows its value; counts its draws.
class TestControl : public IControl
{
public:
  explicit TestControl(const IRECT& area, int32_t paramIdx = -1, PlugBase* plug = nullptr)
      : IControl(plug, &area, paramIdx)
  {}

  bool Render(IGraphics* graphics) override
  {
    ++mRenders;
    const double value = Value();
    const IColor shade(255, static_cast<int32_t>(ShadeOf(value)), 0, 0);
    graphics->FillArea(&shade, &mArea, &mBlendSetting);
    if (mOnRender) mOnRender();
    return true;
  }

  using IControl::RedrawPending;

  int mRenders = 0;
  std::function<void()> mOnRender;
};

// A font whose every character is a solid block kAdvance wide (kInk of it
// inked) and kHeight high, so that text positions are exact on every target.
class BlockFont : public RasterIFont
{
public:
  static constexpr int kAdvance = 5;
  static constexpr int kInk = 4;
  static constexpr int kHeight = 8;

  void SetFromHFont(HFONT, int) override {}
  RasterPixel SetTextColor(RasterPixel color) override
  {
    const RasterPixel previous = mColor;
    mColor = color;
    return previous;
  }

  int DrawText(RasterIBitmap* bm, const char* str, int strcnt, RECT* rect, UINT dtFlags) override
  {
    mLastFlags = dtFlags;
    const int length = strcnt < 0 ? static_cast<int>(std::strlen(str)) : strcnt;
    const int width = length * kAdvance;
    if (dtFlags & DT_CALCRECT)
    {
      rect->right = rect->left + width;
      rect->bottom = rect->top + kHeight;
      return kHeight;
    }
    int left = rect->left;
    if (dtFlags & DT_CENTER)
      left += (rect->right - rect->left - width) / 2;
    else if (dtFlags & DT_RIGHT)
      left = rect->right - width;
    const float alpha = (dtFlags & RASTER_DT_USEFGALPHA) ? RASTER_GETA(mColor) / 255.0f : 1.0f;
    for (int i = 0; i < length; ++i)
      RasterFillRect(bm, left + i * kAdvance, rect->top, kInk, kHeight, mColor | RASTER_RGBA(0, 0, 0, 255), alpha,
                     RASTER_BLIT_MODE_COPY);
    ++mDraws;
    return kHeight;
  }

  RasterPixel mColor = 0;
  UINT mLastFlags = 0;
  int mDraws = 0;
};

// A vertical (or horizontal) strip of n square frames of size s; frame k
// (from 1) is filled with FrameColor(k).
inline RasterPixel FrameColor(int k)
{
  return Opaque(static_cast<unsigned>(10 * k), static_cast<unsigned>(255 - 10 * k), 100);
}

inline std::unique_ptr<RasterMemBitmap> MakeStrip(int n, int s, bool horizontal)
{
  std::unique_ptr<RasterMemBitmap> bm(new RasterMemBitmap(horizontal ? n * s : s, horizontal ? s : n * s));
  for (int k = 1; k <= n; ++k)
  {
    if (horizontal)
      RasterFillRect(bm.get(), (k - 1) * s, 0, s, s, FrameColor(k));
    else
      RasterFillRect(bm.get(), 0, (k - 1) * s, s, s, FrameColor(k));
  }
  return bm;
}

inline IFrameBitmap FrameBitmapOf(RasterIBitmap* image, int frames, bool horizontal)
{
  IFrameBitmap b;
  b.mImage = image;
  b.mWidth = image->getWidth();
  b.mHeight = image->getHeight();
  b.mFrameCount = frames;
  b.mStripIsHorizontal = horizontal;
  return b;
}

// A headless editor that shows its protected state and can count or replace
// its image loader.
class ProbeEditor : public IGraphicsHeadless
{
public:
  using IGraphics::mCapturedControl;
  using IGraphics::mFullRegionRedraw;
  using IGraphics::mKeyFallback;
  using IGraphics::mOutlineControls;
  using IGraphics::mPointerX;
  using IGraphics::mPointerY;
  using IGraphics::mRegion;
  using IGraphics::mScratchBitmap;
  using IGraphicsHeadless::IGraphicsHeadless;

  RasterIBitmap* LoadPlatformBitmap(int32_t id, const char* name) override
  {
    ++mLoads;
    return mLoader ? mLoader(id, name) : IGraphicsHeadless::LoadPlatformBitmap(id, name);
  }

  int mLoads = 0;
  std::function<RasterIBitmap*(int32_t, const char*)> mLoader;
};

// An attached headless editor of the given size with a grey back buffer and
// the whole editor as the region being redrawn.
class EditorFixture : public ::testing::Test
{
protected:
  static constexpr RasterPixel kGrey = RASTER_RGBA(50, 50, 50, 255);

  void MakeEditor(int width, int height, const char* imageFolder = "", PlugBase* plug = nullptr)
  {
    mEditor.reset(new ProbeEditor(plug, width, height, 0, imageFolder));
    mEditor->CreateDrawBitmaps();
    Fill(mEditor->BackBuffer(), kGrey);
    mEditor->mRegion = IRECT(0, 0, width, height);
  }

  RasterPixel Pixel(int x, int y) { return RasterGetPixel(mEditor->BackBuffer(), x, y); }

  std::unique_ptr<ProbeEditor> mEditor;
};

}  // namespace graphics_test
