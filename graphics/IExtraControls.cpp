/*
 * Implements the extra control kinds. Most of them turn presses, drags, wheel turns or releases
 * into a normalised value in mNormValue and draw that value through IGraphics. Controls that pick
 * among choices keep one rectangle per choice in a buffer, and the shared ChoiceAt maps a hit
 * rectangle's index to a value. The fader and knobs work out a handle position or an angle from
 * the value each time they render. The file selector moves through three states, Open during the
 * dialog, Chosen after it and Idle after the next redraw query, so its image shows only while the
 * dialog runs.
 */
#include "graphics/IExtraControls.h"

#include "core/IParam.h"
#include "core/PlugBase.h"
#include "core/TextCopy.h"
#include "graphics/IGraphics.h"

#include <cmath>
#include <cstring>

namespace {

// The value of the first of n choice rectangles that contains the point:
// i / (n - 1). False when none does, and when fewer than two choices leave
// no value to give, so the control keeps its own.
bool ChoiceAt(const CoreTypedBuf<IRECT>& rects, int32_t x, int32_t y, double* value)
{
  // Example: with three rectangles, a point in the second gives 1 / 2 = 0.5 and a point in the
  // third gives 2 / 2 = 1.0.
  const int32_t n = rects.GetSize();
  if (n < 2) return false;
  for (int32_t i = 0; i < n; ++i)
  {
    if (!rects.Get()[i].ContainsPoint(x, y)) continue;
    *value = static_cast<double>(i) / (n - 1);
    return true;
  }
  return false;
}

// A zero-filled field holding as much of text as fits.
void CopyField(char* field, int size, const char* text)
{
  // Zero-filling first means a null or empty text leaves the field's first character 0, which
  // IURLControl::MousePressed tests to skip an address.
  std::memset(field, 0, static_cast<size_t>(size));
  if (text && *text) CopyUtf8ToField(field, size, text, std::strlen(text));
}

}  // namespace

void IControl::DrawBitmapFontText(IGraphics* graphics, IFrameBitmap* font, const IRECT* r, const IText* style,
                                  IChannelBlend* blend, const char* text, bool vCentre, bool multiLine,
                                  int32_t charWidth, int32_t charHeight, int32_t charOffset)
{
  if (!text || !*text) return;
  const int32_t w = r->Width();
  // Guards the division by charWidth below and rejects an empty box before anything is drawn.
  if (charWidth <= 0 || charHeight <= 0 || w <= 0 || r->Height() <= 0) return;
  // 64-bit lengths keep length * charWidth and the alignment sums from overflowing int32 for long
  // texts.
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  const int64_t textWidth = length * charWidth;

  const int32_t y = vCentre ? r->mTop + (r->Height() - charHeight) / 2 : r->mTop;
  int64_t x = r->mLeft;
  // Alignment 0 is left, 1 centred, and any other value is right. Example: width 100 and text
  // width 60 start at left + 20 when centred and at right - 60 when right-aligned. A text wider
  // than the box starts left of it.
  if (style->mAlignment == 1)
    x = r->mLeft + (w - textWidth) / 2;
  else if (style->mAlignment != 0)
    x = r->mRight - textWidth;

  // On one line only the first w / charWidth characters are drawn. Multi-line text that fits stays
  // on one line, and wider text wraps into ceil(length / perLine) lines. Example: width 100,
  // charWidth 12 and 20 characters give 8 per line and 3 lines.
  int64_t perLine = w / charWidth;
  int64_t lines = 1;
  if (multiLine && textWidth <= w)
    perLine = length;
  else if (multiLine && perLine > 0)
    lines = (length + perLine - 1) / perLine;
  // A box narrower than one character draws nothing.
  if (perLine <= 0) return;

  int64_t next = 0;
  for (int64_t line = 0; line < lines && next < length; ++line)
  {
    const int32_t top = static_cast<int32_t>(y + line * charHeight);
    int64_t cellLeft = x;
    for (int64_t i = 0; i < perLine && next < length; ++i, ++next)
    {
      IRECT cell(static_cast<int32_t>(cellLeft), top, static_cast<int32_t>(cellLeft + charWidth), top + charHeight);
      // Codes above 127 count as negative: like those below 32, frame 1.
      const int32_t frame = static_cast<signed char>(text[next]) - 31;
      graphics->BlitBitmapFrame(font, &cell, frame, blend);
      // charOffset spaces cells apart, but the alignment and per-line counts above use charWidth
      // alone.
      cellLeft += charWidth + charOffset;
    }
  }
}

