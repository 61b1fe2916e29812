// The editor's host window and the RTAS behaviour of the editor window, in
// real windows under wine.

#include "tests/rtas/RtasFixture.h"

#include "effect/QuorlaOrvane.h"
#include "graphics/IControl.h"
#include "rtas/PlugCustomUI.h"
#include "win/IGraphicsWin.h"

#include <string>
#include <vector>

using namespace rtas_test;

namespace {

// The host's top-level window: it records the presses that reach it and
// answers owner-drawn menu messages.
struct Frame
{
  // The 1234 answer is a marker: test 407 sees it come back from the editor window, which shows
  // the editor passes these messages up to the host window.
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
  {
    if (message == WM_LBUTTONDOWN) sPresses.push_back(lParam);
    if (message == WM_MEASUREITEM || message == WM_DRAWITEM) return 1234;
    return DefWindowProcA(window, message, wParam, lParam);
  }

  Frame(int width, int height)
  {
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = Proc;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.lpszClassName = "QoRtasTestFrame";
    // Each Frame registers the class again; if the class already exists this call fails, but the
    // existing class stays usable.
    RegisterClassA(&frameClass);
    RECT r{0, 0, width, height};
    // Grows the rectangle by the caption and borders, so the client area is exactly width by
    // height, the size the placement uses.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    window = CreateWindowA("QoRtasTestFrame", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, frameClass.hInstance, nullptr);
    // sPresses is static and shared, so each frame empties it for its own test.
    sPresses.clear();
  }
  ~Frame() { DestroyWindow(window); }

  // The direct child of class PlugLocal is the window the custom UI makes inside the host window;
  // the result is null when there is none.
  HWND Child() const { return FindWindowExA(window, nullptr, "PlugLocal", nullptr); }
  RECT ChildRect() const
  {
    RECT r{};
    GetWindowRect(Child(), &r);
    // Maps the screen rectangle, read as its two corner points, into the frame's client
    // coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  HWND window;
  static std::vector<LPARAM> sPresses;
};
std::vector<LPARAM> Frame::sPresses;

// A control that records the mouse keys of the presses it gets.
class PressedControl : public IControl
{
public:
  using IControl::IControl;
  bool Render(IGraphics*) override { return true; }
  void MousePressed(int32_t, int32_t, IMouseKeys* keys) override { mPresses.push_back(*keys); }
  std::vector<IMouseKeys> mPresses;
};

// An instance whose effect has a Windows editor with a background and a
// control of the LFO frequency at 600, 300 to 650, 350.
struct EditorInstance
{
  EditorInstance()
  {
    // The module handle is this test program's, so window classes register under
    // GetModuleHandleA(nullptr), which TheClassGoesWithTheModule checks.
    rtas::SetModuleInstance(GetModuleHandleA(nullptr));
    instance.reset(new Instance);
    PlugRTAS* plug = instance->plug;
    // Keeps the effect's own Windows editor if it has one; otherwise attaches one of 700 by 368.
    editor = dynamic_cast<IGraphicsWin*>(plug->Editor());
    if (!editor)
    {
      editor = new IGraphicsWin(plug, 700, 368, 0);
      plug->AttachEditor(editor);
    }
    editor->mModuleHandle = GetModuleHandleA(nullptr);
    IRECT whole{0, 0, 700, 368};
    IRECT knob{600, 300, 650, 350};
    // Background is added before the knob, and point 610, 310 lies in both; later tests expect
    // presses and lookups there to go to the knob.
    background = new PressedControl(plug, &whole);
    control = new PressedControl(plug, &knob, LfoFrequency);
    editor->AddControl(background);
    editor->AddControl(control);
  }

  // The editor opened in a host window as the host opens it; the editor's window.
  HWND OpenIn(HWND window)
  {
    // Mirrors the host's order: ask for the rectangle, open the view, then attach the port.
    rtas::CEffectProcess* process = instance->owned.get();
    rtas::Rect rect{};
    process->ViewRect(&rect);
    process->HostOpenView();
    process->SetViewPort(window);
    // The editor's native window, which is null if it was never made.
    return static_cast<HWND>(editor->GetNativeView());
  }

