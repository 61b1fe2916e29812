// Mouse and key dispatch to the control under the pointer, host edit
// framing, and value entry through a menu or a text entry.

#include "graphics/IGraphics.h"

#include "core/IParam.h"
#include "core/PlugBase.h"
#include "graphics/DecimalText.h"
#include "graphics/IControl.h"
#include "graphics/IPopupMenu.h"
#include "platform/aaxsdk/AAX_Interfaces.h"

#include <cstdio>
#include <cstring>

int32_t IGraphics::ControlIndexAt(int32_t x, int32_t y, bool forHover)
{
  // While a press holds the mouse, the captured control is returned wherever the pointer is.
  // Otherwise the search runs from the last index down, so the topmost control wins. Hidden
  // controls are skipped, and so are grayed ones, unless hovering over one that hovers when
  // grayed. -1 means nothing was hit.
  if (mCapturedControl >= 0) return mCapturedControl;
  for (int32_t i = mControlList.GetSize() - 1; i >= 0; --i)
  {
    IControl* control = mControlList.Get(i);
    if (control->IsHidden()) continue;
    if (control->IsGrayed() && !(forHover && control->HoverWhenGrayed())) continue;
    if (control->HitTest(x, y)) return i;
  }
  return -1;
}

void IGraphics::ResetPointerState()
{
  mCapturedControl = -1;
  mPointerX = -1;
  mPointerY = -1;
}

void IGraphics::CapturePress(int32_t controlIdx, int32_t x, int32_t y)
{
  mCapturedControl = controlIdx;
  mPointerX = x;
  mPointerY = y;
  // The host edit begins only when the control's parameter exists; an unbound control is still
  // captured but opens no edit.
  const int32_t paramIdx = mControlList.Get(controlIdx)->BoundParam();
  if (!mOwnerPlug || !mOwnerPlug->Param(paramIdx)) return;
  mPressEditParam = paramIdx;
  mOwnerPlug->BeginInformHostOfParamChange(paramIdx);
}

void IGraphics::EndPressEdit()
{
  const int32_t paramIdx = mPressEditParam;
  // mPressEditParam is cleared before the host is told, so the edit ends only once even when
  // DropMouseCapture and MouseReleased both run.
  if (paramIdx < 0) return;
  mPressEditParam = -1;
  mOwnerPlug->EndInformHostOfParamChange(paramIdx);
}

bool IGraphics::HostTakesParamPress(int32_t paramIdx, const IMouseKeys* keys)
{
  if (!mViewContainer || paramIdx < 0) return false;
  // The modifiers from the mouse keys and from the host's own report are ORed together. The
  // parameter is named to the host by its index plus one as decimal text; for example, index 4
  // becomes "5".
  uint32_t modifiers = 0;
  if (keys)
  {
    if (keys->mAlt) modifiers |= AAX_eModifiers_Option;
    if (keys->mControl) modifiers |= AAX_eModifiers_Control;
    if (keys->mShift) modifiers |= AAX_eModifiers_Shift;
    if (keys->mRight) modifiers |= AAX_eModifiers_SecondaryButton;
  }
  uint32_t hostModifiers = 0;
  if (mViewContainer->GetModifiers(&hostModifiers) == AAX_SUCCESS) modifiers |= hostModifiers;
  char id[16];
  std::snprintf(id, sizeof id, "%i", static_cast<int>(paramIdx + 1));
  return mViewContainer->HandleParameterMouseDown(id, modifiers) == AAX_SUCCESS;
}

void IGraphics::DropMouseCapture()
{
  ResetPointerState();
  EndPressEdit();
}

void IGraphics::ForgetPress()
{
  ResetPointerState();
  mPressEditParam = -1;
}

void IGraphics::MousePressed(int32_t x, int32_t y, IMouseKeys* keys)
{
  // Any earlier capture, and its host edit, ends before the new press is routed.
  DropMouseCapture();
  const int32_t i = ControlIndexAt(x, y, false);
  if (i < 0) return;
  IControl* control = mControlList.Get(i);
  const int32_t paramIdx = control->BoundParam();
  // Under VST3, a right press on a bound control opens the host's context menu for the parameter
  // and never reaches the control.
  if (mOwnerPlug && mOwnerPlug->CurrentApi() == ApiVST3 && paramIdx >= 0 && keys && keys->mRight)
  {
    mOwnerPlug->ShowHostContextMenu(paramIdx, x, y);
    return;
  }
  // A press the host takes leaves nothing captured, so no drag edits without a begun edit.
  if (HostTakesParamPress(paramIdx, keys)) return;
  CapturePress(i, x, y);
  control->MousePressed(x, y, keys);
}

void IGraphics::MouseReleased(int32_t x, int32_t y, IMouseKeys* keys)
{
  // The index is looked up before the reset, so the release reaches the captured control even if
  // the pointer has moved off it.
  const int32_t i = ControlIndexAt(x, y, false);
  ResetPointerState();
  if (i >= 0) mControlList.Get(i)->MouseReleased(x, y, keys);
  // Only the edit this gesture's press began ends, whatever lies under the pointer.
  EndPressEdit();
}

