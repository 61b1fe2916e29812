// The editor window's procedure: the redraw timer, painting, and mouse and
// key messages turned into the editor's dispatch calls.

#include "win/IGraphicsWin.h"

#include "graphics/IControl.h"
#include "platform/raster/raster.h"
#include "win/IGraphicsWinHost.h"

#include <windowsx.h>

namespace {

// The editor key of a virtual-key code; -1 for keys the editor leaves to the host.
int32_t EditorKeyOf(WPARAM virtualKey)
{
  // Traced: '7' and VK_NUMPAD7 both give EditorKeyDigit0 + 7, and 'C' gives EditorKeyA + 2;
  // virtual-key codes for letters are the upper-case letters whatever the Shift state.
  switch (virtualKey)
  {
    case VK_SPACE: return EditorKeySpace;
    case VK_UP: return EditorKeyUp;
    case VK_DOWN: return EditorKeyDown;
    case VK_LEFT: return EditorKeyLeft;
    case VK_RIGHT: return EditorKeyRight;
    default: break;
  }
  if (virtualKey >= '0' && virtualKey <= '9') return EditorKeyDigit0 + static_cast<int32_t>(virtualKey - '0');
  if (virtualKey >= 'A' && virtualKey <= 'Z') return EditorKeyA + static_cast<int32_t>(virtualKey - 'A');
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
    return EditorKeyDigit0 + static_cast<int32_t>(virtualKey - VK_NUMPAD0);
  return -1;
}

IMouseKeys MouseKeysOf(WPARAM wParam)
{
  // Buttons, Shift and Ctrl come from the message; Alt comes from the host-specific
  // implementation.
  return IMouseKeys((wParam & MK_LBUTTON) != 0, (wParam & MK_RBUTTON) != 0, (wParam & MK_SHIFT) != 0,
                    (wParam & MK_CONTROL) != 0, IGraphicsWinHost::AltKeyDown());
}

IRECT ToIRECT(const RECT& r)
{
  return IRECT(r.left, r.top, r.right, r.bottom);
}

RECT ToRECT(const IRECT& r)
{
  return {r.mLeft, r.mTop, r.mRight, r.mBottom};
}

COLORREF ToCOLORREF(const IColor& c)
{
  return RGB(c.mR, c.mG, c.mB);
}

}  // namespace

LRESULT CALLBACK IGraphicsWin::EditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The editor pointer passed at creation goes into the window's user data, where every later
  // message finds it; the timer's period comes from the rate stored for the window being created.
  if (message == WM_CREATE)
  {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    SetTimer(window, kRedrawTimer, TimerPeriodFor(sTimerRate), nullptr);
    SetFocus(window);
    return 0;
  }
  IGraphicsWin* editor = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages that arrive before the creating call has returned.
  if (!editor || editor->mEditorHwnd != window) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_DESTROY)
  {
    // The host destroyed its window without closing the editor (closing
    // forgets the window first), whatever the text entry is doing.
    editor->ForgetWindow();
    return 0;
  }
  // While the user types in the entry, every message except left and right presses gets default
  // handling, and those presses cancel the entry, which the next tick closes.
  if (editor->mEntryHwnd && editor->mEntryState == EntryTyping)
  {
    if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN) return DefWindowProcA(window, message, wParam, lParam);
    editor->mEntryState = EntryCancel;
    return 0;
  }
  LRESULT answer = 0;
  // The host's implementation sees each message before the editor does.
  if (IGraphicsWinHost::AnswersMessage(window, message, wParam, lParam, &answer)) return answer;
  return editor->HandleMessage(window, message, wParam, lParam);
}

