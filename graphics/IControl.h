#pragma once

#include "core/RelaxedAtomic.h"
#include "graphics/IGraphicsTypes.h"
#include "platform/containers/CoreHeapBuf.h"

#include <atomic>
#include <cstdint>

class IGraphics;
class IParam;
class PlugBase;
class ITextControl;

// The base of every element of the editor. The audio thread pushes values,
// gray states and dirty marks into controls while the user-interface thread
// draws them; those fields are atomics and no lock is ever taken.
class IControl
{
public:
  struct AuxParam
  {
    double mValue;
    int32_t mParamIdx;
  };

  IControl(PlugBase* plug, const IRECT* area, int32_t paramIdx = -1, IChannelBlend blend = IChannelBlend());
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  virtual ~IControl();
  virtual void MousePressed(int32_t x, int32_t y, IMouseKeys* keys);
  virtual void MouseReleased(int32_t /*x*/, int32_t /*y*/, IMouseKeys* /*keys*/) {}
  virtual void MouseDragged(int32_t /*x*/, int32_t /*y*/, int32_t /*dx*/, int32_t /*dy*/, IMouseKeys* /*keys*/) {}
  virtual void MouseDoubleClicked(int32_t x, int32_t y, IMouseKeys* keys);
  virtual void WheelTurned(int32_t /*x*/, int32_t /*y*/, IMouseKeys* /*keys*/, int32_t /*delta*/) {}
  virtual bool KeyPressed(int32_t /*x*/, int32_t /*y*/, int32_t /*key*/) { return false; }
  virtual void MouseHovered(int32_t /*x*/, int32_t /*y*/, IMouseKeys* /*keys*/) {}
  virtual void MouseLeft() {}
  // Draws the control into the editor's back buffer.
  virtual bool Render(IGraphics* graphics) = 0;
  virtual void TakeValueFromPlug(double normalized);
  // The text of an entry opened without a parameter.
  virtual void TakeTextFromEntry(const char* /*text*/) {}
  virtual void SetHidden(bool hide);
  virtual void SetGrayed(bool gray);
  virtual bool HitTest(int32_t x, int32_t y);
  virtual void MarkDirty(bool pushToPlug);
  virtual void MarkClean();
  virtual bool NeedsRedraw();
  virtual void Idle() {}
  virtual void TakeAuxValueFromPlug(int32_t auxIdx, double normalized);
  virtual void MoveTo(int32_t x, int32_t y);

  void TakeValueFromUser(double normalized);
  void AskForValue();
  void AskForValueIn(IRECT* where);

  // Text from a font strip whose frame k shows the character with code
  // 31 + k, one cell of charWidth x charHeight per character, aligned in r
  // as the style says.
  static void DrawBitmapFontText(IGraphics* graphics, IFrameBitmap* font, const IRECT* r, const IText* style,
                                 IChannelBlend* blend, const char* text, bool vCentre, bool multiLine,
                                 int32_t charWidth, int32_t charHeight, int32_t charOffset);

  AuxParam* AuxParamAt(int32_t auxIdx);
  int32_t FindAuxParam(int32_t paramIdx) const;
  void BindAuxParam(int32_t paramIdx);
  void PushAuxParamsToPlug();

  double Value() const { return mNormValue; }
  double ResetValue() const { return mResetValue; }
  int32_t BoundParam() const { return mBoundParam; }
  const IRECT* Area() const { return &mArea; }
  const IRECT* ClickArea() const { return &mClickArea; }
  // Where the control draws: its area, and the text it drew outside it. The
  // editor collects and repaints this; hits and drags use the areas above.
  IRECT RedrawArea() const { return mArea.UnionWith(mTextExtent); }
  bool IsHidden() const { return mIsHidden; }
  bool IsGrayed() const { return mIsGrayed; }
  const char* TooltipText() const { return mTooltipText; }
  IChannelBlend* Blend() { return &mBlendSetting; }
  IText* TextStyle() { return &mTextStyle; }
  int32_t EntryMaxChars() const { return mEntryMaxChars; }
  bool DoubleClickAsPress() const { return mDoubleClickAsPress; }
  bool HoverWhenGrayed() const { return mHoverWhenGrayed; }

  // Captions are text controls the editor owns; this control only points at them.
  void SetValueCaption(ITextControl* caption) { mValueCaption = caption; }
  void SetNameCaption(ITextControl* caption) { mNameCaption = caption; }
  void SetTooltipText(const char* text) { mTooltipText = text; }
  void SetEntryMaxChars(int32_t count) { mEntryMaxChars = count; }
  void SetValueLimits(double low, double high);
  void SetDoubleClickAsPress(bool asPress) { mDoubleClickAsPress = asPress; }
  void SetHoverWhenGrayed(bool hover) { mHoverWhenGrayed = hover; }
  void SetTextStyle(const IText* style) { mTextStyle = *style; }

protected:
  // The two redraw marks share one word, so that clearing them after a draw
  // can never swallow a mark the audio thread sets at the same moment.
  static constexpr uint32_t kNeedsDraw = 1u;
  static constexpr uint32_t kRedrawPending = 2u;

  // One more redraw after the next one: set after the value it announces.
  void SetRedrawPending() { SetMark(kRedrawPending); }
  bool RedrawPending() const { return (mRedrawMarks.load(std::memory_order_acquire) & kRedrawPending) != 0; }
  // A mark already set is not written again (the meter marks its control
  // every frame). Skipping it loses nothing: redraw-pending, once seen set,
  // is only cleared by a MarkClean still to come, which leaves needs-draw set
  // for a draw on a later frame, and that draw reads the value stored now.
  void SetMark(uint32_t mark)
  {
    if ((mRedrawMarks.load(std::memory_order_relaxed) & mark) != mark)
      mRedrawMarks.fetch_or(mark, std::memory_order_release);
  }

  // The bound parameter, or null when there is none.
  IParam* BoundIParam() const;
  IGraphics* Editor() const;
  // Records where text was just drawn (an empty rectangle when none was).
  // Text that reached beyond what the editor repainted is drawn once more.
  void NoteTextDrawn(const IRECT& drawn);
  // What text drawn in a rectangle may cover.
  static IRECT TextExtentOf(const IRECT& drawn);

  int32_t mEntryMaxChars = 7;
  IText mTextStyle;
  PlugBase* mOwnerPlug;
  IRECT mArea;
  IRECT mClickArea;
  int32_t mBoundParam;
  CoreTypedBuf<AuxParam> mAuxParams;
  RelaxedAtomic<double> mNormValue{0.0};
  RelaxedAtomic<double> mResetValue{-1.0};  // the first push may come from the audio thread
  double mLowLimit = 0.0;
  double mHighLimit = 1.0;
  std::atomic<uint32_t> mRedrawMarks{kNeedsDraw};
  bool mIsHidden = false;
  RelaxedAtomic<bool> mIsGrayed{false};
  bool mNoPrompt = true;
  bool mDoubleClickAsPress = false;
  bool mHoverWhenGrayed = false;
  IChannelBlend mBlendSetting;
  ITextControl* mValueCaption = nullptr;
  ITextControl* mNameCaption = nullptr;
  const char* mTooltipText = nullptr;
  // Text drawn outside mArea at the last draw; user-interface thread only.
  IRECT mTextExtent;

private:
  void PushToPlug(int32_t paramIdx, double normalized);
  void RefreshCaptions();
};
