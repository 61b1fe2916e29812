/*
 * Shared helpers and the basic editor controls. Frame-strip images are stacked vertically, and a
 * normalized value picks a 1-based frame from them. Knobs change their value by drag or wheel,
 * switches step through frames and wrap, text controls draw a string, captions draw a parameter's
 * formatted text, and panels fill their area with a color. Controls change mNormValue and then
 * call MarkDirty; with true, MarkDirty clamps the value and sends it to the plug-in.
 */
#include "graphics/IControls.h"

#include "core/IParam.h"
#include "graphics/IGraphics.h"

#include <cmath>
#include <cstring>

namespace {

// One wheel notch moves 0.01 of the range, or 0.001 with Shift or Control.
constexpr double kWheelStep = 0.01;
constexpr double kFineFactor = 10.0;  // Shift or Control: ten times finer
// A switch wraps once its value passes this, not 1.0, so a last step that
// lands a rounding error above 1 still shows the last frame.
constexpr double kSwitchWrap = 1.001;

bool FineKeys(const IMouseKeys* keys)
{
  return keys && (keys->mShift || keys->mControl);
}

// The parameter's display text, with a blank and the unit label when asked;
// false when the display text itself is empty.
bool FormatParamText(const IParam* param, bool withLabel, CoreString* out)
{
  char value[kParamTextSize];
  param->FormatValue(param->mPlainValue, false, value, true);
  out->Set(value);
  if (withLabel)
  {
    out->Append(" ");
    out->Append(param->UnitLabel());
  }
  // Only the value text decides the result, so a unit label alone never counts as text.
  return value[0] != '\0';
}

bool BlitFrameForValue(IGraphics* graphics, IFrameBitmap* bitmap, IRECT* area, double value, IChannelBlend* blend)
{
  return graphics->BlitBitmapFrame(bitmap, area, FrameForValue(bitmap->mFrameCount, value), blend);
}

}  // namespace

// A count below 1 is treated as 1 so FrameArea never divides by zero.
int32_t FrameCountOf(const IFrameBitmap* bitmap)
{
  return bitmap->mFrameCount < 1 ? 1 : bitmap->mFrameCount;
}

// One frame's box: a 60-pixel-tall frame of a 128-frame strip means mHeight 7680, and the box is
// mWidth x 60 at (x, y).
IRECT FrameArea(int32_t x, int32_t y, const IFrameBitmap* bitmap)
{
  return IRECT(x, y, x + bitmap->mWidth, y + bitmap->mHeight / FrameCountOf(bitmap));
}

// Three notches up give 0.03, or 0.003 with Shift or Control.
double WheelChange(const IMouseKeys* keys, int32_t delta)
{
  return delta * (FineKeys(keys) ? kWheelStep / kFineFactor : kWheelStep);
}

void TakeTextInto(IControl* control, CoreString* string, const char* text)
{
  // A null text compares as empty, and unchanged text returns without marking the control, so
  // repeated pushes cause no redraw.
  if (std::strcmp(string->Get(), text ? text : "") == 0) return;
  control->MarkDirty(false);
  string->Set(text);
}

// Rounds to the nearest frame, 1-based: n = 128 and value 0.5 give trunc(127 * 0.5 + 0.5) = 64, so
// frame 65; values above 1 give frame n.
int32_t FrameForValue(int32_t frameCount, double value)
{
  const int32_t n = frameCount < 1 ? 1 : frameCount;
  const double i = std::trunc((n - 1) * value + 0.5);
  // NaN, infinities and negative values show the first frame.
  if (!std::isfinite(i) || i < 0.0) return 1;
  if (i >= n) return n;
  return static_cast<int32_t>(i) + 1;
}

IBitmapControl::IBitmapControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                               BlendMode blend)
    : IControl(plug, &static_cast<const IRECT&>(FrameArea(x, y, bitmap)), paramIdx, IChannelBlend(blend, 1.0f)),
      mBitmap(*bitmap)
{}

bool IBitmapControl::Render(IGraphics* graphics)
{
  return BlitFrameForValue(graphics, &mBitmap, &mArea, mNormValue, &mBlendSetting);
}

