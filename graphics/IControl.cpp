#include "graphics/IControl.h"

#include "core/ConsistencyCheck.h"
#include "core/PlugBase.h"
#include "graphics/IControls.h"
#include "graphics/IGraphics.h"

#include <cmath>

namespace {

// Not a valid normalised value, so the first push to a binding always counts.
constexpr double kUnsetAuxValue = -1.0;

// The prompt box over a control without display texts.
constexpr int32_t kPromptHalfWidth = 20;
constexpr int32_t kPromptHalfHeight = 8;

bool Contains(const IRECT& outer, const IRECT& inner)
{
  return inner.mLeft >= outer.mLeft && inner.mTop >= outer.mTop && inner.mRight <= outer.mRight &&
         inner.mBottom <= outer.mBottom;
}

}  // namespace

IControl::IControl(PlugBase* plug, const IRECT* area, int32_t paramIdx, IChannelBlend blend)
    : mOwnerPlug(plug), mArea(*area), mClickArea(*area), mBoundParam(paramIdx), mAuxParams(4096), mBlendSetting(blend)
{}

IControl::~IControl() = default;

void IControl::MousePressed(int32_t, int32_t, IMouseKeys* keys)
{
  if (keys && keys->mRight) AskForValue();
}

void IControl::MouseDoubleClicked(int32_t, int32_t, IMouseKeys*)
{
  const double reset = mResetValue;
  if (reset < 0.0) return;
  mNormValue = reset;
  MarkDirty(true);
}

void IControl::TakeValueFromPlug(double normalized)
{
  // A value that is not finite never becomes the control's value.
  if (!std::isfinite(normalized)) return;
  if (mResetValue < 0.0)
  {
    mNormValue = normalized;
    mResetValue = normalized;
  }
  if (normalized == mNormValue) return;
  mNormValue = normalized;
  // Pending before needs-draw: a frame that marks the control clean between
  // the two still leaves it dirty.
  SetRedrawPending();
  MarkDirty(false);
}

void IControl::TakeValueFromUser(double normalized)
{
  if (!std::isfinite(normalized) || normalized == mNormValue) return;
  mNormValue = normalized;
  SetRedrawPending();
  MarkDirty(true);
}

void IControl::SetHidden(bool hide)
{
  mIsHidden = hide;
  SetRedrawPending();
  mBlendSetting.mOpacity = hide ? 0.0f : 1.0f;
  MarkDirty(false);
}

void IControl::SetGrayed(bool gray)
{
  mIsGrayed = gray;
  SetRedrawPending();
  mBlendSetting.mOpacity = gray ? 0.25f : 1.0f;
  MarkDirty(false);
}

bool IControl::HitTest(int32_t x, int32_t y)
{
  return mClickArea.ContainsPoint(x, y);
}

void IControl::MarkDirty(bool pushToPlug)
{
  // Store only a value the clamp changes: the audio thread marks every control
  // dirty after each block, and storing back what it read could undo a value
  // the user has set in the meantime. Not-a-number becomes the low limit.
  double value = mNormValue;
  if (std::isnan(value) || mLowLimit > value)
  {
    value = mLowLimit;
    mNormValue = value;
  }
  else if (mHighLimit < value)
  {
    value = mHighLimit;
    mNormValue = value;
  }
  SetMark(kNeedsDraw);
  if (!pushToPlug || !mOwnerPlug || mBoundParam < 0) return;
  PushToPlug(mBoundParam, value);
  RefreshCaptions();
}

void IControl::PushToPlug(int32_t paramIdx, double normalized)
{
  if (!mOwnerPlug->Param(paramIdx)) return;
  // An edit the press on this control began frames the change already;
  // any other change (a reset, a menu choice, a typed value, a wheel step)
  // is one edit of its own.
  const IGraphics* editor = Editor();
  const bool framed = editor && editor->PressEditParam() == paramIdx;
  if (!framed) mOwnerPlug->BeginInformHostOfParamChange(paramIdx);
  mOwnerPlug->SetParameterFromGUI(paramIdx, normalized);
  if (!framed) mOwnerPlug->EndInformHostOfParamChange(paramIdx);
}

void IControl::RefreshCaptions()
{
  const IParam* param = BoundIParam();
  if (!param) return;
  if (mValueCaption)
  {
    char text[kParamTextSize];
    param->FormatValue(param->mPlainValue, false, text, true);
    mValueCaption->TakeTextFromPlug(text);
  }
  if (mNameCaption) mNameCaption->TakeTextFromPlug(param->Name());
}

