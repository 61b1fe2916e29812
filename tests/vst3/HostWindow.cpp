/*
 * Provides the host window on Windows as a real top-level STATIC window, answers whether windows
 * are children of it, and makes the editor as IGraphicsWin. In the other branch the window type is
 * null, Holds and HoldsAny always answer false, DropChildren does nothing and no editor is made.
 * Handle still returns a non-null address that is not a window.
 */
#include "HostWindow.h"

#if defined(_WIN32)
#include "win/IGraphicsWin.h"

#include <windows.h>

const char* const kHostWindowType = "HWND";

HostWindow::HostWindow()
    : mHandle(
        CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 800, 500, nullptr, nullptr, nullptr, nullptr)),
      mWindow(mHandle)
{}

HostWindow::~HostWindow()
{
  // Destroying the parent also destroys any child windows still in it.
  DestroyWindow(static_cast<HWND>(mWindow));
}

bool HostWindow::Holds(void* editorView) const
{
  return editorView && GetParent(static_cast<HWND>(editorView)) == mWindow;
}

bool HostWindow::HoldsAny() const
{
  // The check finds a first child of any class, so any view left in the window counts.
  return FindWindowExA(static_cast<HWND>(mWindow), nullptr, nullptr, nullptr) != nullptr;
}

void HostWindow::DropChildren()
{
  while (HWND child = FindWindowExA(static_cast<HWND>(mWindow), nullptr, nullptr, nullptr)) DestroyWindow(child);
}

IGraphics* MakeWindowEditor(PlugBase* plug, int32_t width, int32_t height)
{
  auto* editor = new IGraphicsWin(plug, width, height, 0);
  editor->mModuleHandle = GetModuleHandleA(nullptr);
  return editor;
}

void PressInTheMiddle(void* editorView)
{
  const HWND window = static_cast<HWND>(editorView);
  RECT client{};
  GetClientRect(window, &client);
  // The press is placed at half the client width and height, in client coordinates.
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom / 2));
}

#else

namespace {
int gNotAWindow = 0;
}

const char* const kHostWindowType = nullptr;

HostWindow::HostWindow() : mHandle(&gNotAWindow), mWindow(nullptr) {}

HostWindow::~HostWindow() = default;

bool HostWindow::Holds(void*) const
{
  return false;
}

bool HostWindow::HoldsAny() const
{
  return false;
}

void HostWindow::DropChildren() {}

IGraphics* MakeWindowEditor(PlugBase*, int32_t, int32_t)
{
  return nullptr;
}

void PressInTheMiddle(void*) {}

#endif
