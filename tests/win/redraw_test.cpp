// Redrawing on the timer: what reaches the window, and when.

#include "tests/win/WinEditorFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace win_test;

namespace {

constexpr uint32_t kMagenta = 0xFF00FFu;

class RedrawTest : public WinEditorTest
{
protected:
  // Paints the back buffer over, so that any copy of a part that was not
  // redrawn shows on screen.
  void SpoilBackBuffer()
  {
    // Fills kEditorWidth × kEditorHeight 32-bit pixels, so it covers the whole back buffer only if
    // that buffer holds one 32-bit value per editor pixel.
    std::fill_n(static_cast<uint32_t*>(mEditor->BackBufferPixels()), kEditorWidth * kEditorHeight, kMagenta);
  }

  static bool Shows(const std::vector<uint32_t>& screen, uint32_t color)
  {
    return std::find(screen.begin(), screen.end(), color) != screen.end();
  }

  // Bounds are compared inclusively, so a rectangle equal to outer counts as inside; the tests use
  // this to hold a changed area within a control's rectangle.
  static bool Inside(const IRECT& inner, const IRECT& outer)
  {
    return inner.mLeft >= outer.mLeft && inner.mTop >= outer.mTop && inner.mRight <= outer.mRight &&
           inner.mBottom <= outer.mBottom;
  }

  // Presses at (x, y), moves through the vertical midpoint and then to toY, and releases there; x
  // stays fixed, so only the vertical position changes.
  void Drag(int x, int y, int toY)
  {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, (y + toY) / 2));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, toY));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(x, toY));
  }
};

TEST_F(RedrawTest, ATickPaintsOnlyTheDirtyControlsAndNothingWhenNoneIs)
{
  OpenAndDraw();
  const std::vector<uint32_t> shown = Screen();
  ASSERT_EQ(BackBuffer(), shown);

  // Spoiled only after the screen was captured: from here on, any area the tick copies without
  // redrawing it first shows magenta.
  SpoilBackBuffer();
  // No control is dirty, so the tick must copy nothing; the unchanged screen proves that the
  // spoiled buffer stayed off the window.
  Tick();
  EXPECT_EQ(shown, Screen()) << "nothing dirty: nothing copied";

  mEditor->PushParamToControls(kSwitch, 1.0, true);
  // The switch is now dirty, but this timer identifier is not kRedrawTimer, so the window must not
  // change until the real tick below.
  Send(WM_TIMER, IGraphicsWin::kRedrawTimer + 1);
  EXPECT_EQ(shown, Screen()) << "another timer does nothing";

  Tick();
  const std::vector<uint32_t> after = Screen();
  EXPECT_FALSE(Shows(after, kMagenta)) << "only the redrawn area was copied";
  // DifferenceBounds gives the bounds of every pixel that differs between the two captures; the
  // switch's new frame must lie within kSwitchArea.
  const IRECT changed = DifferenceBounds(shown, after, kEditorWidth);
  EXPECT_FALSE(changed.IsEmpty()) << "the switch shows its other frame";
  EXPECT_TRUE(Inside(changed, kSwitchArea)) << Show(changed);
}

TEST_F(RedrawTest, AValuePushedFromTheAudioThreadIsOnScreenAfterTheNextTick)
{
  OpenAndDraw();
  const std::vector<uint32_t> shown = Screen();

  // The push runs on a second thread, and join finishes it before the tick, so the redraw can only
  // come from state that the push left behind.
  std::thread audio([this] { mEditor->PushParamToControls(kLevel, 0.9, true); });
  audio.join();
  Tick();

  const std::vector<uint32_t> after = Screen();
  // The whole window equals the back buffer, and the changed pixels overlap the knob but stay
  // within its redraw area.
  EXPECT_EQ(BackBuffer(), after);
  const IRECT changed = DifferenceBounds(shown, after, kEditorWidth);
  EXPECT_TRUE(changed.Overlaps(kKnobArea)) << Show(changed);
  EXPECT_TRUE(Inside(changed, mKnob->RedrawArea())) << Show(changed);
}