ISwitchPopUpControl::ISwitchPopUpControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx,
                                         const IFrameBitmap* bitmap, BlendMode blend)
    : ISwitchControl(plug, x, y, paramIdx, bitmap, blend)
{
  mNoPrompt = false;
}

void ISwitchPopUpControl::MousePressed(int32_t, int32_t, IMouseKeys*)
{
  // The pressed point is ignored; the new value comes only from the prompt.
  AskForValue();
  MarkDirty(true);
}

ISwitchFramesControl::ISwitchFramesControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx,
                                           const IFrameBitmap* bitmap, bool framesHorizontal, BlendMode blend)
    : ISwitchControl(plug, x, y, paramIdx, bitmap, blend), mFrameRects(4096), mFramesHorizontal(framesHorizontal)
{
  mNoPrompt = false;
  LayOutFrames(FrameCountOf(bitmap));
}

void ISwitchFramesControl::LayOutFrames(int32_t count)
{
  // A count of zero or less, or a failed resize, leaves the rectangles as they were.
  IRECT* rects = count > 0 ? mFrameRects.Resize(count) : nullptr;
  if (!rects) return;
  const IRECT& a = mArea;
  // Integer division leaves any remainder unclaimed at the end. Example: height 100 and 3 frames
  // give step 33 and bands 0-33, 33-66 and 66-99, so the last row takes no clicks.
  const int32_t step = (mFramesHorizontal ? a.Width() : a.Height()) / count;
  for (int32_t i = 0; i < count; ++i)
  {
    const int32_t start = i * step;
    rects[i] = mFramesHorizontal ? IRECT(a.mLeft + start, a.mTop, a.mLeft + start + step, a.mBottom)
                                 : IRECT(a.mLeft, a.mTop + start, a.mRight, a.mTop + start + step);
  }
}

void ISwitchFramesControl::MousePressed(int32_t x, int32_t y, IMouseKeys*)
{
  double value = 0.0;
  // A press outside every band, or a strip of fewer than two frames, keeps the current value.
  if (ChoiceAt(mFrameRects, x, y, &value)) mNormValue = value;
  MarkDirty(true);
}

void ISwitchFramesControl::MoveTo(int32_t x, int32_t y)
{
  IControl::MoveTo(x, y);
  // The rectangles hold absolute coordinates taken from mArea, so they are rebuilt with the same
  // count after the base call moves the control.
  LayOutFrames(mFrameRects.GetSize());
}

IInvisibleSwitchControl::IInvisibleSwitchControl(PlugBase* plug, IRECT area, int32_t paramIdx)
    : IControl(plug, &area, paramIdx, IChannelBlend(BlendOverwrite, 1.0f))
{}

void IInvisibleSwitchControl::MousePressed(int32_t, int32_t, IMouseKeys*)
{
  // Any value below 0.5 becomes 1 and any other becomes 0.
  mNormValue = mNormValue < 0.5 ? 1.0 : 0.0;
  MarkDirty(true);
}

bool IInvisibleSwitchControl::Render(IGraphics*)
{
  return true;
}

