// Mouse, wheel and keys: Win32 messages turned into the editor's dispatch,
// sent to the window and, end to end, as real input.

#include "tests/win/WinEditorFixture.h"

using namespace win_test;

namespace {

class InputTest : public WinEditorTest
{
protected:
  void SetUp() override
  {
    WinEditorTest::SetUp();
    OpenAndDraw();
  }

  // Client coordinates, as button and move messages carry them.
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
  // Screen coordinates, as WM_MOUSEWHEEL carries them.
  LPARAM AtScreen(int x, int y)
  {
    const POINT p = ScreenPoint(x, y);
    return MAKELPARAM(p.x, p.y);
  }

  // A press on the level knob, dragged up.
  void HoldAKnobDrag()
  {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(kKnobX, kKnobY));
    // The button is left down with the capture held; callers end the press in their own way.
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(kKnobX, kKnobY - 20));
  }

  // Wheel, key and hover over the recorder reach it, and not a control that
  // an earlier press captured.
  void ExpectInputReachesTheRecorder()
  {
    const double level = mPlug->Param(kLevel)->mPlainValue;
    // Keys go to the control under the pointer, so the real pointer is moved over the recorder
    // first.
    ASSERT_TRUE(MovePointerTo(ScreenPoint(kRecorderX, kRecorderY)));
    // Discards earlier records so only the three inputs below are compared.
    mRecorder->Take();
    // Hover is on only around the single move, so only that move is reported as hover.
    mEditor->mHoverEnabled = true;
    // A delta of 120 is one notch, hence "by 1".
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), AtScreen(kRecorderX, kRecorderY));
    Send(WM_KEYDOWN, 'A', 1);
    Send(WM_MOUSEMOVE, 0, At(kRecorderX, kRecorderY));
    mEditor->mHoverEnabled = false;
    const std::string at = std::to_string(kRecorderX) + "," + std::to_string(kRecorderY);
    EXPECT_EQ((std::vector<std::string>{"wheel " + at + " by 1", "key " + std::to_string(EditorKeyA), "hover " + at}),
              mRecorder->Take());
    // An unchanged level shows that no knob kept a capture and took these inputs.
    EXPECT_EQ(level, mPlug->Param(kLevel)->mPlainValue);
  }

  // The centre of the knob area; the recorder point below is 10 pixels in from the recorder area's
  // top-left corner.
  static constexpr int kKnobX = (kKnobArea.mLeft + kKnobArea.mRight) / 2;
  static constexpr int kKnobY = (kKnobArea.mTop + kKnobArea.mBottom) / 2;
  static constexpr int kRecorderX = kRecorderArea.mLeft + 10;
  static constexpr int kRecorderY = kRecorderArea.mTop + 10;
};

// Begin, the value changes, end: one host edit per gesture.
::testing::AssertionResult OneEdit(const std::vector<std::string>& calls, int paramIdx)
{
  const std::string idx = std::to_string(paramIdx);
  // Needs at least three calls: begin, one or more informs, end. For index 2, {"begin 2", "inform
  // 2", "end 2"} passes; {"begin 2", "end 2"} fails on size; and an "inform 3" in between fails in
  // the loop.
  if (calls.size() < 3 || calls.front() != "begin " + idx || calls.back() != "end " + idx)
    return ::testing::AssertionFailure() << "not framed by one begin and end";
  for (size_t i = 1; i + 1 < calls.size(); ++i)
    if (calls[i] != "inform " + idx) return ::testing::AssertionFailure() << "inside the edit: " << calls[i];
  return ::testing::AssertionSuccess();
}

TEST_F(InputTest, AKnobDragChangesTheParameterInsideOneHostEdit)
{
  const double before = mPlug->Param(kLevel)->mPlainValue;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(kKnobX, kKnobY));
  // The press takes the mouse capture.
  EXPECT_EQ(mEditor->Window(), GetCapture());
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(kKnobX, kKnobY - 20));
  // Both moves go upward from the press, which raises the level.
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(kKnobX + 3, kKnobY - 40));
  Send(WM_LBUTTONUP, 0, At(kKnobX + 3, kKnobY - 40));
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_GT(mPlug->Param(kLevel)->mPlainValue, before);
  EXPECT_TRUE(OneEdit(CallsOf(*mPlug), kLevel));
}

