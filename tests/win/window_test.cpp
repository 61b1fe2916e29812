// The editor window's life: opening in the host's window, closing, reopening,
// re-parenting, the window class, resizing, the host's top-level window, the
// pointer and tooltips.

#include "tests/win/WinEditorFixture.h"

#include <commctrl.h>

using namespace win_test;

namespace {

using WindowTest = WinEditorTest;

// The test program's module, where the editor registers its window class.
HINSTANCE ThisProgram()
{
  return GetModuleHandleA(nullptr);
}

RECT WindowRect(HWND window)
{
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

// The size of the outer window rectangle, border included, unlike the client size.
SIZE OuterSize(HWND window)
{
  const RECT r = WindowRect(window);
  return {r.right - r.left, r.bottom - r.top};
}

TEST_F(WindowTest, OpensAsAChildOfTheHostWindowAtItsSizeShowingTheBackBuffer)
{
  HWND window = static_cast<HWND>(mEditor->OpenEditor(mFrame));
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(window, mEditor->GetNativeView());
  EXPECT_TRUE(mEditor->IsEditorOpen());
  EXPECT_EQ(mFrame, GetParent(window));
  // Child and visible, and not a popup.
  EXPECT_EQ(WS_CHILD | WS_VISIBLE, GetWindowLongA(window, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_POPUP));
  char text[64] = {};
  GetClassNameA(window, text, sizeof(text));
  EXPECT_STREQ("PlugWndClass", text);
  GetWindowTextA(window, text, sizeof(text));
  EXPECT_STREQ("Plug", text);
  RECT client = {};
  GetClientRect(window, &client);
  // The client origin is zero, so right and bottom are the width and height.
  EXPECT_EQ(kEditorWidth, client.right);
  EXPECT_EQ(kEditorHeight, client.bottom);
  EXPECT_EQ(window, GetFocus()) << "the editor takes the keyboard focus";

  Tick();
  // A tick after opening copies the whole back buffer to the window.
  EXPECT_EQ(BackBuffer(), Screen()) << "every pixel of the window is the back buffer's";
}

TEST_F(WindowTest, ClosesAndReopensWithEverythingRedrawn)
{
  OpenAndDraw();
  HWND first = mEditor->Window();
  mEditor->CloseEditor();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(mEditor->IsEditorOpen());
  EXPECT_EQ(nullptr, mEditor->GetNativeView());
  // Closing a closed editor does nothing.
  mEditor->CloseEditor();  // closed already: nothing

  // What the back buffer held before is painted over on the first tick.
  std::fill_n(static_cast<uint32_t*>(mEditor->BackBufferPixels()), kEditorWidth * kEditorHeight, 0xFF00FFu);
  // The magenta fill can only be gone if the first tick after reopening redraws every control.
  ASSERT_NE(nullptr, mEditor->OpenEditor(mFrame));
  Tick();
  const std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(BackBuffer(), screen);
  EXPECT_EQ(0, std::count(screen.begin(), screen.end(), 0xFF00FFu));

  // WM_CLOSE sent to the editor window closes the editor, as CloseEditor does.
  Send(WM_CLOSE);
  EXPECT_FALSE(mEditor->IsEditorOpen()) << "WM_CLOSE closes the editor";
}

TEST_F(WindowTest, OpeningInANewParentKeepsTheWindowsPlaceAndSize)
{
  OpenAndDraw();
  // Moves and sizes the window away from its defaults, so the checks below show that both are
  // kept.
  SetWindowPos(mEditor->Window(), nullptr, 15, 25, 650, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT before = WindowRect(mEditor->Window());
  HWND old = mEditor->Window();
  HWND parent = MakeChildWindow(mFrame, 100, 60, 500, 300);

  // The offset is taken from the new parent's outer rectangle, which for a
  // parent without border is its client area: the window stays in place.
  HWND window = static_cast<HWND>(mEditor->OpenEditor(parent));
  ASSERT_NE(nullptr, window);
  // The old window is destroyed and a new one made under the new parent.
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(parent, GetParent(window));
  const RECT after = WindowRect(window);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.top, after.top);
  EXPECT_EQ(650, after.right - after.left);
  EXPECT_EQ(300, after.bottom - after.top);
  // The class stays registered, since the new window uses it.
  EXPECT_TRUE(ClassRegistered(ThisProgram()));
}

// The host may destroy its window without closing the editor first.
TEST_F(WindowTest, AWindowTheHostDestroyedIsForgottenAndTheNextOpenIsAFreshOne)
{
  struct Case
  {
    const char* when;
    bool typing;
  };
  // Each case destroys the host once while idle and once with an entry in the typing state.
  for (const Case& c : {Case{"idle", false}, Case{"while a value is typed", true}})
  {
    SCOPED_TRACE(c.when);
    HWND host = MakeChildWindow(mFrame, 10, 10, 760, 420);
    ASSERT_NE(nullptr, mEditor->OpenEditor(host));
    SetWindowPos(mEditor->Window(), nullptr, 15, 25, 650, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.typing)
    {
      // An entry is placed and marked as typing, so the host destroys the window in the middle of
      // an edit.
      mEditor->PlaceEntry(mKnob, mPlug->Param(kLevel), "12");
      mEditor->mEntryState = EntryTyping;
    }
    // Destroying the host destroys the editor's window with it; the editor must notice this and
    // drop its window and entry.
    DestroyWindow(host);
    EXPECT_FALSE(mEditor->IsEditorOpen());
    EXPECT_EQ(nullptr, mEditor->mEntryHwnd);

    HWND parent = MakeChildWindow(mFrame, 100, 60, 740, 400);
    HWND window = static_cast<HWND>(mEditor->OpenEditor(parent));
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(parent, GetParent(window));
    // The fresh window is placed at the parent's origin at the editor's own size, not at the 650 ×
    // 300 set before.
    RECT r = WindowRect(window);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(kEditorWidth, r.right - r.left);
    EXPECT_EQ(kEditorHeight, r.bottom - r.top);
    Tick();
    EXPECT_EQ(BackBuffer(), Screen());
    mEditor->CloseEditor();
    DestroyWindow(parent);
  }
}

// The class outlives the destroyed window until the host closes the editor:
// it cannot be unregistered while its window is being destroyed.
TEST_F(WindowTest, TheHostsCloseAfterItDestroyedTheWindowUnregistersTheClass)
{
  HWND host = MakeChildWindow(mFrame, 10, 10, 760, 420);
  ASSERT_NE(nullptr, mEditor->OpenEditor(host));
  DestroyWindow(host);
  mEditor->CloseEditor();
  // The class, kept while its window was being destroyed, is unregistered by the later
  // CloseEditor.
  EXPECT_FALSE(ClassRegistered(ThisProgram()));
}

TEST_F(WindowTest, TheWindowClassLivesWhileAnyEditorWindowIsOpen)
{
  // The second element of the pair is the editor; making it opens no window, so the class is not
  // yet registered.
  auto second = MakeEditor();
  TestWinEditor* other = second.second;
  EXPECT_FALSE(ClassRegistered(ThisProgram()));

  OpenAndDraw();
  WNDCLASSA wc = {};
  ASSERT_TRUE(GetClassInfoA(ThisProgram(), "PlugWndClass", &wc));
  // CS_DBLCLKS gives the window double-click messages; no background brush means the system's
  // erase paints nothing.
  EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), wc.style);
  EXPECT_EQ(&IGraphicsWin::EditorWindowProc, wc.lpfnWndProc);
  EXPECT_EQ(nullptr, wc.hbrBackground) << "the default erase must paint nothing";