  // Declared before instance, so the host is built before the instance and destroyed after it.
  ScriptedHost host;
  std::unique_ptr<Instance> instance;
  IGraphicsWin* editor = nullptr;
  PressedControl* background = nullptr;
  PressedControl* control = nullptr;
};

TEST(RtasEditorWindow, OpensAtTheBottomCentreAndClosesWithThePort)
{
  EditorInstance e;
  // An 800 by 500 client with a 700 by 368 editor puts the child at 50, 132.
  Frame frame(800, 500);
  rtas::CEffectProcess* process = e.instance->owned.get();
  rtas::Rect rect{};
  process->ViewRect(&rect);
  ASSERT_EQ(rect.right, 700);
  ASSERT_EQ(rect.bottom, 368);
  ASSERT_NE(process->HostOpenView(), nullptr);
  process->SetViewPort(frame.window);
  ASSERT_NE(frame.Child(), nullptr);
  RECT at = frame.ChildRect();
  EXPECT_EQ(at.left, 50);
  EXPECT_EQ(at.top, 132);
  EXPECT_EQ(at.right - at.left, 700);
  EXPECT_EQ(at.bottom - at.top, 368);
  HWND editorWindow = static_cast<HWND>(e.editor->GetNativeView());
  ASSERT_NE(editorWindow, nullptr);
  EXPECT_EQ(GetParent(editorWindow), frame.Child());

  // Detaching the port destroys the PlugLocal child and closes the editor.
  process->SetViewPort(nullptr);
  EXPECT_EQ(frame.Child(), nullptr);
  EXPECT_FALSE(e.editor->IsEditorOpen());
  process->HostCloseView();
}

TEST(RtasEditorWindow, CloseOpenAgainAndDestroyLeaveOneWindowAtMost)
{
  EditorInstance e;
  Frame frame(700, 368);
  std::unique_ptr<PlugCustomUI> ui(new PlugCustomUI(e.instance->process));
  // Constructing a second UI while the window class is already registered must succeed.
  PlugCustomUI second(e.instance->process);  // the class exists already
  int16_t l, t, r, b;
  ui->GetRect(&l, &t, &r, &b);
  // Opening with no parent fails.
  EXPECT_FALSE(ui->Open(nullptr, 0, 0));
  ASSERT_TRUE(ui->Open(frame.window, 0, 0));
  EXPECT_EQ(frame.ChildRect().left, 0);
  // Opening again in the same parent must not leave a second PlugLocal window beside the first.
  ASSERT_TRUE(ui->Open(frame.window, 0, 0));
  EXPECT_EQ(FindWindowExA(frame.window, frame.Child(), "PlugLocal", nullptr), nullptr);
  EXPECT_TRUE(ui->Close());
  EXPECT_EQ(frame.Child(), nullptr);
  // A second close has no window of its own: the editor, open in another window, stays open.
  second.GetRect(&l, &t, &r, &b);
  ASSERT_TRUE(second.Open(frame.window, 0, 0));
  // ui holds no window now, so its Close returns false and the editor that second opened stays
  // open.
  EXPECT_FALSE(ui->Close());
  EXPECT_TRUE(e.editor->IsEditorOpen());
  EXPECT_NE(frame.Child(), nullptr);
  EXPECT_TRUE(second.Close());
  ASSERT_TRUE(ui->Open(frame.window, 0, 0));
  // Destroying a UI whose window is open removes the window and closes the editor.
  ui.reset();
  EXPECT_EQ(frame.Child(), nullptr);
  EXPECT_FALSE(e.editor->IsEditorOpen());
}

TEST(RtasEditorWindow, OpeningWithoutAParentChangesNothing)
{
  EditorInstance e;
  Frame frame(800, 500);
  PlugCustomUI ui(e.instance->process);
  int16_t l, t, r, b;
  ui.GetRect(&l, &t, &r, &b);
  ASSERT_TRUE(ui.Open(frame.window, 0, 0));
  HWND child = frame.Child();
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(ui.Open(nullptr, 0, 0));
  EXPECT_EQ(frame.Child(), child);
  EXPECT_EQ(ui.Window(), child);
  EXPECT_EQ(ui.ParentWindow(), frame.window);
  EXPECT_TRUE(e.editor->IsEditorOpen());
  EXPECT_TRUE(ui.Close());
}

TEST(RtasEditorWindow, TheClassGoesWithTheModule)
{
  EditorInstance e;
  {
    // Building a UI registers PlugLocal, and the class outlives the UI until the module's detach
    // handlers unregister it.
    PlugCustomUI ui(e.instance->process);
  }
  WNDCLASSEXA info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "PlugLocal", &info));
  rtas::RunModuleDetachHandlers();
  EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), "PlugLocal", &info));
}