// Releasing the capture for the release is no lost capture: the pressed
// control still gets the release, wherever the pointer is then.
TEST_F(InputTest, TheReleaseReachesThePressedControlOffItsArea)
{
  // Pressed on the recorder, then moved and released over the background.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(kRecorderX, kRecorderY));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(kOverBackground.x, kOverBackground.y));
  Send(WM_LBUTTONUP, 0, At(kOverBackground.x, kOverBackground.y));
  EXPECT_EQ((std::vector<std::string>{
              "press " + std::to_string(kRecorderX) + "," + std::to_string(kRecorderY) + " left",
              "release " + std::to_string(kOverBackground.x) + "," + std::to_string(kOverBackground.y)}),
            mRecorder->Take());
}

TEST_F(InputTest, AMoveWithoutTheCaptureDragsNothing)
{
  const double before = mPlug->Param(kLevel)->mPlainValue;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(kKnobX, kKnobY));
  // The capture is dropped by hand; the next move still carries MK_LBUTTON but must not drag.
  ReleaseCapture();
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(kKnobX, kKnobY - 40));
  EXPECT_EQ(before, mPlug->Param(kLevel)->mPlainValue);
  // Releases the button so no press is left over.
  Send(WM_LBUTTONUP, 0, At(kKnobX, kKnobY - 40));
}

// No release comes after the window has gone: the host's edit must end all the same.
TEST_F(InputTest, APressHeldWhenTheWindowGoesEndsItsEditAndTheNextWindowHasNoCapture)
{
  struct Case
  {
    const char* how;
    bool hostDestroysItsWindow;
  };
  for (const Case& c : {Case{"the host closes the editor", false}, Case{"the host destroys its window", true}})
  {
    SCOPED_TRACE(c.how);
    // A new child window of the frame serves as the host's window in each case.
    HWND host = MakeChildWindow(mFrame, 0, 0, 720, 400);
    ASSERT_NE(nullptr, mEditor->OpenEditor(host));
    // Cleared so OneEdit sees only this case's gesture.
    mPlug->mCalls.clear();
    HoldAKnobDrag();
    if (c.hostDestroysItsWindow)
      DestroyWindow(host);
    else
      mEditor->CloseEditor();
    EXPECT_FALSE(mEditor->IsEditorOpen());
    // The edit has ended even though no release arrived.
    EXPECT_TRUE(OneEdit(CallsOf(*mPlug), kLevel));

    // Reopened in the frame: the held press must not capture the input that follows.
    ASSERT_NE(nullptr, mEditor->OpenEditor(mFrame));
    ExpectInputReachesTheRecorder();
    DestroyWindow(host);
  }
}

// A host may delete the plug-in while its editor is open and a knob is held.
// The editor goes with the plug-in, which can no longer be called by then.
TEST_F(InputTest, DeletingThePlugInMidDragClosesTheWindowWithoutCallingIt)
{
  HoldAKnobDrag();
  const HWND window = mEditor->Window();
  ASSERT_EQ(window, GetCapture());
  // The press is still held when the plug-in is destroyed; afterwards the window must be gone and
  // the capture freed.
  mPlug.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(nullptr, GetCapture());
}

// Another window takes the capture mid-drag (Alt+Tab does so too): the
// release goes there, so the editor ends the press when it loses the capture.
TEST_F(InputTest, LosingTheMouseCaptureMidDragEndsThePress)
{
  // A second window of the frame, outside the editor, that can take the capture.
  HWND other = MakeChildWindow(mFrame, 720, 0, 50, 50);
  struct Case
  {
    const char* how;
    HWND newHolder;
  };
  for (const Case& c : {Case{"released", nullptr}, Case{"taken by another window", other}})
  {
    SCOPED_TRACE(c.how);
    mPlug->mCalls.clear();
    HoldAKnobDrag();
    ASSERT_EQ(mEditor->Window(), GetCapture());
    if (c.newHolder)
      SetCapture(c.newHolder);
    else
      ReleaseCapture();
    // Losing the capture either way has ended the press and its host edit.
    EXPECT_TRUE(OneEdit(CallsOf(*mPlug), kLevel));
    ExpectInputReachesTheRecorder();
    // Frees the capture the other window took, before the next case.
    ReleaseCapture();
  }
  DestroyWindow(other);
}