  ASSERT_NE(nullptr, other->OpenEditor(mFrame));
  mEditor->CloseEditor();
  EXPECT_TRUE(ClassRegistered(ThisProgram())) << "the second editor's window still uses it";
  // The timer message is sent straight to the second window, which must still paint its own back
  // buffer after the first editor closed.
  SendMessageA(other->Window(), WM_TIMER, IGraphicsWin::kRedrawTimer, 0);
  EXPECT_EQ(BackBufferOf(other), ReadWindow(other->Window(), kEditorWidth, kEditorHeight));
  other->CloseEditor();
  EXPECT_FALSE(ClassRegistered(ThisProgram())) << "unregistered with the last window";
}

TEST_F(WindowTest, AWindowThatCannotBeMadeLeavesTheEditorClosedAndTheClassAsItWas)
{
  // A handle that does not name a window, so creating a child of it fails.
  HWND noWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7ffe));
  EXPECT_EQ(nullptr, mEditor->OpenEditor(noWindow));
  EXPECT_FALSE(mEditor->IsEditorOpen());
  EXPECT_FALSE(ClassRegistered(ThisProgram()));

  auto second = MakeEditor();
  ASSERT_NE(nullptr, second.second->OpenEditor(mFrame));
  // A failed open while another editor's window exists leaves that editor's class registration as
  // it was.
  EXPECT_EQ(nullptr, mEditor->OpenEditor(noWindow));
  EXPECT_TRUE(ClassRegistered(ThisProgram())) << "the other editor's window keeps it";
}