IRadioButtonsControl::IRadioButtonsControl(PlugBase* plug, IRECT area, int32_t paramIdx, int32_t buttons,
                                           const IFrameBitmap* bitmap, ControlDirection direction, bool reverse)
    : IControl(plug, &area, paramIdx, IChannelBlend(BlendDefault, 1.0f)), mButtonRects(4096), mBitmap(*bitmap)
{
  // A negative button count is treated as zero, which leaves no buttons, so Render draws nothing
  // and presses keep the value.
  const int32_t n = buttons > 0 ? buttons : 0;
  IRECT* rects = n > 0 ? mButtonRects.Resize(n) : nullptr;
  if (!rects) return;
  const int32_t w = bitmap->mWidth;
  // Buttons are one frame high, so the strip's height is split by its frame count.
  const int32_t h = bitmap->mHeight / FrameCountOf(bitmap);
  const bool horizontal = direction != DirectionVertical;
  // The space left between buttons, shared by the n - 1 gaps.
  const int32_t room = horizontal ? area.Width() - w * n : area.Height() - h * n;
  // The gap is truncated toward zero and goes negative, overlapping buttons, when they do not fit.
  // Example: horizontal width 100, w 20 and 3 buttons give room 40, gap 20 and lefts at +0, +40
  // and +80, or at right-20, right-60 and right-100 when reversed.
  const int32_t gap = n > 1 ? static_cast<int32_t>(static_cast<double>(room) / (n - 1)) : 0;
  for (int32_t i = 0; i < n; ++i)
  {
    // Reversed, button i mirrors the place of button i about the middle.
    if (horizontal)
    {
      const int32_t left = reverse ? area.mRight - w - i * (w + gap) : area.mLeft + i * (w + gap);
      rects[i] = IRECT(left, area.mTop, left + w, area.mTop + h);
    }
    else
    {
      const int32_t top = reverse ? area.mBottom - h - i * (h + gap) : area.mTop + i * (h + gap);
      rects[i] = IRECT(area.mLeft, top, area.mLeft + w, top + h);
    }
  }
}

void IRadioButtonsControl::MousePressed(int32_t x, int32_t y, IMouseKeys* keys)
{
  // A right press only prompts and returns without marking the control dirty.
  if (keys && keys->mRight)
  {
    AskForValue();
    return;
  }
  double value = 0.0;
  if (ChoiceAt(mButtonRects, x, y, &value)) mNormValue = value;
  MarkDirty(true);
}

bool IRadioButtonsControl::Render(IGraphics* graphics)
{
  const int32_t n = mButtonRects.GetSize();
  const int32_t active = FrameForValue(n, mNormValue) - 1;
  for (int32_t i = 0; i < n; ++i)
    graphics->BlitBitmapFrame(&mBitmap, mButtonRects.Get() + i, i == active ? 2 : 1, &mBlendSetting);
  return true;
}

void IContactControl::MouseReleased(int32_t, int32_t, IMouseKeys*)
{
  // Any release returns the value to 0, wherever the pointer is.
  mNormValue = 0.0;
  MarkDirty(true);
}

IFaderControl::IFaderControl(PlugBase* plug, int32_t x, int32_t y, int32_t length, int32_t paramIdx,
                             const IFrameBitmap* bitmap, ControlDirection direction, bool onlyHandle)
    : IControl(plug, &static_cast<const IRECT&>(IRECT()), paramIdx, IChannelBlend(BlendDefault, 1.0f)), mLength(length),
      mBitmap(*bitmap), mDirection(direction), mOnlyHandle(onlyHandle)
{
  const int32_t w = bitmap->mWidth;
  const int32_t h = bitmap->mHeight;
  // Any non-zero direction lays the fader out horizontally, length pixels wide, with the handle's
  // width as its length; otherwise the handle's height is used.
  if (mDirection)
  {
    mArea = IRECT(x, y, x + length, y + h);
    mHandleLength = w;
  }
  else
  {
    mArea = IRECT(x, y, x + w, y + length);
    mHandleLength = h;
  }
  // The whole fader takes clicks unless mOnlyHandle narrows HitTest to the handle.
  mClickArea = mArea;
}