TEST_F(InputTest, EachButtonsReleaseEndsItsPress)
{
  struct Case
  {
    UINT down;
    UINT up;
    WPARAM buttons;
  };
  for (const Case& c : {Case{WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON}, Case{WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON}})
  {
    SCOPED_TRACE(c.down);
    mPlug->mCalls.clear();
    Send(c.down, c.buttons, At(kKnobX, kKnobY));
    Send(c.up, 0, At(kKnobX, kKnobY));
    EXPECT_EQ(nullptr, GetCapture()) << "the capture is released";
    const std::vector<std::string> calls = CallsOf(*mPlug);
    // Only the first and last calls are checked: the edit began and it ended.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("begin 0", calls.front());
    EXPECT_EQ("end 0", calls.back()) << "no host edit stays open";
  }
}

TEST_F(InputTest, MouseKeysComeFromTheMessageAndAltFromTheKeyboardState)
{
  struct Case
  {
    WPARAM flags;
    bool alt;
    const char* seen;
  };
  BYTE state[256] = {};
  for (const Case& c : {Case{MK_LBUTTON, false, " left"}, Case{MK_RBUTTON | MK_SHIFT, false, " right shift"},
                        Case{MK_LBUTTON | MK_CONTROL, true, " left control alt"}})
  {
    // The high bit marks Alt as down in the thread's keyboard state; the other modifiers come from
    // the message's flags.
    state[VK_MENU] = c.alt ? 0x80 : 0;
    SetKeyboardState(state);
    const UINT down = (c.flags & MK_RBUTTON) ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    Send(down, c.flags, At(kRecorderX, kRecorderY));
    // Each button's up message is its down message plus one.
    Send(down + 1, 0, At(kRecorderX, kRecorderY));
    const std::string at = std::to_string(kRecorderX) + "," + std::to_string(kRecorderY);
    EXPECT_EQ((std::vector<std::string>{"press " + at + c.seen, "release " + at}), mRecorder->Take());
  }
  // Alt is cleared again so it does not carry into later tests.
  state[VK_MENU] = 0;
  SetKeyboardState(state);
}

TEST_F(InputTest, WheelStepsAreWholeNotchesAtTheWindowPoint)
{
  struct Case
  {
    short delta;
    int steps;
  };
  // Steps are the delta divided by 120, truncated toward zero: 119 and -119 give 0, -240 gives -2,
  // 600 gives 5.
  for (const Case& c : {Case{120, 1}, Case{119, 0}, Case{-240, -2}, Case{-119, 0}, Case{600, 5}})
  {
    // The delta goes in the high word of wParam.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), AtScreen(kRecorderX, kRecorderY));
    EXPECT_EQ((std::vector<std::string>{"wheel " + std::to_string(kRecorderX) + "," + std::to_string(kRecorderY) +
                                        " by " + std::to_string(c.steps)}),
              mRecorder->Take())
      << c.delta;
  }
}

// Keys reach the control under the pointer (here the background, so the key
// fallback control, which takes every key but space); the others go on to
// the host's root window.
TEST_F(InputTest, KeysMapToEditorKeysOrGoOnToTheHost)
{
  struct Case
  {
    WPARAM virtualKey;
    int32_t editorKey;  // -1: not mapped
  };
  const Case cases[] = {
    {VK_SPACE, EditorKeySpace},
    {VK_UP, EditorKeyUp},
    {VK_DOWN, EditorKeyDown},
    {VK_LEFT, EditorKeyLeft},
    {VK_RIGHT, EditorKeyRight},
    {'0', EditorKeyDigit0},
    {'7', EditorKeyDigit7},
    {'A', EditorKeyA},
    {'Q', EditorKeyQ},
    {'Z', EditorKeyZ},
    {VK_NUMPAD0, EditorKeyDigit0},
    {VK_NUMPAD4, EditorKeyDigit4},
    {VK_NUMPAD9, EditorKeyDigit9},
    {VK_MULTIPLY, -1},
    {VK_DIVIDE, -1},
    {VK_F1, -1},
    {VK_F11, -1},
    {VK_F12, -1},
    {VK_SHIFT, -1},
  };
  // Over the background, the key fallback control is the one under the pointer.
  ASSERT_TRUE(MovePointerTo(ScreenPoint(kOverBackground.x, kOverBackground.y)));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.virtualKey);
    // Cleared for each case so only this key's forwarding is compared.
    FrameMessages().clear();
    Send(WM_KEYDOWN, c.virtualKey, 1);
    // Space is mapped yet still passed on to the host; every other mapped key stops at the editor.
    const bool taken = c.editorKey >= 0 && c.editorKey != EditorKeySpace;
    if (c.editorKey >= 0)
      EXPECT_EQ((std::vector<std::string>{"key " + std::to_string(c.editorKey)}), mKeyFallback->Take());
    else
      EXPECT_TRUE(mKeyFallback->Take().empty());
    if (taken)
      EXPECT_TRUE(FrameMessages().empty());
    else
      EXPECT_EQ((std::vector<std::string>{"keydown " + std::to_string(c.virtualKey)}), FrameMessages());
  }
}