// The value text shrinks from "50.0" to a single digit before the point; the
// old, wider text must go from the screen too.
TEST_F(RedrawTest, ADraggedKnobRepaintsItsValueTextOnScreenWithoutAudio)
{
  OpenAndDraw();
  const std::vector<uint32_t> before = Screen();
  const int x = (kKnobArea.mLeft + kKnobArea.mRight) / 2;
  const int y = (kKnobArea.mTop + kKnobArea.mBottom) / 2;
  // Drags 112 pixels down from the knob's centre, which must bring the level below 10, so the
  // value text loses a digit.
  Drag(x, y, y + 112);
  ASSERT_LT(mPlug->Param(kLevel)->mPlainValue, 10.0);
  Tick();
  Tick();
  const std::vector<uint32_t> incremental = Screen();

  // A full redraw is the reference: if the old, wider text had stayed anywhere on screen, the
  // incremental capture would differ from this one.
  mEditor->MarkAllControlsDirty();
  Tick();
  const std::vector<uint32_t> full = Screen();
  EXPECT_EQ(full, incremental) << "differs in " << Show(DifferenceBounds(full, incremental, kEditorWidth));
  const IRECT changed = DifferenceBounds(before, incremental, kEditorWidth);
  // The change reaches below kKnobArea, where the value text is drawn, so the text itself was
  // repainted and not only the knob.
  EXPECT_GT(changed.mBottom, kKnobArea.mBottom) << "the text below the knob changed: " << Show(changed);
}

TEST_F(RedrawTest, APaintWithNothingToCopyStillValidatesTheWindow)
{
  TestHostPlug plug;
  // A separate editor opened in the frame, where a paint finds nothing to copy.
  TestWinEditor* bare = new TestWinEditor(&plug, 100, 50, 0);
  bare->mModuleHandle = GetModuleHandleA(nullptr);
  plug.AttachEditor(bare);
  ASSERT_NE(nullptr, bare->OpenEditor(mFrame));

  // InvalidateRect marks the whole client area, and UpdateWindow sends WM_PAINT at once; if the
  // handler left the region invalid, GetUpdateRect would still report it.
  InvalidateRect(bare->Window(), nullptr, FALSE);
  UpdateWindow(bare->Window());
  EXPECT_FALSE(GetUpdateRect(bare->Window(), nullptr, FALSE)) << "WM_PAINT would come back forever";
}

TEST_F(RedrawTest, TheTimerPeriodFollowsTheFrameRate)
{
  struct Case
  {
    int32_t frameRate;
    UINT period;
  };
  // Zero maps to 40 ms; otherwise the period is 1000 divided by the frame rate: 30 gives 33.3,
  // kept as 33, 60 gives 16, and 1 gives 1000.
  for (const Case& c : {Case{0, 40}, Case{30, 33}, Case{1, 1000}, Case{60, 16}})
  {
    auto made = MakeEditor(ApiVST3, c.frameRate);
    EXPECT_EQ(c.period, IGraphicsWin::TimerPeriodFor(made.second->FrameRate())) << c.frameRate;
  }
}

TEST_F(RedrawTest, TheTimerTicksAboutTwentyFiveTimesASecond)
{
  OpenAndDraw();
  int ticks = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // Pumps messages for one second and counts only the editor's redraw timer;
  // MsgWaitForMultipleObjects sleeps up to 5 ms between passes when no input arrives.
  while (std::chrono::steady_clock::now() < end)
  {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      if (msg.message == WM_TIMER && msg.hwnd == mEditor->Window() && msg.wParam == IGraphicsWin::kRedrawTimer) ++ticks;
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  // A loose range around the expected 25 ticks, since timer messages can be merged or delayed
  // under load.
  EXPECT_GE(ticks, 15);
  EXPECT_LE(ticks, 30);
}

}  // namespace
