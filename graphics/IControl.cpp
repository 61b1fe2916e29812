#include "graphics/IControl.h"

#include "core/ConsistencyCheck.h"
#include "core/IPlugBase.h"

namespace {

// Not a valid normalised value, so the first push to a binding always counts.
constexpr double kUnsetAuxValue = -1.0;

}  // namespace

IControl::IControl(IPlugBase* plug, const IRECT* area, int32_t paramIdx, IChannelBlend blend)
  : mOwnerPlug(plug), mArea(*area), mBoundParam(paramIdx), mAuxParams(4096), mBlendSetting(blend)
{
}

IControl::~IControl() = default;

void IControl::TakeValueFromPlug(double normalized)
{
  if (mResetValue < 0.0)
  {
    mNormValue = normalized;
    mResetValue = normalized;
  }
  // A value that is not a number counts as a change.
  if (normalized == mNormValue) return;
  mNormValue = normalized;
  // Pending before needs-draw: a frame that marks the control clean between
  // the two still leaves it dirty.
  SetRedrawPending();
  MarkDirty(false);
}

void IControl::TakeValueFromUser(double normalized)
{
  if (normalized == mNormValue) return;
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
  mBlendSetting.mOpacity = gray ? 0.25f : 1.0f;
  MarkDirty(false);
}

void IControl::MarkDirty(bool pushToPlug)
{
  // Store only a value the clamp changes: the audio thread marks every control
  // dirty after each block, and storing back what it read could undo a value
  // the user has set in the meantime. A value that is not a number passes.
  double value = mNormValue;
  if (mLowLimit > value)
  {
    value = mLowLimit;
    mNormValue = value;
  }
  else if (mHighLimit < value)
  {
    value = mHighLimit;
    mNormValue = value;
  }
  mRedrawMarks.fetch_or(kNeedsDraw, std::memory_order_release);
  if (!pushToPlug || !mOwnerPlug || mBoundParam < 0) return;
  mOwnerPlug->SetParameterFromGUI(mBoundParam, value);
}

void IControl::MarkClean()
{
  // needs-draw := redraw-pending, redraw-pending := false, in one step.
  uint32_t marks = mRedrawMarks.load(std::memory_order_relaxed);
  while (!mRedrawMarks.compare_exchange_weak(marks, (marks & kRedrawPending) ? kNeedsDraw : 0u,
                                             std::memory_order_acq_rel, std::memory_order_relaxed))
  {
  }
}

bool IControl::NeedsRedraw()
{
  return (mRedrawMarks.load(std::memory_order_acquire) & kNeedsDraw) != 0;
}

void IControl::TakeAuxValueFromPlug(int32_t auxIdx, double normalized)
{
  AuxParam* aux = AuxParamAt(auxIdx);
  if (!aux || normalized == aux->mValue) return;
  aux->mValue = normalized;
  SetRedrawPending();
  MarkDirty(false);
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

void IControl::SetValueLimits(double low, double high)
{
  mLowLimit = low;
  mHighLimit = high;
}
