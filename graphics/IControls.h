#pragma once

// The controls the editor itself builds: its background image or colour.

#include "graphics/IControl.h"

// An image strip showing the frame that the value selects.
class IBitmapControl : public IControl
{
public:
  IBitmapControl(IPlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                 BlendMode blend = BlendDefault);

  bool Render(IGraphics* graphics) override;

protected:
  IFrameBitmap mBitmap;
};

// A rectangle filled with one colour.
class IPanelControl : public IControl
{
public:
  IPanelControl(IPlugBase* plug, const IRECT* area, const IColor* color);

  bool Render(IGraphics* graphics) override;

protected:
  IColor mColor;
};
