// qo-host editor: the first audio effect class's editor in a real window, as a
// Windows host attaches it ("HWND"), and with --screenshot what the window shows of it.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/PlugSettings.h"
#include "hosts/qo-host/PngImage.h"

namespace qohost {

namespace {

// Long enough for several frames of the editor's timer.
constexpr DWORD kShowMilliseconds = 500;
// RegisterClassA registers the host window class under this name in MakeHostWindow.
constexpr char kWindowClass[] = "QoHostEditorWindow";

// The module path, the screenshot path (empty for none) and the settings sent before the view is
// made.
struct EditorOptions
{
  std::string module, screenshot;
  PlugSettings settings;
};

// Every failure exits with status 1; RunEditor returns 2 for a bad command line instead.
int Fail(const std::string& why)
{
  std::fprintf(stderr, "qo-host editor: %s\n", why.c_str());
  return 1;
}

// Reads the arguments in one pass and stops at the first error. Setting options are consumed by
// ParseSettingOption; the first argument not starting with "--" is MODULE, and a second one is an
// error. For example, with ["a.vst3", "--screenshot"] the flag has no value after it, so it falls
// through to "unknown argument --screenshot".
bool ParseOptions(const std::vector<std::string>& args, EditorOptions& o, std::string& error)
{
  for (size_t i = 0; i < args.size() && error.empty(); ++i)
  {
    if (ParseSettingOption(args, i, o.settings, error)) continue;
    if (args[i] == "--screenshot" && i + 1 < args.size())
      o.screenshot = args[++i];
    else if (o.module.empty() && args[i].rfind("--", 0) != 0)
      o.module = args[i];
    else
      error = "unknown argument " + args[i];
  }
  // An empty argument list reaches this line and fails with "needs MODULE".
  if (error.empty() && o.module.empty()) error = "needs MODULE";
  return error.empty();
}

// Makes a borderless, visible popup at 0,0 exactly the size of the view, so the whole window is
// the area the editor draws in. The return value of RegisterClassA is ignored, so a later call
// whose registration fails still creates its window from the class registered earlier.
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

// Drains every pending message, then sleeps 5 ms, until the time is up, so the editor's timers and
// paint messages get handled. The unsigned subtraction keeps the elapsed time correct across a
// wrap of GetTickCount.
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
  // A negative height asks for a top-down DIB, so row 0 in bits is the top row of the window.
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
    // The window's pixels are copied into the DIB; GdiFlush makes sure GDI has finished writing
    // before bits is read.
    ok = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(memoryDc, old);
  }
  if (ok)
  {
    out->width = width;
    out->height = height;
    out->rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const auto* bgra = static_cast<const uint8_t*>(bits);
    // Each 32-bit pixel is stored as B, G, R and a fourth byte; output channel c takes byte 2 - c,
    // so pixel p's red comes from bgra[p*4+2] and its blue from bgra[p*4]. A 32-bit row has no
    // padding, so p indexes pixels straight through.
    for (size_t p = 0; p < static_cast<size_t>(width) * static_cast<size_t>(height); ++p)
      for (int c = 0; c < 3; ++c) out->rgb[p * 3 + static_cast<size_t>(c)] = bgra[p * 4 + static_cast<size_t>(2 - c)];
  }
  // The bitmap was selected out of memoryDc above, so it can be deleted before the DC, and the
  // window DC is released last.
  if (bitmap) DeleteObject(bitmap);
  if (memoryDc) DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  return ok;
}

// Makes the instance, applies the settings in one block, gets and checks the view, then attaches
// it to a window of its own size. removed is called on each path where attached succeeded.
int ShowEditor(IPluginFactory* factory, const ClassRecord& record, const EditorOptions& o, FILE* out)
{
  HostContext host;
  std::string error;
  std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(factory, record.info.cid, host, error);
  if (!plugin) return Fail(error);
  {
    // The settings reach the effect as a host's automation does: in a block.
    AudioRunner runner(*plugin, RunSettings{});
    if (!runner.Started()) return Fail("setupProcessing refused");
    if (!QueueSettings(*plugin, runner, o.settings, error)) return Fail(error);
    if (runner.Process(32) != kResultOk) return Fail("process refused a block");
  }
  IPtr<IPlugView> view = IPtr<IPlugView>::Adopt(plugin->Controller()->createView("editor"));
  if (!view) return Fail("the controller makes no editor view");
  if (view->isPlatformTypeSupported("HWND") != kResultTrue) return Fail("the view does not support \"HWND\"");
  ViewRect size{};
  if (view->getSize(&size) != kResultOk) return Fail("the view has no size");
  const int width = size.right - size.left;
  const int height = size.bottom - size.top;

  HWND window = MakeHostWindow(width, height);
  if (!window) return Fail("cannot create a window");
  int result = 0;
  // Success from attached is not enough: the view must also have put a child window into the host
  // window.
  if (view->attached(window, "HWND") != kResultOk)
  {
    result = Fail("attached(\"HWND\") failed");
  }
  else if (!GetWindow(window, GW_CHILD))
  {
    result = Fail("attached(\"HWND\") opened no child window");
    // removed is still called here, so a view that reported attached gets its matching call.
    view->removed();
  }
  else
  {
    // Messages are pumped before the size is printed and the capture is taken, so the editor has
    // had time to paint.
    PumpMessagesFor(kShowMilliseconds);
    std::fprintf(out, "editor: %d x %d\n", width, height);
    if (!o.screenshot.empty())
    {
      ScreenImage image;
      if (!CaptureWindow(window, width, height, &image))
        result = Fail("cannot read the window back");
      else if (!WritePng(o.screenshot, image, &error))
        result = Fail(error);
      else
        std::fprintf(out, "screenshot: %s\n", o.screenshot.c_str());
    }
    view->removed();
    // After removed the editor's child window must be gone; one that is still there turns the
    // result into a failure.
    if (GetWindow(window, GW_CHILD)) result = Fail("removed left the editor's window open");
  }
  // The view is released first, then the window is destroyed, then the instance.
  view.Reset();
  DestroyWindow(window);
  plugin->Destroy();
  return result;
}

}  // namespace

int RunEditor(const std::vector<std::string>& args)
{
  EditorOptions o;
  std::string error;
  if (!ParseOptions(args, o, error))
  {
    // A bad command line prints the reason with a usage line and exits 2.
    Fail(error + "\nusage: qo-host editor MODULE [--screenshot OUT.png] [--param ID=PLAIN]... [--preset N]");
    return 2;
  }
  FILE* out = SeparateModuleOutput();
  std::unique_ptr<Module> module = Module::Load(o.module, error);
  if (!module) return Fail(error);
  const std::vector<ClassRecord> classes = ReadClasses(module->Factory());
  const auto effect =
    std::find_if(classes.begin(), classes.end(), [](const ClassRecord& record) { return record.IsAudioEffect(); });
  // Only the first audio effect class is shown.
  return effect == classes.end() ? Fail("the module has no audio effect class")
                                 : ShowEditor(module->Factory(), *effect, o, out);
}

}  // namespace qohost