IRECT IFaderControl::GetHandleRect(double value) const
{
  const double v = value < 0.0 ? static_cast<double>(mNormValue) : value;
  const int32_t w = mBitmap.mWidth;
  const int32_t h = mBitmap.mHeight;
  const IRECT& a = mArea;
  if (mDirection)
  {
    // Example: length 100 and a 20-pixel handle give travel 80, so value 0.5 moves the handle 40
    // pixels right.
    const int32_t d = TruncateToInt32(v * Travel());
    return IRECT(a.mLeft + d, a.mTop, a.mLeft + d + w, a.mTop + h);
  }
  // Value 1 at the top.
  const int32_t d = TruncateToInt32((1.0 - v) * Travel());
  return IRECT(a.mLeft, a.mTop + d, a.mLeft + w, a.mTop + d + h);
}

void IFaderControl::JumpToPoint(int32_t x, int32_t y)
{
  const int32_t travel = Travel();
  // When the handle is as long as the fader or longer, there is no travel, so the value stays but
  // the control is still marked dirty.
  if (travel > 0)
  {
    // Subtracting half the handle puts its centre under the pointer. Example: left 0, a 20-pixel
    // handle and x 50 give (50 - 10) / 80 = 0.5.
    const int32_t half = mHandleLength / 2;
    if (mDirection)
      mNormValue = static_cast<double>(x - mArea.mLeft - half) / travel;
    else
      mNormValue = 1.0 - static_cast<double>(y - mArea.mTop - half) / travel;
  }
  MarkDirty(true);
}

void IFaderControl::MousePressed(int32_t x, int32_t y, IMouseKeys* keys)
{
  if (keys && keys->mRight)
    AskForValue();
  else
    JumpToPoint(x, y);
}

void IFaderControl::MouseDragged(int32_t x, int32_t y, int32_t, int32_t, IMouseKeys*)
{
  JumpToPoint(x, y);
}

void IFaderControl::WheelTurned(int32_t, int32_t, IMouseKeys* keys, int32_t delta)
{
  // The wheel steps from the current value, finer with Shift or Control.
  mNormValue = mNormValue + WheelChange(keys, delta);
  MarkDirty(true);
}

bool IFaderControl::Render(IGraphics* graphics)
{
  IRECT handle = GetHandleRect();
  return graphics->BlitBitmapFrame(&mBitmap, &handle, 1, &mBlendSetting);
}

bool IFaderControl::HitTest(int32_t x, int32_t y)
{
  return mOnlyHandle ? GetHandleRect().ContainsPoint(x, y) : IControl::HitTest(x, y);
}

IKnobLineControl::IKnobLineControl(PlugBase* plug, IRECT area, int32_t paramIdx, const IColor* color,
                                   double innerRadius, double outerRadius, double minAngle, double maxAngle,
                                   ControlDirection direction, double gearing)
    : IKnobControl(plug, &area, paramIdx, direction, gearing), mColor(*color), mMinAngle(static_cast<float>(minAngle)),
      mMaxAngle(static_cast<float>(maxAngle)), mInnerRadius(static_cast<float>(innerRadius)),
      mOuterRadius(static_cast<float>(outerRadius))
{
  if (mOuterRadius == 0.0f) mOuterRadius = static_cast<float>(area.Width() * 0.5);
  // Set after the base constructor so it replaces the blend chosen there.
  mBlendSetting = IChannelBlend(BlendOverwrite, 1.0f);
}