void IGraphics::MouseDragged(int32_t x, int32_t y, IMouseKeys* keys)
{
  // With no capture or no movement, nothing happens. The deltas are measured from the previous
  // drag position, or from the press point for the first drag.
  if (mCapturedControl < 0 || (x == mPointerX && y == mPointerY)) return;
  const int32_t dx = x - mPointerX;
  const int32_t dy = y - mPointerY;
  mPointerX = x;
  mPointerY = y;
  mControlList.Get(mCapturedControl)->MouseDragged(x, y, dx, dy, keys);
}

bool IGraphics::MouseDoubleClicked(int32_t x, int32_t y, IMouseKeys* keys)
{
  DropMouseCapture();
  const int32_t i = ControlIndexAt(x, y, false);
  if (i < 0) return false;
  IControl* control = mControlList.Get(i);
  // A control that does not treat double clicks as presses gets MouseDoubleClicked and no capture.
  // One that does is captured and gets MousePressed, and the true result asks the backend to
  // capture the system mouse.
  if (!control->DoubleClickAsPress())
  {
    control->MouseDoubleClicked(x, y, keys);
    return false;
  }
  CapturePress(i, x, y);
  control->MousePressed(x, y, keys);
  return true;
}

void IGraphics::WheelTurned(int32_t x, int32_t y, IMouseKeys* keys, int32_t delta)
{
  const int32_t i = ControlIndexAt(x, y, false);
  if (i >= 0) mControlList.Get(i)->WheelTurned(x, y, keys, delta);
}

bool IGraphics::KeyPressed(int32_t x, int32_t y, int32_t key)
{
  int32_t i = ControlIndexAt(x, y, false);
  // Keys over empty space or over the background at index 0 go to the key fallback control; with
  // no fallback, false hands the key to the host.
  if (i < 0) i = 0;
  if (i == 0) return mKeyFallback ? mKeyFallback->KeyPressed(x, y, key) : false;
  return mControlList.Get(i)->KeyPressed(x, y, key);
}

bool IGraphics::MouseHovered(int32_t x, int32_t y, IMouseKeys* keys)
{
  if (!mHoverEnabled) return false;
  const int32_t i = ControlIndexAt(x, y, true);
  // Over no control, the previous hover control is kept and is not told it was left.
  if (i < 0) return true;
  mPointerX = x;
  mPointerY = y;
  mControlList.Get(i)->MouseHovered(x, y, keys);
  // The new control hears of the hover before the previous one is told it was left.
  if (mHoverControl >= 0 && mHoverControl != i)
  {
    IControl* left = mControlList.Get(mHoverControl);
    if (left) left->MouseLeft();
  }
  mHoverControl = i;
  return true;
}

void IGraphics::MouseLeft()
{
  for (int32_t i = 0; i < mControlList.GetSize(); ++i) mControlList.Get(i)->MouseLeft();
  mHoverControl = -1;
}

int32_t IGraphics::ParamAtPointForHostAutomation(int32_t x, int32_t y)
{
  const int32_t i = ControlIndexAt(x, y, false);
  // The background at index 0 and empty space both give -1; otherwise the control's bound
  // parameter is stored for TakeLastClickedParam.
  mAutomationParam = i > 0 ? mControlList.Get(i)->BoundParam() : -1;
  return mAutomationParam;
}

int32_t IGraphics::TakeLastClickedParam()
{
  // Reading clears the stored parameter, so an immediate second call returns -1.
  const int32_t paramIdx = mAutomationParam;
  mAutomationParam = -1;
  return paramIdx;
}

void IGraphics::AskForParamValue(IControl* control, IParam* param, IRECT* r)
{
  if (!control || !param || !r) return;
  const int32_t count = param->DisplayTextCount();
  // Enum parameters, and bool parameters that have display texts, get a menu of the display texts,
  // with the item whose text equals the formatted current value checked. Any other parameter gets
  // a text entry pre-filled with the formatted value.
  if (param->mParamType == EnumParam || (param->mParamType == BoolParam && count > 0))
  {
    char current[kParamTextSize];
    param->FormatValue(param->mPlainValue, false, current, true);
    IPopupMenu menu;
    for (int32_t i = 0; i < count; ++i)
    {
      const char* text = param->DisplayTextFor(i);
      menu.InsertText(text, -1, std::strcmp(text, current) == 0 ? MenuItemChecked : 0);
    }
    // The picked menu index is normalized as a plain value, so the order of the display texts must
    // match the parameter's values.
    if (RunPopupMenu(&menu, r)) control->TakeValueFromUser(param->Normalize(menu.PickedIndex()));
    return;
  }
  char text[kParamTextSize];
  param->FormatValue(param->mPlainValue, false, text, false);
  StartTextEntry(control, control->TextStyle(), r, text, param);
}

void IGraphics::ApplyTextEntryResult(IControl* control, IParam* param, const char* text)
{
  if (!control || !param) return;
  double value = 0.0;
  // Bool and enum text is matched against the display texts, and unmatched text leaves the value
  // at 0. Other types read a decimal number, negated when the parameter negates its display; for
  // example, typing 6 sets -6.
  if (param->mParamType == BoolParam || param->mParamType == EnumParam)
  {
    int32_t listed = 0;
    if (param->ValueForDisplayText(text, &listed)) value = listed;
  }
  else
  {
    value = ReadDecimalText(text);
    if (param->mNegateInDisplay) value = -value;
  }
  control->TakeValueFromUser(param->Normalize(value));
}