void IControl::MarkClean()
{
  // needs-draw := redraw-pending, redraw-pending := false, in one step.
  uint32_t marks = mRedrawMarks.load(std::memory_order_relaxed);
  while (!mRedrawMarks.compare_exchange_weak(marks, (marks & kRedrawPending) ? kNeedsDraw : 0u,
                                             std::memory_order_acq_rel, std::memory_order_relaxed))
  {}
}

bool IControl::NeedsRedraw()
{
  return (mRedrawMarks.load(std::memory_order_acquire) & kNeedsDraw) != 0;
}

void IControl::TakeAuxValueFromPlug(int32_t auxIdx, double normalized)
{
  AuxParam* aux = AuxParamAt(auxIdx);
  if (!aux || !std::isfinite(normalized) || normalized == aux->mValue) return;
  aux->mValue = normalized;
  SetRedrawPending();
  MarkDirty(false);
}

void IControl::MoveTo(int32_t x, int32_t y)
{
  mArea = IRECT(x, y, x + mArea.Width(), y + mArea.Height());
  mClickArea = mArea;
}

void IControl::AskForValue()
{
  if (mBoundParam < 0 || mNoPrompt) return;
  IParam* param = BoundIParam();
  IGraphics* editor = Editor();
  if (!param || !editor) return;
  if (param->DisplayTextCount() > 0)
  {
    editor->AskForParamValue(this, param, &mArea);
  }
  else
  {
    const int32_t cx = static_cast<int32_t>(static_cast<float>(mArea.mLeft + mArea.mRight) * 0.5f);
    const int32_t cy = static_cast<int32_t>(static_cast<float>(mArea.mTop + mArea.mBottom) * 0.5f);
    IRECT box(cx - kPromptHalfWidth, cy - kPromptHalfHeight, cx + kPromptHalfWidth, cy + kPromptHalfHeight);
    editor->AskForParamValue(this, param, &box);
  }
  SetRedrawPending();
}

void IControl::AskForValueIn(IRECT* where)
{
  if (mBoundParam < 0 || mNoPrompt) return;
  IParam* param = BoundIParam();
  IGraphics* editor = Editor();
  if (!param || !editor) return;
  editor->AskForParamValue(this, param, where);
  SetRedrawPending();
}

IControl::AuxParam* IControl::AuxParamAt(int32_t idx)
{
  const bool inRange = idx > -1 && idx < mAuxParams.GetSize();
  QO_CHECK(idx > -1 && idx < mAuxParams.GetSize());
  return inRange ? mAuxParams.Get() + idx : nullptr;
}

int32_t IControl::FindAuxParam(int32_t paramIdx) const
{
  const AuxParam* bindings = mAuxParams.Get();
  for (int32_t i = 0; i < mAuxParams.GetSize(); ++i)
  {
    if (bindings[i].mParamIdx == paramIdx) return i;
  }
  return -1;
}

void IControl::BindAuxParam(int32_t paramIdx)
{
  mAuxParams.Add(AuxParam{kUnsetAuxValue, paramIdx});
}

void IControl::PushAuxParamsToPlug()
{
  if (!mOwnerPlug) return;
  for (int32_t i = 0; i < mAuxParams.GetSize(); ++i)
  {
    const AuxParam aux = mAuxParams.Get()[i];
    // A binding the plug-in never pushed to has no value to send.
    if (aux.mValue == kUnsetAuxValue) continue;
    PushToPlug(aux.mParamIdx, aux.mValue);
  }
}

void IControl::SetValueLimits(double low, double high)
{
  mLowLimit = low;
  mHighLimit = high;
}

IParam* IControl::BoundIParam() const
{
  return mOwnerPlug ? mOwnerPlug->Param(mBoundParam) : nullptr;
}

IGraphics* IControl::Editor() const
{
  return mOwnerPlug ? mOwnerPlug->Editor() : nullptr;
}

IRECT IControl::TextExtentOf(const IRECT& drawn)
{
  if (drawn.IsEmpty()) return IRECT();
  // Glyphs may reach a little beyond their advance widths.
  const int32_t overhang = drawn.Height() / 2 + 1;
  return IRECT(drawn.mLeft - overhang, drawn.mTop, drawn.mRight + overhang, drawn.mBottom);
}

void IControl::NoteTextDrawn(const IRECT& drawn)
{
  const IRECT extent = TextExtentOf(drawn);
  if (!Contains(RedrawArea(), extent.IsEmpty() ? mArea : extent)) SetRedrawPending();
  mTextExtent = extent;
}