// A host window in the frame holds the editor; AAX leaves resizing the host's
// windows to the editor, the other host interfaces do it themselves.
TEST_F(WindowTest, ResizingGrowsTheWindowAndOnlyForAAXTheHostsWindows)
{
  struct Case
  {
    int32_t api;
    bool hostWindowsGrow;
  };
  // With VST3 and RTAS only the editor's window grows; with AAX the host window and the frame grow
  // by the same 20 and 12 pixels.
  for (const Case& c : {Case{ApiVST3, false}, Case{ApiAAX, true}, Case{ApiRTAS, false}})
  {
    SCOPED_TRACE(c.api);
    // The frame is reset to 820 × 520 in each case, so its growth is measured from the same size.
    SetWindowPos(mFrame, nullptr, 0, 0, 820, 520, SWP_NOMOVE | SWP_NOZORDER);
    HWND host = MakeChildWindow(mFrame, 10, 10, 720, 400);
    auto made = MakeEditor(c.api);
    TestWinEditor* editor = made.second;
    ASSERT_NE(nullptr, editor->OpenEditor(host));
    const SIZE frameBefore = OuterSize(mFrame);

    editor->SetEditorSize(kEditorWidth + 20, kEditorHeight + 12);
    EXPECT_EQ(kEditorWidth + 20, OuterSize(editor->Window()).cx);
    EXPECT_EQ(kEditorHeight + 12, OuterSize(editor->Window()).cy);
    const int grown = c.hostWindowsGrow ? 1 : 0;
    EXPECT_EQ(720 + 20 * grown, OuterSize(host).cx);
    EXPECT_EQ(400 + 12 * grown, OuterSize(host).cy);
    EXPECT_EQ(frameBefore.cx + 20 * grown, OuterSize(mFrame).cx);
    EXPECT_EQ(frameBefore.cy + 12 * grown, OuterSize(mFrame).cy);
    // Zero controls after resizing, which the test reads as the editor being rebuilt at the new
    // size.
    EXPECT_EQ(0, editor->ControlCount()) << "the editor is rebuilt at the new size";
    // The resize is reported to the plug as its last call.
    EXPECT_EQ(HostCallKind::ResizeEditor, made.first->mCalls.back().kind);
    made.first.reset();
    DestroyWindow(host);
  }
}

TEST_F(WindowTest, ResizingToTheCurrentSizeDoesNothing)
{
  OpenAndDraw();
  // Validated first, so any invalidation by the resize would show in GetUpdateRect.
  ValidateRect(mEditor->Window(), nullptr);
  mEditor->SetEditorSize(kEditorWidth, kEditorHeight);
  // The six controls stay, so the editor was not rebuilt.
  EXPECT_EQ(6, mEditor->ControlCount());
  EXPECT_FALSE(GetUpdateRect(mEditor->Window(), nullptr, FALSE)) << "not even a repaint";
  EXPECT_TRUE(mPlug->mCalls.empty());
}

