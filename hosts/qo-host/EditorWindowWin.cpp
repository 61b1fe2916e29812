// qo-host editor on Windows: the view attached as "HWND" to a window of
// qo-host's own, read back through the window's device context.

#include <windows.h>

#include "hosts/qo-host/EditorWindow.h"
#include "hosts/qo-host/PngImage.h"
#include "hosts/shared/Print.h"

namespace qohost {

namespace {

// Long enough for several frames of the editor's timer.
constexpr DWORD kShowMilliseconds = 500;
// MakeHostWindow registers the window class under this name.
constexpr char kWindowClass[] = "QoHostEditorWindow";

// Makes a visible borderless popup at 0,0 exactly the view's size, with DefWindowProcA as its
// handler. A failed repeat registration is ignored, and the window is still made from the class
// registered earlier.
HWND MakeHostWindow(int width, int height)
{
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
  return CreateWindowExA(0, kWindowClass, "qo-host editor", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                         height, nullptr, nullptr, wc.hInstance, nullptr);
}

// Handles every queued message, then sleeps 5 ms, until the time is up; the unsigned subtraction
// stays right across a wrap of GetTickCount.
void PumpMessagesFor(DWORD milliseconds)
{
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds)
  {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}

// What the window shows, through its device context, as top-down rows.
bool CaptureWindow(HWND window, int width, int height, ScreenImage* out)
{
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  // A negative height gives a top-down DIB, so the first row of bits is the top of the window.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC windowDc = GetDC(window);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateDIBSection(windowDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap && memoryDc)
  {
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    ok = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
    // GdiFlush makes sure the copy has finished before bits is read below.
    GdiFlush();
    SelectObject(memoryDc, old);
  }
  if (ok)
  {
    out->width = width;
    out->height = height;
    out->rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const auto* bgra = static_cast<const uint8_t*>(bits);
    for (size_t p = 0; p < static_cast<size_t>(width) * static_cast<size_t>(height); ++p)
      for (int c = 0; c < 3; ++c) out->rgb[p * 3 + static_cast<size_t>(c)] = bgra[p * 4 + static_cast<size_t>(2 - c)];
  }
  if (bitmap) DeleteObject(bitmap);
  if (memoryDc) DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  return ok;
}

}  // namespace

// Used both for the isPlatformTypeSupported check and as the type passed to attached.
const char kEditorPlatformType[] = "HWND";

// Nothing needs setting up on Windows, so the body runs directly and its result is the exit
// status.
int WithWindows(const std::function<int()>& body)
{
  return body();
}

// Attaches the view, requires a child window, pumps messages so the editor paints, and captures
// and writes the screenshot when one is given. removed is called on each path where attached
// succeeded, and the window is destroyed before returning.
int ShowInWindow(IPlugView* view, int width, int height, OutputFile* screenshot, FILE* out)
{
  HWND window = MakeHostWindow(width, height);
  if (!window) return EditorFail("cannot create a window");
  int result = 0;
  if (view->attached(window, kEditorPlatformType) != kResultOk)
  {
    result = EditorFail("attached(\"HWND\") failed");
  }
  else if (!GetWindow(window, GW_CHILD))
  {
    result = EditorFail("attached(\"HWND\") opened no child window");
    // removed still pairs with the successful attached, even though no child window appeared.
    view->removed();
  }
  else
  {
    PumpMessagesFor(kShowMilliseconds);
    PrintFormat(out, "editor: %d x %d\n", width, height);
    // A null screenshot means none was asked for; a given one was already created by the caller.
    if (screenshot)
    {
      ScreenImage image;
      std::string error;
      if (!CaptureWindow(window, width, height, &image))
        result = EditorFail("cannot read the window back");
      else if (!WritePng(*screenshot, image, &error))
        result = EditorFail(error);
      else
        PrintFormat(out, "screenshot: %s\n", screenshot->Destination().c_str());
    }
    view->removed();
    // After removed, a child window still present is reported as a failure.
    if (GetWindow(window, GW_CHILD)) result = EditorFail("removed left the editor's window open");
  }
  DestroyWindow(window);
  return result;
}

}  // namespace qohost