LRESULT IGraphicsWin::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // These coordinates are only meaningful for mouse messages.
  const int32_t x = GET_X_LPARAM(lParam);
  const int32_t y = GET_Y_LPARAM(lParam);
  IMouseKeys keys;
  switch (message)
  {
    case WM_SETFOCUS:
    // Focus changes are absorbed so that the default handling does not act on them.
    case WM_KILLFOCUS: return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_CLOSE: CloseEditor(); return 0;
    case WM_CAPTURECHANGED:
      // The capture was taken away mid-press (Alt+Tab, another window): no
      // release will come, so the press ends here.
      if (!mReleasingCapture && reinterpret_cast<HWND>(lParam) != window) DropMouseCapture();
      return 0;
    case WM_KEYDOWN: return OnKeyDown(window, wParam, lParam);
    case WM_KEYUP:
      // The key release also goes to the root window, so the host sees it.
      SendMessageA(GetAncestor(window, GA_ROOT), WM_KEYUP, wParam, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kRedrawTimer) OnTimerTick();
      return 0;
    case WM_CTLCOLOREDIT: return OnEntryColors(reinterpret_cast<HDC>(wParam));
    case WM_MOUSEMOVE:
      keys = MouseKeysOf(wParam);
      // With a button held, a move is a drag, and only while this window holds the capture and no
      // entry is open; otherwise it is a hover.
      if (wParam & (MK_LBUTTON | MK_RBUTTON))
      {
        if (GetCapture() == window && !mEntryHwnd) MouseDragged(x, y, &keys);
      }
      else if (MouseHovered(x, y, &keys))
      {
        // Tracking is renewed whenever the hover was taken, and the tooltip follows a change of
        // hovered control.
        TrackHover(window);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: OnButtonDown(window, message, wParam, lParam); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Every button's release ends its press, or the host edit it began stays open.
      keys = MouseKeysOf(wParam);
      ReleaseOwnCapture();
      MouseReleased(x, y, &keys);
      return 0;
    case WM_LBUTTONDBLCLK:
      keys = MouseKeysOf(wParam);
      // A double-click taken by a control captures the mouse, so the drags and the release that
      // follow reach this window.
      if (MouseDoubleClicked(x, y, &keys)) SetCapture(window);
      return 0;
    case WM_MOUSEWHEEL: OnWheel(window, wParam, lParam); return 0;
    // Only comes when TrackHover asked for it, over a control.
    case WM_MOUSEHOVER: ShowHoverTooltip(); return 0;
    case WM_MOUSELEAVE:
      HideTooltip();
      MouseLeft();
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

void IGraphicsWin::OnTimerTick()
{
  // A tick with a pending entry state handles only that state and paints nothing. Commit applies
  // and closes, Cancel closes, and any other state returns to idle; with an entry open, EntryShown
  // and idle therefore alternate, so repaints happen on every other tick.
  if (mEntryHwnd && mEntryState != EntryIdle)
  {
    if (mEntryState == EntryCommit)
      CommitTextEntry();
    else if (mEntryState == EntryCancel)
      CloseTextEntry();
    else
      mEntryState = EntryIdle;
    return;
  }
  IRECT region;
  // Outline mode repaints the whole region on every tick; otherwise only the dirty rectangle is
  // repainted, and none means no paint.
  if (mOutlineControls)
    region = mRegion;
  else if (!CollectDirtyRect(&region))
    return;
  const RECT r = ToRECT(region);
  InvalidateRect(mEditorHwnd, &r, FALSE);
  if (mEntryHwnd)
  {
    // The entry covers its control's area: leave it unpainted.
    const RECT entry = ToRECT(*mEntryControl->Area());
    // Validating the entry's area removes it from the update region before UpdateWindow paints
    // synchronously.
    ValidateRect(mEditorHwnd, &entry);
    UpdateWindow(mEditorHwnd);
    mEntryState = EntryShown;
  }
  else
  {
    UpdateWindow(mEditorHwnd);
  }
}

void IGraphicsWin::OnPaint(HWND window)
{
  RECT r = {};
  // Nothing in the update region: nothing to render.
  if (!GetUpdateRect(window, &r, FALSE)) return;
  IRECT region = ToIRECT(r);
  RenderRegion(&region);
  // Nothing may have been copied (no controls): the window must still count
  // as painted, or WM_PAINT comes back forever.
  ValidateRect(window, &r);
}

bool IGraphicsWin::BlitToScreen(IRECT* r)
{
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint always come as a pair, even without a device context or back buffer;
  // the same rectangle is copied from the back buffer to the window.
  HDC dc = BeginPaint(mEditorHwnd, &ps);
  if (dc && mBackBuffer)
    BitBlt(dc, r->mLeft, r->mTop, r->Width(), r->Height(), mBackBuffer->getDC(), r->mLeft, r->mTop, SRCCOPY);
  EndPaint(mEditorHwnd, &ps);
  return true;
}

LRESULT IGraphicsWin::OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam)
{
  const int32_t key = EditorKeyOf(wParam);
  if (key >= 0)
  {
    POINT p = {};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    // Keys the editor knows go first to the control under the pointer, with the pointer in window
    // coordinates; only keys not taken go to the host.
    if (KeyPressed(p.x, p.y, key)) return 0;
  }
  // The root window gets the key so that host shortcuts still work.
  SendMessageA(GetAncestor(window, GA_ROOT), WM_KEYDOWN, wParam, lParam);
  return DefWindowProcA(window, WM_KEYDOWN, wParam, lParam);
}

void IGraphicsWin::OnButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  HideTooltip();
  if (mEntryHwnd)
  {
    // With an entry open, a press commits it on the next tick and reaches no control.
    mEntryState = EntryCommit;
    return;
  }
  // Focus and capture are taken before the host is offered the press, as TakesPress expects.
  SetFocus(window);
  SetCapture(window);
  if (IGraphicsWinHost::TakesPress(this, window, message, wParam, lParam)) return;
  IMouseKeys keys = MouseKeysOf(wParam);
  MousePressed(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &keys);
}

void IGraphicsWin::ReleaseOwnCapture()
{
  // The flag tells the WM_CAPTURECHANGED that ReleaseCapture sends that the release is the
  // editor's own, so the press ends in MouseReleased and not in DropMouseCapture.
  mReleasingCapture = true;
  ReleaseCapture();
  mReleasingCapture = false;
}

void IGraphicsWin::OnWheel(HWND window, WPARAM wParam, LPARAM lParam)
{
  if (mEntryHwnd)
  {
    // A wheel turn while an entry is open cancels it.
    mEntryState = EntryCancel;
    return;
  }
  // The message carries screen coordinates.
  RECT r = {};
  GetWindowRect(window, &r);
  IMouseKeys keys = MouseKeysOf(wParam);
  // Whole notches only: 240 gives 2 and -120 gives -1, while a finer wheel's 60 gives 0 through
  // integer division.
  const int32_t delta = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  WheelTurned(GET_X_LPARAM(lParam) - r.left, GET_Y_LPARAM(lParam) - r.top, &keys, delta);
}

LRESULT IGraphicsWin::OnEntryColors(HDC dc)
{
  // With no entry open, 0 leaves the colours to the default handling.
  if (!mEntryControl) return 0;
  const IText* style = mEntryControl->TextStyle();
  SetBkColor(dc, ToCOLORREF(style->mEntryPaper));
  SetTextColor(dc, ToCOLORREF(style->mEntryInk));
  SetBkMode(dc, OPAQUE);
  // The brush paints the rest of the entry: it takes the entry's paper too.
  SetDCBrushColor(dc, ToCOLORREF(style->mEntryPaper));
  // The stock DC brush paints with the colour that SetDCBrushColor gave the device context.
  return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
}