bool IKnobLineControl::Render(IGraphics* graphics)
{
  // Example: angles -2.5 to 2.5 and value 0.5 give angle 0, a line pointing straight up.
  const double angle = mMinAngle + mNormValue * (mMaxAngle - mMinAngle);
  const float cx = static_cast<float>(mArea.mLeft + mArea.mRight) * 0.5f;
  const float cy = static_cast<float>(mArea.mTop + mArea.mBottom) * 0.5f;
  // The x offset uses sin and the y offset uses minus cos because y grows downward; that makes
  // angle 0 point up and larger angles turn clockwise.
  const double sinA = std::sin(angle);
  const double cosA = std::cos(angle);
  return graphics->StrokeLine(&mColor, &mBlendSetting, true, static_cast<float>(cx + sinA * mInnerRadius),
                              static_cast<float>(cy - cosA * mInnerRadius),
                              static_cast<float>(cx + sinA * mOuterRadius),
                              static_cast<float>(cy - cosA * mOuterRadius));
}

IKnobRotaterControl::IKnobRotaterControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx,
                                         const IFrameBitmap* bitmap, double minAngle, double maxAngle, int32_t yOffset,
                                         ControlDirection direction, double gearing)
    : IKnobControl(plug, &static_cast<const IRECT&>(FrameArea(x, y, bitmap)), paramIdx, direction, gearing),
      mBitmap(*bitmap), mMinAngle(minAngle), mMaxAngle(maxAngle), mYOffset(yOffset)
{}

bool IKnobRotaterControl::Render(IGraphics* graphics)
{
  const double angle = mMinAngle + mNormValue * (mMaxAngle - mMinAngle);
  // The centre is rounded down to whole pixels, and mYOffset is passed through unchanged.
  return graphics->BlitRotated(&mBitmap, (mArea.mLeft + mArea.mRight) / 2, (mArea.mTop + mArea.mBottom) / 2, angle,
                               mYOffset, &mBlendSetting);
}

IKnobRotatingMaskControl::IKnobRotatingMaskControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx,
                                                   const IFrameBitmap* base, const IFrameBitmap* mask,
                                                   const IFrameBitmap* top, double minAngle, double maxAngle,
                                                   ControlDirection direction, double gearing)
    : IKnobControl(plug, &static_cast<const IRECT&>(FrameArea(x, y, base)), paramIdx, direction, gearing),
      mBaseBitmap(*base), mMaskBitmap(*mask), mTopBitmap(*top), mMinAngle(minAngle), mMaxAngle(maxAngle)
{}

bool IKnobRotatingMaskControl::Render(IGraphics* graphics)
{
  const double angle = mMinAngle + mNormValue * (mMaxAngle - mMinAngle);
  // Unlike the rotater, this passes the area's top-left corner rather than its centre.
  return graphics->BlitRotatedMask(&mBaseBitmap, &mMaskBitmap, &mTopBitmap, mArea.mLeft, mArea.mTop, angle,
                                   &mBlendSetting);
}

IBitmapOverlayControl::IBitmapOverlayControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx,
                                             const IFrameBitmap* bitmap, IRECT targetArea, BlendMode blend)
    : ISwitchControl(plug, x, y, paramIdx, bitmap, blend), mTargetArea(targetArea)
{}

bool IBitmapOverlayControl::Render(IGraphics* graphics)
{
  if (mNormValue < 0.5)
  {
    // The click area changes only when Render runs, so hit testing follows a new value only after
    // the next draw.
    mClickArea = mTargetArea;
    return true;
  }
  mClickArea = mArea;
  return IBitmapControl::Render(graphics);
}

IURLControl::IURLControl(PlugBase* plug, IRECT area, const char* url, const char* backupURL, const char* messageTitle)
    : IControl(plug, &area, -1, IChannelBlend(BlendDefault, 1.0f))
{
  CopyField(mURL, sizeof(mURL), url);
  CopyField(mBackupURL, sizeof(mBackupURL), backupURL);
  CopyField(mMessageTitle, sizeof(mMessageTitle), messageTitle);
}