TEST_F(InputTest, EveryKeyReleaseGoesOnToTheHost)
{
  // 'A' and F12 are virtual keys 65 and 123.
  Send(WM_KEYUP, 'A', 1);
  Send(WM_KEYUP, VK_F12, 1);
  EXPECT_EQ((std::vector<std::string>{"keyup 65", "keyup 123"}), FrameMessages());
}

// The whole path once: the system's own input reaches the editor window.
TEST_F(InputTest, RealInputDragsTheKnobTurnsTheWheelAndPassesKeysOn)
{
  // Injects one mouse event through the system's input queue instead of sending it to the window.
  const auto mouse = [](DWORD flags, LONG x = 0, LONG y = 0, DWORD data = 0) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = x;
    in.mi.dy = y;
    in.mi.mouseData = data;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
  };
  const auto key = [](WORD vk, DWORD flags) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
  };
  // Brings the frame to the foreground so the injected input reaches it.
  SetForegroundWindow(mFrame);
  const double before = mPlug->Param(kLevel)->mPlainValue;
  const POINT p = ScreenPoint(kKnobX, kKnobY);
  ASSERT_TRUE(MovePointerTo(p));
  mouse(MOUSEEVENTF_LEFTDOWN);
  // Waits until the press, dispatched from the queue, has begun an edit.
  ASSERT_TRUE(PumpUntil([&] { return !mPlug->mCalls.empty(); })) << "the press began no edit";
  for (int step = 1; step <= 4; ++step)
  {
    // The cursor is set first, and a zero-delta move event is then injected, so a move is reported
    // at the new point 10 pixels higher at each step.
    SetCursorPos(p.x, p.y - 10 * step);
    mouse(MOUSEEVENTF_MOVE);
    const LPARAM to = At(kKnobX, kKnobY - 10 * step);
    bool moved = false;
    const auto seeMove = [&](const MSG& m) {
      moved = moved || (m.hwnd == mEditor->Window() && m.message == WM_MOUSEMOVE && m.lParam == to);
      return true;
    };
    // Each step waits for the editor's move at that exact client point, so the four moves are not
    // merged into one.
    ASSERT_TRUE(PumpUntil([&] { return moved; }, kArrivalMs, seeMove)) << "no move reached the editor at step " << step;
  }
  mouse(MOUSEEVENTF_LEFTUP);
  // The release is done once the plug-in's last call ends the edit.
  ASSERT_TRUE(PumpUntil([&] { return CallsOf(*mPlug).back() == "end 0"; })) << "the release ended no edit";
  EXPECT_GT(mPlug->Param(kLevel)->mPlainValue, before);
  EXPECT_TRUE(OneEdit(CallsOf(*mPlug), kLevel));

  ASSERT_TRUE(MovePointerTo(ScreenPoint(kRecorderX, kRecorderY)));
  // -240 is passed as a DWORD and read back as a signed delta of two notches down.
  mouse(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-240));
  std::vector<std::string> seen;
  ASSERT_TRUE(PumpUntil([&] {
    // Take empties the recorder, so events are collected across polls.
    for (const std::string& e : mRecorder->Take()) seen.push_back(e);
    return !seen.empty();
  }));
  EXPECT_EQ("wheel " + std::to_string(kRecorderX) + "," + std::to_string(kRecorderY) + " by -2", seen.back());

  FrameMessages().clear();
  key(VK_F12, 0);
  key(VK_F12, KEYEVENTF_KEYUP);
  // F12 is unmapped, so both its press and its release reach the frame.
  EXPECT_TRUE(PumpUntil([] { return FrameMessages().size() >= 2; }));
  EXPECT_EQ((std::vector<std::string>{"keydown 123", "keyup 123"}), FrameMessages());
}

}  // namespace