void ISwitchControl::MousePressed(int32_t, int32_t, IMouseKeys* keys)
{
  if (keys && keys->mRight)
  {
    AskForValue();
  }
  else
  {
    const int32_t n = FrameCountOf(&mBitmap);
    // Steps by 1/(n-1). With n = 3: 0, 0.5, 1, then 1.5 passes kSwitchWrap and wraps to 0.
    double value = mNormValue + (n < 2 ? 1.0 : 1.0 / (n - 1));
    if (value > kSwitchWrap) value = 0.0;
    mNormValue = value;
  }
  // Reached after both a prompt and a step, so the current value always goes to the plug-in.
  MarkDirty(true);
}

void ISwitchControl::MouseDoubleClicked(int32_t x, int32_t y, IMouseKeys* keys)
{
  // Makes a double click count as a second press, so two quick clicks step twice.
  MousePressed(x, y, keys);
}

IKnobControl::IKnobControl(PlugBase* plug, const IRECT* area, int32_t paramIdx, ControlDirection direction,
                           double gearing)
    : IControl(plug, area, paramIdx, IChannelBlend(BlendDefault, 1.0f)), mDirection(direction), mGearing(gearing)
{}

void IKnobControl::MouseDragged(int32_t, int32_t, int32_t dx, int32_t dy, IMouseKeys* keys)
{
  const double gearing = FineKeys(keys) ? mGearing * kFineFactor : mGearing;
  // Sizes of the knob itself, not of a click area widened for its text.
  const int32_t size = mDirection ? mArea.mRight - mArea.mLeft : mArea.mTop - mArea.mBottom;
  // A zero-size area would divide by zero.
  if (size == 0) return;
  // Upward drags (negative dy) raise a vertical knob: its size is negative.
  const double moved = mDirection ? dx : dy;
  // Not clamped here; MarkDirty clamps it. With size -60 and gearing 4, dragging up 60 pixels (dy
  // = -60) adds -60 / -60 / 4 = 0.25, and with Shift it adds 0.025.
  mNormValue = mNormValue + moved / size / gearing;
  MarkDirty(true);
}

void IKnobControl::WheelTurned(int32_t, int32_t, IMouseKeys* keys, int32_t delta)
{
  // The result may leave 0 to 1; MarkDirty clamps it.
  mNormValue = mNormValue + WheelChange(keys, delta);
  MarkDirty(true);
}

IKnobMultiControl::IKnobMultiControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                                     ControlDirection direction, double gearing)
    : IKnobControl(plug, &static_cast<const IRECT&>(FrameArea(x, y, bitmap)), paramIdx, direction, gearing),
      mBitmap(*bitmap)
{}

bool IKnobMultiControl::Render(IGraphics* graphics)
{
  return BlitFrameForValue(graphics, &mBitmap, &mArea, mNormValue, &mBlendSetting);
}

IKnobMultiControlText::IKnobMultiControlText(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx,
                                             const IFrameBitmap* bitmap, const IText* style, bool showParamLabel,
                                             TextPosition position, int32_t offset)
    : IKnobMultiControl(plug, x, y, paramIdx, bitmap, DirectionVertical, 4.0), mImageRect(FrameArea(x, y, bitmap)),
      mShowParamLabel(showParamLabel)
{
  mTextStyle = *style;
  mNoPrompt = false;
  const int32_t s = style->mPointSize;
  // The text row is the point size plus 4: 18 pixels for size 14. Below the image it spans bottom
  // + 4 + offset to bottom + 22 + offset.
  const int32_t h = s + 4;
  const IRECT& c = mImageRect;
  const int32_t vt = c.mTop + 2 + ((c.mBottom - c.mTop) / 2 - h / 2);
  switch (position)
  {
    case TextBelow:
      mTextRect = IRECT(c.mLeft, c.mBottom + 4 + offset, c.mRight, c.mBottom + 4 + h + offset);
      // Each side placement extends the click area over the text; centred text is already inside
      // the image.
      mClickArea.mBottom = mTextRect.mBottom;
      break;
    case TextAbove:
      mTextRect = IRECT(c.mLeft, c.mTop - h - 4, c.mRight, c.mTop);
      mClickArea.mTop = mTextRect.mTop;
      break;
    case TextCentred: mTextRect = IRECT(c.mLeft, vt, c.mRight, vt + h); break;
    case TextLeft:
      mTextRect = IRECT(2 * c.mLeft - c.mRight, vt, c.mLeft, vt + h);
      mClickArea.mLeft = mTextRect.mLeft;
      break;
    case TextRight:
      mTextRect = IRECT(c.mRight + 2, vt, c.mLeft + 6 * s + 2, vt + h);
      mClickArea.mRight = mTextRect.mRight;
      break;
  }
  // Set before the first draw, so the first repaint already covers the text row.
  mTextExtent = TextExtentOf(mTextRect);
}

