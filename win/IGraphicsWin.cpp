// The editor window's life: the window class, opening (and re-parenting),
// closing, resizing, the host's top-level window and the pointer.

#include "win/IGraphicsWin.h"

#include "core/PlugBase.h"
#include "graphics/IControl.h"

#include <cstring>

namespace {

constexpr char kWindowClass[] = "PlugWndClass";
constexpr char kWindowTitle[] = "Plug";
constexpr int kClassNameChars = 128;

void RegisterWindowClass(HINSTANCE module)
{
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = IGraphicsWin::EditorWindowProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
}

SIZE OuterSize(HWND window)
{
  RECT r = {};
  if (window) GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void Resize(HWND window, SIZE size, int32_t dw, int32_t dh)
{
  SetWindowPos(window, nullptr, 0, 0, size.cx + dw, size.cy + dh, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

}  // namespace

int32_t IGraphicsWin::sWindowCount = 0;
double IGraphicsWin::sTimerRate = 0.0;

IGraphicsWin::IGraphicsWin(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
    : IGraphics(plug, width, height, frameRate), mModuleHandle(nullptr), mEditorHwnd(nullptr), mEntryHwnd(nullptr),
      mTipHwnd(nullptr), mEntryControl(nullptr), mEntryParam(nullptr), mEntryDefaultProc(nullptr),
      mEntryState(EntryIdle), mTipVisible(false), mTipControl(-1), mCustomColors(nullptr), mProcessId(0),
      mParentHwnd(nullptr), mTopHwnd(nullptr), mHoldsWindowClass(false), mReleasingCapture(false)
{}

IGraphicsWin::~IGraphicsWin()
{
  // The plug-in is being destroyed: closing must not end a held press's edit.
  ForgetPress();
  CloseEditor();
  delete[] mCustomColors;
}

UINT IGraphicsWin::TimerPeriodFor(double frameRate)
{
  return static_cast<UINT>(static_cast<int>(1000.0 / frameRate));
}

void* IGraphicsWin::OpenEditor(void* parent)
{
  mParentHwnd = static_cast<HWND>(parent);
  int x = 0;
  int y = 0;
  int width = mEditorWidth;
  int height = mEditorHeight;
  if (mEditorHwnd)
  {
    // Re-parenting: the new window keeps the old one's size and its offset
    // from the new parent's outer rectangle.
    RECT p = {};
    RECT e = {};
    GetWindowRect(mParentHwnd, &p);
    GetWindowRect(mEditorHwnd, &e);
    CloseEditor();
    x = e.left - p.left;
    y = e.top - p.top;
    width = e.right - e.left;
    height = e.bottom - e.top;
  }

  // A window the host destroyed is counted until now.
  ReleaseWindowClass();
  if (sWindowCount++ == 0) RegisterWindowClass(mModuleHandle);
  mHoldsWindowClass = true;
  sTimerRate = mFrameRate;
  mEditorHwnd = CreateWindowExA(0, kWindowClass, kWindowTitle, WS_CHILD | WS_VISIBLE, x, y, width, height, mParentHwnd,
                                nullptr, mModuleHandle, this);
  if (!mEditorHwnd)
  {
    ReleaseWindowClass();
    if (sWindowCount == 0) return nullptr;
  }
  for (int32_t i = 0; i < mControlList.GetSize(); ++i) mControlList.Get(i)->MarkDirty(false);
  if (mEditorHwnd && mShowTips) CreateTooltips();
  return mEditorHwnd;
}

void IGraphicsWin::CloseEditor()
{
  if (mEditorHwnd)
  {
    HWND window = mEditorHwnd;
    ForgetWindow();
    DestroyWindow(window);
  }
  ReleaseWindowClass();
}

void IGraphicsWin::ForgetWindow()
{
  if (mTipHwnd)
  {
    DestroyWindow(mTipHwnd);
    mTipHwnd = nullptr;
    mTipVisible = false;
    mTipControl = -1;
  }
  if (mEntryHwnd) CloseTextEntry();
  // A press still held ends with its window: the host's edit is ended, and
  // the next window's input goes to the control under the pointer.
  DropMouseCapture();
  mEditorHwnd = nullptr;
}

void IGraphicsWin::ReleaseWindowClass()
{
  if (!mHoldsWindowClass) return;
  mHoldsWindowClass = false;
  if (--sWindowCount == 0) UnregisterClassA(kWindowClass, mModuleHandle);
}

void IGraphicsWin::SetEditorSize(int32_t width, int32_t height)
{
  if (width == mEditorWidth && height == mEditorHeight) return;
  const int32_t dw = width - mEditorWidth;
  const int32_t dh = height - mEditorHeight;
  // The rebuild deletes the controls: an open entry would answer a deleted one.
  if (mEntryHwnd) CloseTextEntry();
  IGraphics::SetEditorSize(width, height);
  if (!IsEditorOpen()) return;

  // Sizes are taken before anything moves: a host may lay out its own
  // windows when one of them changes.
  HWND parent = IsChildStyle(mEditorHwnd) ? GetParent(mEditorHwnd) : nullptr;
  HWND grandparent = IsChildStyle(parent) ? GetParent(parent) : nullptr;
  const SIZE editorSize = OuterSize(mEditorHwnd);
  const SIZE parentSize = OuterSize(parent);
  const SIZE grandparentSize = OuterSize(grandparent);
  Resize(mEditorHwnd, editorSize, dw, dh);
  // Of the host interfaces only AAX leaves the host's windows to the editor.
  const int32_t api = mOwnerPlug ? mOwnerPlug->CurrentApi() : ApiVST3;
  if (api != ApiVST3 && api != ApiRTAS)
  {
    if (parent) Resize(parent, parentSize, dw, dh);
    if (grandparent) Resize(grandparent, grandparentSize, dw, dh);
  }
  const RECT all = {0, 0, width, height};
  InvalidateRect(mEditorHwnd, &all, FALSE);
}

bool IGraphicsWin::IsChildStyle(HWND window)
{
  return window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) &&
         !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_MDICHILD);
}

void IGraphicsWin::RememberClassName(HWND window, CoreString* name)
{
  char text[kClassNameChars + 1] = {};
  GetClassNameA(window, text, sizeof(text));
  name->Set(text);
}

BOOL CALLBACK IGraphicsWin::TopWindowEnumProc(HWND window, LPARAM object)
{
  IGraphicsWin* editor = reinterpret_cast<IGraphicsWin*>(object);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != editor->mProcessId) return TRUE;
  CoreString name;
  RememberClassName(window, &name);
  if (std::strcmp(name.Get(), editor->mTopClassName.Get()) != 0) return TRUE;
  editor->mTopHwnd = window;
  return FALSE;
}

HWND IGraphicsWin::GetTopWindow()
{
  if (mTopHwnd) return mTopHwnd;
  if (mParentHwnd)
  {
    HWND top = mParentHwnd;
    for (HWND up = GetParent(top); up; up = GetParent(top)) top = up;
    mTopHwnd = top;
    RememberClassName(mTopHwnd, &mTopClassName);
  }
  else if (mTopClassName.GetLength() > 0)
  {
    mProcessId = GetCurrentProcessId();
    EnumWindows(TopWindowEnumProc, reinterpret_cast<LPARAM>(this));
  }
  return mTopHwnd;
}

void IGraphicsWin::HidePointer()
{
  if (mPointerHidden) return;
  POINT p = {};
  GetCursorPos(&p);
  mPointerSavedX = p.x;
  mPointerSavedY = p.y;
  ShowCursor(FALSE);
  mPointerHidden = true;
}

void IGraphicsWin::ShowPointer()
{
  if (!mPointerHidden) return;
  SetCursorPos(mPointerSavedX, mPointerSavedY);
  ShowCursor(TRUE);
  mPointerHidden = false;
}
