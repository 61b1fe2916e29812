#pragma once

#include "core/IParam.h"
#include "graphics/IControls.h"
#include "tests/support/TestHostPlug.h"
#include "tests/win/MessagePump.h"
#include "win/IGraphicsWin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace win_test {

// The editor with its protected state open to tests.
class TestWinEditor : public IGraphicsWin
{
public:
  using IGraphics::mHoverEnabled;
  using IGraphics::mKeyFallback;
  using IGraphics::mShowTips;
  using IGraphicsWin::IGraphicsWin;
  using IGraphicsWin::mCustomColors;
  using IGraphicsWin::mEntryControl;
  using IGraphicsWin::mEntryHwnd;
  using IGraphicsWin::mEntryParam;
  using IGraphicsWin::mEntryState;
  using IGraphicsWin::mTipHwnd;
  using IGraphicsWin::mTipVisible;
  using IGraphicsWin::mTopClassName;

  HWND Window() const { return mEditorHwnd; }
  // An EDIT control over the control's area holding text, installed as an
  // open text entry would be (with a font of its own, but not subclassed).
  HWND PlaceEntry(IControl* control, IParam* param, const char* text);
};

// A control bound to no parameter that records what reaches it.
class RecordingControl : public IControl
{
public:
  RecordingControl(PlugBase* plug, const IRECT& area) : IControl(plug, &area) {}

  bool Render(IGraphics*) override { return true; }
  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  void MouseReleased(int32_t x, int32_t y, IMouseKeys* keys) override;
  void WheelTurned(int32_t x, int32_t y, IMouseKeys* keys, int32_t delta) override;
  void MouseHovered(int32_t x, int32_t y, IMouseKeys* keys) override;
  bool KeyPressed(int32_t x, int32_t y, int32_t key) override;
  void TakeTextFromEntry(const char* text) override { mEvents.push_back(std::string("text ") + text); }

  std::vector<std::string> Take();
  // Keys are taken, except this one.
  int32_t mRefusedKey = EditorKeySpace;

private:
  std::vector<std::string> mEvents;
};

// What the host frame window received: "keydown 123", "keyup 65".
std::vector<std::string>& FrameMessages();

enum FixtureParam
{
  kLevel,   // 0..100, one decimal, default 50
  kSwitch,  // on/off
  kDelay,   // 10..5000 ms in steps of 1, default 500: shaped like the effect's delay times
  kParamCount
};

// Where the fixture's controls are, in editor pixels.
constexpr int kEditorWidth = 700;
constexpr int kEditorHeight = 368;
constexpr IRECT kKnobArea(112, 33, 176, 97);
constexpr IRECT kSwitchArea(127, 134, 159, 198);
constexpr IRECT kMeterArea(13, 125, 93, 205);
constexpr IRECT kRecorderArea(560, 300, 690, 360);
constexpr IRECT kDelayKnobArea(257, 33, 321, 97);
constexpr POINT kOverBackground = {400, 160};
constexpr int32_t kKnobIndex = 3;
constexpr int32_t kRecorderIndex = 4;
constexpr int32_t kDelayKnobIndex = 5;

// A host frame window on screen, and in it the editor of a recording plug-in
// with the editor's own images (this program's "PNG" resources): the
// background, an input meter, a switch, a knob with its value text, a
// recording control and a delay-time knob with its value text.
class WinEditorTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  // A recording plug-in of the host interface api, and its editor with the
  // fixture's controls; not opened.
  static std::pair<std::unique_ptr<TestHostPlug>, TestWinEditor*> MakeEditor(int32_t api = ApiVST3,
                                                                             int32_t frameRate = 0);
  // The fixture's editor, opened in the frame and drawn once; the host calls
  // so far are forgotten.
  void OpenAndDraw();

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void Tick();
  // The editor window's pixels and the back buffer's, as 0xRRGGBB.
  std::vector<uint32_t> Screen();
  std::vector<uint32_t> BackBuffer();
  // A point of the editor on the screen.
  POINT ScreenPoint(int x, int y);

  HWND mFrame = nullptr;
  std::unique_ptr<TestHostPlug> mPlug;
  TestWinEditor* mEditor = nullptr;
  IKnobMultiControlText* mKnob = nullptr;
  RecordingControl* mRecorder = nullptr;
  IKnobMultiControlText* mDelayKnob = nullptr;
  RecordingControl* mKeyFallback = nullptr;
};

// A child window of parent, without border, at (x, y) of its client area.
HWND MakeChildWindow(HWND parent, int x, int y, int width, int height);
// Puts the pointer at p of the screen and waits until the system reports it there.
::testing::AssertionResult MovePointerTo(POINT p);
// Pixels of a window's client area, as 0xRRGGBB, read with GetDC and BitBlt.
std::vector<uint32_t> ReadWindow(HWND window, int width, int height);
// The back buffer of an editor of the fixture's size, as 0xRRGGBB.
std::vector<uint32_t> BackBufferOf(IGraphics* editor);
// The bounding box of the pixels where a and b (both width wide) differ; empty when none does.
IRECT DifferenceBounds(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width);
std::string Show(const IRECT& r);
bool ClassRegistered(HINSTANCE module);
std::vector<std::string> CallsOf(const TestHostPlug& plug);

}  // namespace win_test