void IKnobMultiControlText::MousePressed(int32_t x, int32_t y, IMouseKeys* keys)
{
  if (mTextRect.ContainsPoint(x, y))
  {
    IParam* param = BoundIParam();
    IGraphics* editor = Editor();
    if (mBoundParam >= 0 && !mNoPrompt && param && editor)
    {
      editor->AskForParamValue(this, param, &mTextRect);
      SetRedrawPending();
    }
    return;
  }
  // The image: no change, but the value goes to the plug-in once more.
  IKnobControl::MouseDragged(x, y, 0, 0, keys);
}

bool IKnobMultiControlText::Render(IGraphics* graphics)
{
  IKnobMultiControl::Render(graphics);
  const IParam* param = BoundIParam();
  if (!param || !FormatParamText(param, mShowParamLabel, &mDisplayString))
  {
    // Records an empty extent, so the text area from an earlier draw no longer counts toward the
    // redraw area.
    NoteTextDrawn(IRECT());
    return true;
  }
  // The text rectangle follows the text: its size, placed by the alignment.
  graphics->RenderText(&mTextStyle, mDisplayString.Get(), &mTextRect, true);
  NoteTextDrawn(mTextRect);
  return graphics->RenderText(&mTextStyle, mDisplayString.Get(), &mTextRect, false);
}

ITextControl::ITextControl(PlugBase* plug, const IRECT* area, const IText* style, const char* text)
    : IControl(plug, area, -1, IChannelBlend(BlendDefault, 1.0f)), mString(text)
{
  mTextStyle = *style;
}

bool ITextControl::Render(IGraphics* graphics)
{
  if (mString.GetLength() == 0)
  {
    NoteTextDrawn(IRECT());
    return true;
  }
  IRECT drawn = mArea;
  // Measured in a copy so mArea keeps its size; the text is then drawn into another copy.
  graphics->MeasureTextRect(&mTextStyle, mString.Get(), &drawn);
  NoteTextDrawn(drawn);
  IRECT where = mArea;
  return graphics->RenderText(&mTextStyle, mString.Get(), &where, false);
}

void ITextControl::TakeTextFromPlug(const char* text)
{
  TakeTextInto(this, &mString, text);
}

ICaptionControl::ICaptionControl(PlugBase* plug, const IRECT* area, int32_t paramIdx, const IText* style,
                                 bool showLabel)
    : ITextControl(plug, area, style, ""), mShowLabel(showLabel)
{
  mNoPrompt = false;
  // Bound after construction, because ITextControl passes -1 to the base.
  mBoundParam = paramIdx;
}

void ICaptionControl::MousePressed(int32_t, int32_t, IMouseKeys* keys)
{
  // Either button opens value entry; a press with no keys does nothing.
  if (keys && (keys->mLeft || keys->mRight)) AskForValue();
}

void ICaptionControl::MouseDoubleClicked(int32_t, int32_t, IMouseKeys*)
{
  AskForValue();
}

bool ICaptionControl::Render(IGraphics* graphics)
{
  const IParam* param = BoundIParam();
  // The string is rewritten from the parameter on every draw, just before ITextControl::Render
  // draws it.
  if (param) FormatParamText(param, mShowLabel, &mString);
  return ITextControl::Render(graphics);
}

IPanelControl::IPanelControl(PlugBase* plug, const IRECT* area, const IColor* color)
    : IControl(plug, area, -1, IChannelBlend(BlendDefault, 1.0f)), mColor(*color)
{}

bool IPanelControl::Render(IGraphics* graphics)
{
  // Fills the whole area with the color, using the control's blend and opacity.
  return graphics->FillArea(&mColor, &mArea, &mBlendSetting);
}
