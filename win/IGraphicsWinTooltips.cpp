// Hover tracking and the tooltip of the control under the pointer.

#include "win/IGraphicsWin.h"

#include "graphics/IControl.h"

#include <commctrl.h>

namespace {

// The tool is the editor window itself; its text changes with the control hovered.
TTTOOLINFOA EditorTool(HWND editor)
{
  TTTOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = editor;
  tool.uId = reinterpret_cast<UINT_PTR>(editor);
  return tool;
}

}  // namespace

void IGraphicsWin::CreateTooltips()
{
  INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_TAB_CLASSES};
  if (InitCommonControlsEx(&classes))
  {
    mTipHwnd =
      CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, mEditorHwnd, nullptr, mModuleHandle, nullptr);
  }
  if (!mTipHwnd)
  {
    mShowTips = false;
    return;
  }
  SetWindowPos(mTipHwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TTTOOLINFOA tool = EditorTool(mEditorHwnd);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  SendMessageA(mTipHwnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void IGraphicsWin::SetTooltipText(const char* text)
{
  if (!mTipHwnd) return;
  TTTOOLINFOA tool = EditorTool(mEditorHwnd);
  // The tooltip window keeps its own copy of the text, whatever its length.
  tool.lpszText = const_cast<char*>(text);
  SendMessageA(mTipHwnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void IGraphicsWin::ShowHoverTooltip()
{
  IControl* control = mControlList.Get(mTipControl);
  if (!control || !control->TooltipText()) return;
  SetTooltipText(control->TooltipText());
  mTipVisible = true;
}

void IGraphicsWin::HideTooltip()
{
  if (!mTipVisible) return;
  SetTooltipText(nullptr);
  mTipVisible = false;
}

void IGraphicsWin::TrackHover(HWND window)
{
  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, HOVER_DEFAULT};
  if (mShowTips && mHoverControl != mTipControl)
  {
    mTipControl = mHoverControl;
    if (mTipControl >= 0) track.dwFlags |= TME_HOVER;
    HideTooltip();
  }
  TrackMouseEvent(&track);
}
