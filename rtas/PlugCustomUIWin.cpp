// The custom UI's window "PlugLocal" on Windows.

#include "graphics/IGraphics.h"
#include "platform/rtaslib/RtasModule.h"
#include "rtas/PlugCustomUI.h"
#include "rtas/PlugProcess.h"
#include "rtas/PlugRTAS.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

constexpr char kClassName[] = "PlugLocal";
// The instance the class was registered with; UnregisterClassA needs the same one at module
// detach.
HINSTANCE gClassInstance = nullptr;

LRESULT CALLBACK CustomUIWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // This window only hosts the editor's own window, so every message gets default handling.
  return DefWindowProcA(window, message, wParam, lParam);
}

// The class goes with the module that registered it.
void UnregisterLocalClass()
{
  UnregisterClassA(kClassName, gClassInstance);
  gClassInstance = nullptr;
}

}  // namespace

PlugCustomUI::PlugCustomUI(PlugProcess* process)
    : rtas::EditorInterface(process), mProcess(process), mPlug(process->Plug()), mEditor(process->Graphics())
{
  // A process without a module instance falls back to the one PlugGroup's constructor stored
  // module-wide.
  mModuleInstance = process->ModuleInstance() ? process->ModuleInstance() : CustomUIModuleInstance();
  // Throws the Windows error code on failure; NewPlugCustomUI turns that into null.
  RegisterWindowClass();
}

PlugCustomUI::~PlugCustomUI()
{
  // Close calls the editor's CloseEditor, so this must run while the editor still exists.
  if (mWindow) Close();
  mParentWindow = nullptr;
  mPlug = nullptr;
  mEditor = nullptr;
}

bool PlugCustomUI::RegisterWindowClass()
{
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = CustomUIWindowProc;
  windowClass.hInstance = static_cast<HINSTANCE>(mModuleInstance);
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // After a successful registration the class holds this brush; on failure it is deleted below.
  windowClass.hbrBackground = CreateSolidBrush(0);
  windowClass.lpszClassName = kClassName;
  mClassAtom = RegisterClassExA(&windowClass);
  if (mClassAtom)
  {
    gClassInstance = windowClass.hInstance;
    // Each successful registration queues one unregister for module detach.
    rtas::AtModuleDetach(UnregisterLocalClass);
    return true;
  }
  const DWORD error = GetLastError();
  DeleteObject(windowClass.hbrBackground);
  // Another instance in the process registered the class first, which counts as success.
  if (error == ERROR_CLASS_ALREADY_EXISTS) return true;
  mParentWindow = nullptr;
  throw static_cast<uint32_t>(error);
}

bool PlugCustomUI::Open(void* parent, int16_t, int16_t)
{
  if (!parent) return false;
  // Reopening closes the old window first, so only one window exists at a time.
  if (mWindow) Close();
  mParentWindow = parent;
  // The size comes from the last GetRect; before any call it is 0 x 0.
  const int32_t width = mRect[2] - mRect[0];
  const int32_t height = mRect[3] - mRect[1];
  RECT client{};
  GetClientRect(static_cast<HWND>(parent), &client);
  // A client area of 600 x 400 and an editor of 400 x 300 give offsetY 100, x 100 and y = client
  // top + 100.
  const EditorPlacement at = PlaceEditor(client.left, client.top, client.right - client.left,
                                         client.bottom - client.top, mRect[0], width, height);
  mOffsetY = at.offsetY;
  mParentWidth = client.right - client.left;
  HWND window = CreateWindowExA(0, kClassName, "PlugCustomUI", WS_CHILD | WS_VISIBLE, at.x, at.y, width, height,
                                static_cast<HWND>(parent), nullptr, nullptr, nullptr);
  if (!window)
  {
    const DWORD error = GetLastError();
    mParentWindow = nullptr;
    mModuleInstance = nullptr;
    // SetViewPort catches this throw.
    throw static_cast<uint32_t>(error);
  }
  mWindow = window;
  ShowWindow(window, SW_SHOWNORMAL);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  // The editor opens inside the process's resource context, which is restored afterwards from
  // previous.
  const uint16_t previous = mProcess->EnterResourceContext();
  if (mEditor)
  {
    mEditor->OpenEditor(window);
    if (mPlug) mPlug->EditorOpened();
  }
  mProcess->LeaveResourceContext(previous);
  return true;
}

bool PlugCustomUI::Close()
{
  if (!mWindow) return false;
  if (mEditor) mEditor->CloseEditor();
  const bool destroyed = DestroyWindow(static_cast<HWND>(mWindow)) != FALSE;
  // Cleared even when DestroyWindow fails, so a later Open makes a new window.
  mWindow = nullptr;
  return destroyed;
}
