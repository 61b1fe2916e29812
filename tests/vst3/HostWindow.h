#pragma once
// A window of the host's, of the type the editor opens in on this platform
// ("HWND" on Windows, "NSView" on macOS), and the editor of that platform's
// windows. Where the editor opens in no window (Linux) there is neither.

#include <cstdint>

class IGraphics;
class PlugBase;

// The platform's window type, or null where there is none.
extern const char* const kHostWindowType;

class HostWindow
{
public:
  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // What a view is attached to: the window, or a pointer that is not a window
  // where the platform has none.
  void* Handle() const { return mHandle; }
  // The editor's native view is a child of this window.
  bool Holds(void* editorView) const;
  // Something, an editor's view or another, is still a child of this window.
  bool HoldsAny() const;
  // The host takes its children out of the window itself (on Windows destroys
  // them), as it may before it closes the window.
  void DropChildren();

private:
  void* mHandle;
  [[maybe_unused]] void* mWindow;  // none on Linux
};

// The editor of the platform's windows, or null where there is none.
IGraphics* MakeWindowEditor(PlugBase* plug, int32_t width, int32_t height);
// The user presses the left button in the middle of the editor's native view,
// through its window, and holds it; on macOS the window is shown first.
void PressInTheMiddle(void* editorView);