TEST_F(WindowTest, TheTopWindowIsTheHostsOuterWindow)
{
  HWND host = MakeChildWindow(mFrame, 10, 10, 720, 400);
  ASSERT_NE(nullptr, mEditor->OpenEditor(host));
  // The frame, the host window's top-level parent, is found, and its class name is recorded.
  EXPECT_EQ(mFrame, mEditor->GetTopWindow());
  EXPECT_STREQ("QoTestHostFrame", mEditor->mTopClassName.Get());

  // An editor that knows only the class of the host's window finds it among
  // this process's top-level windows.
  auto made = MakeEditor();
  // The second editor gets only the recorded class name and finds the frame by it; an editor
  // without one finds nothing.
  IGraphicsWin::RememberClassName(mFrame, &made.second->mTopClassName);
  EXPECT_EQ(mFrame, made.second->GetTopWindow());
  auto unknown = MakeEditor();
  EXPECT_EQ(nullptr, unknown.second->GetTopWindow());
}

TEST_F(WindowTest, ChildStyleMeansAChildWindowThatIsNoMDIChild)
{
  HWND child = MakeChildWindow(mFrame, 0, 0, 10, 10);
  // A child window counts; a top-level window or a null handle does not, nor does a child that has
  // WS_EX_MDICHILD set.
  EXPECT_TRUE(IGraphicsWin::IsChildStyle(child));
  EXPECT_FALSE(IGraphicsWin::IsChildStyle(mFrame));
  EXPECT_FALSE(IGraphicsWin::IsChildStyle(nullptr));
  SetWindowLongA(child, GWL_EXSTYLE, GetWindowLongA(child, GWL_EXSTYLE) | WS_EX_MDICHILD);
  EXPECT_FALSE(IGraphicsWin::IsChildStyle(child));
}

TEST_F(WindowTest, TheHiddenPointerComesBackWhereItWas)
{
  ASSERT_TRUE(MovePointerTo({120, 130}));
  mEditor->HidePointer();
  ASSERT_TRUE(MovePointerTo({300, 310}));
  // The second hide must keep the place saved by the first, (120, 130), and not the current one.
  mEditor->HidePointer();  // hidden already: the saved place stays
  mEditor->ShowPointer();
  POINT p = {300, 310};
  // The move back, if any, once the system reports it.
  PumpUntil([&] { return GetCursorPos(&p) && (p.x != 300 || p.y != 310); });
  EXPECT_EQ(120, p.x);
  EXPECT_EQ(130, p.y);
}

TEST_F(WindowTest, ATooltipOfAnyLengthIsShownWhole)
{
  // A point on the knob in client coordinates, packed as x 140, y 60.
  const LPARAM onKnob = MAKELPARAM(140, 60);
  mEditor->mShowTips = true;
  mEditor->mHoverEnabled = true;
  // 308 characters: 300 x's and then " the end", whose end shows whether the tip was cut.
  const std::string tip = std::string(300, 'x') + " the end";
  mEditor->GetControl(kKnobIndex)->SetTooltipText(tip.c_str());
  ASSERT_NE(nullptr, mEditor->OpenEditor(mFrame));
  ASSERT_NE(nullptr, mEditor->mTipHwnd) << "tooltips could not be made";
  char className[64] = {};
  GetClassNameA(mEditor->mTipHwnd, className, sizeof(className));
  EXPECT_STREQ(TOOLTIPS_CLASSA, className);

  // A move and then a hover over the knob show its tip.
  Send(WM_MOUSEMOVE, 0, onKnob);
  Send(WM_MOUSEHOVER, 0, onKnob);
  EXPECT_TRUE(mEditor->mTipVisible);
  // The wide query: the narrow one stops at 80 bytes.
  const auto shownText = [this] {
    // A static buffer of 1024 wide characters, the size passed with TTM_GETTEXTW; it is emptied
    // first, so a tool without text reads as "".
    static wchar_t text[1024];
    text[0] = L'\0';
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = mEditor->Window();
    tool.uId = reinterpret_cast<UINT_PTR>(mEditor->Window());
    tool.lpszText = text;
    SendMessageW(mEditor->mTipHwnd, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return std::string(text, text + wcslen(text));
  };
  EXPECT_EQ(tip, shownText());

  // A press on the knob hides the tip and clears its text.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, onKnob);
  Send(WM_LBUTTONUP, 0, onKnob);
  EXPECT_FALSE(mEditor->mTipVisible) << "a press hides the tip";
  EXPECT_EQ("", shownText());
}

}  // namespace
