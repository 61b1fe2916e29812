#include "graphics/IControls.h"

#include "graphics/IGraphics.h"

namespace {

IRECT FrameArea(int32_t x, int32_t y, const IFrameBitmap* bitmap)
{
  return IRECT(x, y, x + bitmap->mWidth, y + bitmap->mHeight / bitmap->mFrameCount);
}

}  // namespace

IBitmapControl::IBitmapControl(IPlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                               BlendMode blend)
  : IControl(plug, &static_cast<const IRECT&>(FrameArea(x, y, bitmap)), paramIdx, IChannelBlend(blend, 1.0f)), mBitmap(*bitmap)
{
}

bool IBitmapControl::Render(IGraphics* graphics)
{
  int32_t frame = 1;
  const int32_t n = mBitmap.mFrameCount;
  if (n >= 2)
  {
    const int32_t i = static_cast<int32_t>((n - 1) * mNormValue + 0.5);
    frame = i < 0 ? 1 : (i >= n ? n : i + 1);
  }
  return graphics->BlitBitmapFrame(&mBitmap, &mArea, frame, &mBlendSetting);
}

IPanelControl::IPanelControl(IPlugBase* plug, const IRECT* area, const IColor* color)
  : IControl(plug, area, -1, IChannelBlend(BlendDefault, 1.0f)), mColor(*color)
{
}

bool IPanelControl::Render(IGraphics* graphics)
{
  return graphics->FillArea(&mColor, &mArea, &mBlendSetting);
}
