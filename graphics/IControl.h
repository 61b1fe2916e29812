#pragma once

#include "core/RelaxedAtomic.h"
#include "graphics/IGraphicsTypes.h"
#include "platform/wdl/WdlHeapBuf.h"

#include <atomic>
#include <cstdint>

class IGraphics;
class IPlugBase;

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

  IControl(IPlugBase* plug, const IRECT* area, int32_t paramIdx = -1, IChannelBlend blend = IChannelBlend());
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  virtual ~IControl();
  // Draws the control into the editor's back buffer.
  virtual bool Render(IGraphics* graphics) = 0;
  virtual void TakeValueFromPlug(double normalized);
  virtual void SetHidden(bool hide);
  virtual void SetGrayed(bool gray);
  virtual void MarkDirty(bool pushToPlug);
  virtual void MarkClean();
  virtual bool NeedsRedraw();
  virtual void Idle() {}
  virtual void TakeAuxValueFromPlug(int32_t auxIdx, double normalized);

  void TakeValueFromUser(double normalized);

  AuxParam* AuxParamAt(int32_t auxIdx);
  int32_t FindAuxParam(int32_t paramIdx) const;
  void BindAuxParam(int32_t paramIdx);

  double Value() const { return mNormValue; }
  double ResetValue() const { return mResetValue; }
  int32_t BoundParam() const { return mBoundParam; }
  const IRECT* Area() const { return &mArea; }
  bool IsHidden() const { return mIsHidden; }
  bool IsGrayed() const { return mIsGrayed; }
  const char* TooltipText() const { return mTooltipText; }
  IChannelBlend* Blend() { return &mBlendSetting; }
  void SetValueLimits(double low, double high);
  void SetTooltipText(const char* text) { mTooltipText = text; }

protected:
  // The two redraw marks share one word, so that clearing them after a draw
  // can never swallow a mark the audio thread sets at the same moment.
  static constexpr uint32_t kNeedsDraw = 1u;
  static constexpr uint32_t kRedrawPending = 2u;

  // One more redraw after the next one: set after the value it announces.
  void SetRedrawPending() { mRedrawMarks.fetch_or(kRedrawPending, std::memory_order_release); }
  bool RedrawPending() const { return (mRedrawMarks.load(std::memory_order_acquire) & kRedrawPending) != 0; }

  IPlugBase* mOwnerPlug;
  IRECT mArea;
  int32_t mBoundParam;
  WDL_TypedBuf<AuxParam> mAuxParams;
  RelaxedAtomic<double> mNormValue{0.0};
  RelaxedAtomic<double> mResetValue{-1.0};  // the first push may come from the audio thread
  double mLowLimit = 0.0;
  double mHighLimit = 1.0;
  std::atomic<uint32_t> mRedrawMarks{kNeedsDraw};
  bool mIsHidden = false;
  RelaxedAtomic<bool> mIsGrayed{false};
  IChannelBlend mBlendSetting;
  const char* mTooltipText = nullptr;
};