TEST(RtasEditorWindow, AWindowThatCannotBeMadeLeavesTheEditorClosed)
{
  EditorInstance e;
  HWND gone = nullptr;
  {
    Frame frame(800, 500);
    // The frame is destroyed when this block ends, so gone names a window that no longer exists.
    gone = frame.window;
  }
  rtas::CEffectProcess* process = e.instance->owned.get();
  ASSERT_NE(process->HostOpenView(), nullptr);
  process->SetViewPort(gone);  // creating the window fails: the error stays inside
  EXPECT_FALSE(e.editor->IsEditorOpen());
  rtas::Rect rect{};
  // After the failed open, the reported rectangle is still the editor's size.
  process->ViewRect(&rect);
  EXPECT_EQ(rect.right, 700);
  EXPECT_EQ(rect.bottom, 368);
  process->HostCloseView();
}

// A knob held while the host detaches the window or deletes the instance:
// the host hears the end of the edit the press began.
TEST(RtasEditorWindow, AHeldPressEndsItsEditWhenTheWindowGoes)
{
  // Log lines name the knob's host control number, the parameter index plus 2.
  const std::vector<std::string> touched{"touch " + std::to_string(LfoFrequency + 2)};
  const std::vector<std::string> released{"release " + std::to_string(LfoFrequency + 2)};
  // The held press must be ended both when the port is detached and when the process is deleted.
  for (const bool deleted : {false, true})
  {
    SCOPED_TRACE(deleted ? "instance deleted" : "port detached");
    EditorInstance e;
    Frame frame(800, 500);
    HWND editorWindow = e.OpenIn(frame.window);
    ASSERT_NE(editorWindow, nullptr);
    // Takes what opening logged, so the next Take holds only the press.
    e.instance->log.Take();
    // A press with no release, so the knob stays held.
    SendMessageA(editorWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(610, 310));
    EXPECT_EQ(e.instance->log.Take(), touched);
    if (deleted)
      e.instance->owned.reset();
    else
      e.instance->owned->SetViewPort(nullptr);
    EXPECT_EQ(e.instance->log.Take(), released);
  }
}

TEST(RtasEditorWindow, CommandControlClickGoesToTheHostWithTheEditorsOffset)
{
  EditorInstance e;
  Frame frame(800, 500);
  HWND editorWindow = e.OpenIn(frame.window);
  ASSERT_NE(editorWindow, nullptr);
  rtas::CEffectProcess* process = e.instance->owned.get();

  // The scripted host reports Command and Control as held for the presses below.
  e.host.mKeys = {rtas::kKeyCommand, rtas::kKeyControl};
  SendMessageA(editorWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(610, 310));
  SendMessageA(editorWindow, WM_LBUTTONUP, 0, MAKELPARAM(610, 310));
  ASSERT_EQ(Frame::sPresses.size(), 1u);
  // The press at 610, 310 reaches the frame shifted by the editor's offset of 50, 132 in the 800
  // by 500 client: 660, 442.
  EXPECT_EQ(Frame::sPresses[0], MAKELPARAM(660, 442));
  EXPECT_TRUE(e.control->mPresses.empty());
  int32_t controlIndex = 0;
  // The forwarded click also records the knob's host control number for the host's lookup.
  process->ControlIndexAtPoint(rtas::Point{0, 0}, &controlIndex);
  EXPECT_EQ(controlIndex, LfoFrequency + 2);
  // Over the background: swallowed, nothing for the host.
  SendMessageA(editorWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageA(editorWindow, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // No new press reached the frame.
  EXPECT_EQ(Frame::sPresses.size(), 1u);
  EXPECT_TRUE(e.background->mPresses.empty());

  // Option is the Alt key; a press without Command+Control reaches the control.
  e.host.mKeys = {rtas::kKeyOption};
  SendMessageA(editorWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(610, 310));
  SendMessageA(editorWindow, WM_LBUTTONUP, 0, MAKELPARAM(610, 310));
  ASSERT_EQ(e.control->mPresses.size(), 1u);
  // Option reaches the control as mAlt.
  EXPECT_TRUE(e.control->mPresses[0].mAlt);

  // Both owner-drawn menu messages come back with the frame's answer.
  EXPECT_EQ(SendMessageA(editorWindow, WM_MEASUREITEM, 0, 0), 1234);
  EXPECT_EQ(SendMessageA(editorWindow, WM_DRAWITEM, 0, 0), 1234);
  process->SetViewPort(nullptr);
  process->HostCloseView();
}

}  // namespace
