// editor.*: the GUI object of an instance: its view size, its teardown in
// either order and, on Windows, the editor opened and closed in a real window
// of the host's.

#include <functional>

#include "hosts/qo-aax-host/Validate.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace qoaax {

namespace {

#if defined(_WIN32)
// The host's window: a top-level frame the view container hands out.
class HostWindow
{
public:
  HostWindow()
  {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QoAaxHostFrame";
    RegisterClassExA(&wc);
    mWindow = CreateWindowExA(0, wc.lpszClassName, "qo-aax-host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 820, 520,
                              nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~HostWindow()
  {
    if (mWindow) DestroyWindow(mWindow);
  }
  HWND Get() const { return mWindow; }
  // The editor's window: the frame's first child; null when there is none.
  HWND Child() const { return mWindow ? GetWindow(mWindow, GW_CHILD) : nullptr; }

private:
  HWND mWindow = nullptr;
};

void CheckOpenInWindow(ModuleUnderTest& m, AAX_IEffectGUI* gui, const AAX_Point& size)
{
  HostWindow frame;
  if (!frame.Get())
  {
    m.Check("editor.open-close", "open the editor in a window of the host's", false, "no host window");
    return;
  }
  HostViewContainer container;
  container.mWindow = frame.Get();
  gui->SetViewContainer(&container);
  HWND child = frame.Child();
  RECT r{};
  if (child) GetClientRect(child, &r);
  char className[64] = {};
  if (child) GetClassNameA(child, className, sizeof className);
  // The frame stays hidden: the child itself must be marked visible.
  const bool opened = child && (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) &&
                      r.right == static_cast<LONG>(size.horz) && r.bottom == static_cast<LONG>(size.vert);
  gui->SetViewContainer(nullptr);
  const bool closed = frame.Child() == nullptr;
  m.Check("editor.open-close", "the editor opens as a child window of the view's size and closes with the view",
          opened && closed,
          std::string("child \"") + className + "\" " + std::to_string(r.right) + " x " + std::to_string(r.bottom) +
            (closed ? "" : ", still there after closing"));
}
#endif

// A host may delete the GUI with its view still attached, or the instance
// before its GUI. editorShown tells whether the editor's window is in the
// host's; null where the host cannot see it.
void CheckTeardown(ModuleUnderTest& m, void* window, const std::function<bool()>& editorShown)
{
  if (!window)
  {
    // A window could not be made, as for editor.open-close: the check applies but cannot pass.
    m.Check("editor.teardown", "tear down a GUI and its instance in either order", false, "no host window");
    return;
  }
  std::unique_ptr<HostInstance> instance = m.MakeInstance(m.MainComponent());
  if (!instance) return;
  HostViewContainer container;
  container.mWindow = window;
  AAX_Result made = AAX_SUCCESS;
  AAX_IEffectGUI* gui = instance->MakeGUI(made);
  if (!gui) return;
  gui->SetViewContainer(&container);
  delete gui;
  const bool closedWithGUI = !editorShown || !editorShown();

  gui = instance->MakeGUI(made);
  if (!gui) return;
  gui->SetViewContainer(&container);
  instance.reset();
  AAX_Point size{-1.0f, -1.0f};
  gui->GetViewSize(&size);
  const bool sizeless = size.vert == -1.0f && size.horz == -1.0f;
  gui->SetViewContainer(nullptr);
  gui->SetViewContainer(&container);
  const bool nothingShown = !editorShown || !editorShown();
  delete gui;
  std::string detail;
  if (!closedWithGUI) detail = "the editor stays open after its GUI is deleted; ";
  if (!sizeless) detail += "a GUI without its instance still answers a size; ";
  if (!nothingShown) detail += "a GUI without its instance shows an editor";
  m.Check("editor.teardown",
          "a GUI deleted with its view attached closes the editor; one that outlives its instance has no editor",
          closedWithGUI && sizeless && nothingShown, detail);
}

}  // namespace

void CheckEditor(ModuleUnderTest& m)
{
  std::unique_ptr<HostInstance> instance = m.MakeInstance(m.MainComponent());
  if (!instance) return;
  AAX_Result made = AAX_SUCCESS;
  AAX_IEffectGUI* gui = instance->MakeGUI(made);
  m.Check("editor.create", "procedure 1 makes a GUI object that links to the instance", gui && made == AAX_SUCCESS,
          "result " + std::to_string(made));
  if (!gui) return;
  AAX_Point size{0.0f, 0.0f};
  const AAX_Result sized = gui->GetViewSize(&size);
  m.Check("editor.view-size", "the GUI answers its view size", sized == AAX_SUCCESS, "result " + std::to_string(sized));
  const bool hasEditor = size.horz > 0.0f && size.vert > 0.0f;
  if (!hasEditor)
  {
    m.Skip("editor.open-close", "the instance has no editor");
  }
  else
  {
    m.Note("editor: " + std::to_string(static_cast<int>(size.horz)) + " x " +
           std::to_string(static_cast<int>(size.vert)));
#if defined(_WIN32)
    CheckOpenInWindow(m, gui, size);
#else
    m.Skip("editor.open-close", "windows are opened only on Windows");
#endif
  }
  // The host deletes the GUI before its instance.
  delete gui;

  if (!hasEditor)
  {
    m.Skip("editor.teardown", "the instance has no editor");
    return;
  }
#if defined(_WIN32)
  HostWindow frame;
  CheckTeardown(m, frame.Get(), [&frame] { return frame.Child() != nullptr; });
#else
  // The Linux module's editor opens in any parent: a stand-in will do.
  int standIn = 0;
  CheckTeardown(m, &standIn, nullptr);
#endif
}

}  // namespace qoaax