void IURLControl::MousePressed(int32_t, int32_t, IMouseKeys*)
{
  IGraphics* editor = Editor();
  if (!editor) return;
  // The backup address is tried only when the main one is empty or fails to open.
  if (mURL[0] && editor->OpenWebPage(mURL, mMessageTitle, nullptr, nullptr)) return;
  if (mBackupURL[0]) editor->OpenWebPage(mBackupURL, mMessageTitle, nullptr, nullptr);
}

bool IURLControl::Render(IGraphics*)
{
  return true;
}

IFileSelectorControl::IFileSelectorControl(PlugBase* plug, IRECT area, int32_t paramIdx, const IFrameBitmap* bitmap,
                                           int32_t fileAction, const char* folder, const char* extensions)
    : IControl(plug, &area, paramIdx, IChannelBlend(BlendDefault, 1.0f)), mBitmap(*bitmap), mFolder(folder),
      mExtensions(extensions), mFileAction(fileAction)
{}

void IFileSelectorControl::MousePressed(int32_t, int32_t, IMouseKeys*)
{
  IGraphics* editor = Editor();
  if (!editor) return;
  // Open is set and the control marked before the dialog is asked for, so a redraw during the
  // dialog shows the image.
  mSelectorState = FileSelectorOpen;
  MarkDirty(false);
  editor->AskForFile(&mFile, mFileAction, &mFolder, mExtensions.Get());
  // Alternates with every dialog, whatever its outcome.
  const double next = mNormValue + 1.0;
  // Example: 0 becomes 1 and 1 becomes 2, which wraps to 0.
  mNormValue = next > 1.0 ? 0.0 : next;
  // Chosen makes NeedsRedraw report one more redraw, and Render no longer shows the image.
  mSelectorState = FileSelectorChosen;
  MarkDirty(true);
}

bool IFileSelectorControl::Render(IGraphics* graphics)
{
  if (mSelectorState == FileSelectorOpen) graphics->BlitBitmap(&mBitmap, &mArea, 0, 0, nullptr);
  return true;
}

bool IFileSelectorControl::NeedsRedraw()
{
  // While the base already asks for a redraw, Chosen is kept, and a later query gives one redraw
  // more.
  if (IControl::NeedsRedraw()) return true;
  if (mSelectorState != FileSelectorChosen) return false;
  // Chosen is used up by the first query that returns true for it, so it gives exactly one extra
  // redraw.
  mSelectorState = FileSelectorIdle;
  return true;
}

void IFileSelectorControl::GetLastFile(CoreString* out) const
{
  out->Set(mFile.Get());
}

void IFileSelectorControl::SetLastFile(const char* file)
{
  mFile.Set(file);
}

IBitmapTextControl::IBitmapTextControl(PlugBase* plug, IRECT area, int32_t paramIdx, const IFrameBitmap* fontBitmap,
                                       const IText* style, const char* text, int32_t charWidth, int32_t charHeight,
                                       int32_t charOffset, bool multiLine, bool vCentre)
    : IControl(plug, &area, paramIdx, IChannelBlend(BlendDefault, 1.0f)), mString(text), mCharWidth(charWidth),
      mCharHeight(charHeight), mCharOffset(charOffset), mFontBitmap(*fontBitmap), mMultiLine(multiLine),
      mVCentre(vCentre)
{
  // The style is copied, so the caller's IText need not outlive the control.
  mTextStyle = *style;
}

bool IBitmapTextControl::Render(IGraphics* graphics)
{
  // An empty text skips drawing, yet the call still reports success.
  if (mString.GetLength() > 0)
    DrawBitmapFontText(graphics, &mFontBitmap, &mArea, &mTextStyle, &mBlendSetting, mString.Get(), mVCentre, mMultiLine,
                       mCharWidth, mCharHeight, mCharOffset);
  return true;
}

void IBitmapTextControl::TakeTextFromPlug(const char* text)
{
  // The shared helper sets the text and marks the control dirty only when the text changes.
  TakeTextInto(this, &mString, text);
}
