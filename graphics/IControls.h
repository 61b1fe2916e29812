#pragma once

// The controls the effect's editor is built from, and the editor's own
// background image or colour.

#include "graphics/IControl.h"
#include "platform/containers/CoreString.h"

enum ControlDirection : int32_t
{
  DirectionVertical = 0,
  DirectionHorizontal = 1,  // any non-zero value acts as horizontal
};

enum TextPosition : int32_t
{
  TextBelow = 0,
  TextAbove = 1,
  TextCentred = 2,
  TextLeft = 3,
  TextRight = 4,
};

// The frame (from 1) of a strip that shows a normalised value. A frame
// count below 1 counts as 1; a value that is not finite shows frame 1.
int32_t FrameForValue(int32_t frameCount, double value);

// A strip's frame count; below 1 counts as 1.
int32_t FrameCountOf(const IFrameBitmap* bitmap);
// One frame of the strip with its top-left corner at (x, y).
IRECT FrameArea(int32_t x, int32_t y, const IFrameBitmap* bitmap);
// The change of value a wheel turn makes; finer with Shift or Control.
double WheelChange(const IMouseKeys* keys, int32_t delta);
// A text control's text takes a new text; a change marks the control dirty.
void TakeTextInto(IControl* control, CoreString* string, const char* text);

// An image strip showing the frame that the value selects.
class IBitmapControl : public IControl
{
public:
  IBitmapControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                 BlendMode blend = BlendDefault);

  bool Render(IGraphics* graphics) override;
  // The strip it draws from.
  const IFrameBitmap* Bitmap() const { return &mBitmap; }

protected:
  IFrameBitmap mBitmap;
};

// A bitmap whose every click shows the next frame, wrapping to the first.
class ISwitchControl : public IBitmapControl
{
public:
  using IBitmapControl::IBitmapControl;

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  void MouseDoubleClicked(int32_t x, int32_t y, IMouseKeys* keys) override;
};

// Drag and wheel behaviour of every knob; subclasses draw.
class IKnobControl : public IControl
{
public:
  void MouseDragged(int32_t x, int32_t y, int32_t dx, int32_t dy, IMouseKeys* keys) override;
  void WheelTurned(int32_t x, int32_t y, IMouseKeys* keys, int32_t delta) override;

protected:
  IKnobControl(PlugBase* plug, const IRECT* area, int32_t paramIdx, ControlDirection direction, double gearing);

  int32_t mDirection;
  // A drag of the control's size times the gearing covers the whole range.
  double mGearing;
};

// A knob drawn as one frame of a strip.
class IKnobMultiControl : public IKnobControl
{
public:
  IKnobMultiControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                    ControlDirection direction, double gearing);

  bool Render(IGraphics* graphics) override;
  // The strip it draws from.
  const IFrameBitmap* Bitmap() const { return &mBitmap; }

protected:
  IFrameBitmap mBitmap;
};

// A knob with its parameter's value as text beside it; a click on the text
// asks for a value.
class IKnobMultiControlText : public IKnobMultiControl
{
public:
  IKnobMultiControlText(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                        const IText* style, bool showParamLabel, TextPosition position, int32_t offset);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  bool Render(IGraphics* graphics) override;

  const IRECT* TextRect() const { return &mTextRect; }
  const char* DisplayText() const { return mDisplayString.Get(); }

protected:
  IRECT mTextRect;
  IRECT mImageRect;
  CoreString mDisplayString;
  bool mShowParamLabel;
};

// One text drawn in the control's area.
class ITextControl : public IControl
{
public:
  ITextControl(PlugBase* plug, const IRECT* area, const IText* style, const char* text);

  bool Render(IGraphics* graphics) override;
  // Marks the control dirty when the text changes.
  void TakeTextFromPlug(const char* text);
  const char* Text() const { return mString.Get(); }

protected:
  CoreString mString;
};

// The display text of a parameter; a click opens its menu or text entry.
class ICaptionControl : public ITextControl
{
public:
  ICaptionControl(PlugBase* plug, const IRECT* area, int32_t paramIdx, const IText* style, bool showLabel);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  void MouseDoubleClicked(int32_t x, int32_t y, IMouseKeys* keys) override;
  bool Render(IGraphics* graphics) override;

protected:
  bool mShowLabel;
};

// A rectangle filled with one colour.
class IPanelControl : public IControl
{
public:
  IPanelControl(PlugBase* plug, const IRECT* area, const IColor* color);

  bool Render(IGraphics* graphics) override;

protected:
  IColor mColor;
};
