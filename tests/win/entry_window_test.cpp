// What the editor window does while a text entry is open over a control: the
// entry's states, its end on the timer tick and its colours.

#include "tests/win/WinEditorFixture.h"

using namespace win_test;

namespace {

class EntryWindowTest : public WinEditorTest
{
protected:
  void SetUp() override
  {
    WinEditorTest::SetUp();
    OpenAndDraw();
  }

  HWND Place(const char* text, bool withParam = true)
  {
    // Places a text entry over the knob, bound either to the level parameter or to no parameter,
    // in which case the control takes the text itself.
    return mEditor->PlaceEntry(mKnob, withParam ? mPlug->Param(kLevel) : nullptr, text);
  }

  LPARAM AtScreenOfKnob()
  {
    // Wheel messages carry screen coordinates, so the knob's client point is converted first.
    const POINT p = ScreenPoint(140, 60);
    return MAKELPARAM(p.x, p.y);
  }

  // Client coordinates over the knob, as button messages carry them.
  static constexpr LPARAM kOnKnob = MAKELPARAM(140, 60);
};

TEST_F(EntryWindowTest, WhileTypingOnlyLeftAndRightPressesCountAndTheyCancel)
{
  struct Case
  {
    UINT message;
    WPARAM wParam;
    int32_t after;
  };
  for (const Case& c :
       {Case{WM_LBUTTONDOWN, MK_LBUTTON, EntryCancel}, Case{WM_RBUTTONDOWN, MK_RBUTTON, EntryCancel},
        Case{WM_MBUTTONDOWN, MK_MBUTTON, EntryTyping}, Case{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), EntryTyping},
        Case{WM_TIMER, IGraphicsWin::kRedrawTimer, EntryTyping}})
  {
    SCOPED_TRACE(c.message);
    Place("12");
    // Forced into typing, as if the user had typed into the entry.
    mEditor->mEntryState = EntryTyping;
    Send(c.message, c.wParam, kOnKnob);
    EXPECT_EQ(c.after, mEditor->mEntryState);
    EXPECT_TRUE(mPlug->mCalls.empty()) << "no control saw anything";
    // Cancel plus a tick closes this entry, so each case starts without one; the assert stops the
    // loop if it stays open.
    mEditor->mEntryState = EntryCancel;
    Tick();
    ASSERT_EQ(nullptr, mEditor->mEntryHwnd);
  }
}

TEST_F(EntryWindowTest, OutsideTypingAPressCommitsAndTheWheelCancels)
{
  for (UINT press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
  {
    Place("12");
    // Outside typing any button press commits, and the press reaches no control.
    Send(press, 0, kOnKnob);
    EXPECT_EQ(EntryCommit, mEditor->mEntryState);
    EXPECT_TRUE(mPlug->mCalls.empty()) << "the press reached no control";
    mEditor->mEntryState = EntryCancel;
    Tick();
  }
  Place("12");
  // The wheel cancels instead, and a later CancelTextEntry keeps the state cancelled.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), AtScreenOfKnob());
  EXPECT_EQ(EntryCancel, mEditor->mEntryState);
  mEditor->CancelTextEntry();
  EXPECT_EQ(EntryCancel, mEditor->mEntryState);
}

TEST_F(EntryWindowTest, TheTickAppliesOrDropsTheEntryAndClosesIt)
{
  HWND entry = Place("42");
  mEditor->mEntryState = EntryCommit;
  // A committed entry is applied on the tick: "42" sets the level to 42, and the window, the
  // control and the state are cleared.
  Tick();
  EXPECT_FALSE(IsWindow(entry));
  EXPECT_EQ(nullptr, mEditor->mEntryHwnd);
  EXPECT_EQ(nullptr, mEditor->mEntryControl);
  EXPECT_EQ(EntryIdle, mEditor->mEntryState);
  EXPECT_DOUBLE_EQ(42.0, mPlug->Param(kLevel)->mPlainValue);

  entry = Place("17");
  // Cancelled: the tick only closes the entry, so the level keeps the 42 from before.
  mEditor->CancelTextEntry();
  Tick();
  EXPECT_FALSE(IsWindow(entry));
  EXPECT_DOUBLE_EQ(42.0, mPlug->Param(kLevel)->mPlainValue) << "a cancelled entry changes nothing";

  // Without a parameter the control takes the text itself.
  mEditor->PlaceEntry(mRecorder, nullptr, "free text");
  mEditor->mEntryState = EntryCommit;
  Tick();
  EXPECT_EQ((std::vector<std::string>{"text free text"}), mRecorder->Take());
}

TEST_F(EntryWindowTest, WithAnEntryOpenEveryOtherTickPaintsAroundIt)
{
  HWND entry = Place("12");
  mEditor->MarkAllControlsDirty();
  // The first tick with an entry open shows it and does not close it.
  Tick();
  EXPECT_EQ(EntryShown, mEditor->mEntryState);
  EXPECT_TRUE(IsWindow(entry));
  mEditor->MarkAllControlsDirty();
  // The following tick only returns the state to idle and leaves the knob dirty.
  Tick();
  EXPECT_EQ(EntryIdle, mEditor->mEntryState) << "this tick only took the state back";
  EXPECT_TRUE(mKnob->NeedsRedraw());
}

TEST_F(EntryWindowTest, ClosingTheEditorDropsTheEntryUnapplied)
{
  HWND entry = Place("99");
  mEditor->mEntryState = EntryCommit;
  // A commit pending at close is dropped: after reopening and a tick, the level is still 50.
  mEditor->CloseEditor();
  EXPECT_FALSE(IsWindow(entry));
  EXPECT_EQ(nullptr, mEditor->mEntryHwnd);
  EXPECT_EQ(EntryIdle, mEditor->mEntryState);
  ASSERT_NE(nullptr, mEditor->OpenEditor(mFrame));
  Tick();
  EXPECT_DOUBLE_EQ(50.0, mPlug->Param(kLevel)->mPlainValue);
}

TEST_F(EntryWindowTest, ResizingDropsTheEntryWhoseControlTheRebuildDeletes)
{
  HWND entry = Place("12");
  mEditor->mEntryState = EntryCommit;
  // Resizing rebuilds the controls, so the entry goes with its knob and the tick applies nothing.
  mEditor->SetEditorSize(kEditorWidth + 10, kEditorHeight);
  EXPECT_FALSE(IsWindow(entry));
  EXPECT_EQ(nullptr, mEditor->mEntryControl);
  Tick();
  EXPECT_DOUBLE_EQ(50.0, mPlug->Param(kLevel)->mPlainValue);
}

// The EDIT control asks its parent for its colours: text and background
// from the control's text style, and a brush of the background colour for
// the part of the field without text.
TEST_F(EntryWindowTest, TheEntryIsColouredFromItsControlsTextStyle)
{
  HDC dc = GetDC(mEditor->Window());
  // With no entry window in lParam, the message returns 0.
  EXPECT_EQ(0, Send(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), 0)) << "no entry: nothing";

  IText style(14, PaletteBlack, "Arial");
  style.mEntryPaper = IColor(255, 20, 60, 140);
  style.mEntryInk = IColor(255, 250, 240, 10);
  mKnob->SetTextStyle(&style);
  HWND entry = Place("7");
  const LRESULT brush = Send(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(entry));
  // The stock DC brush is returned with its colour set to the paper, so the part of the field
  // without text is painted in the paper colour.
  EXPECT_EQ(reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH)), brush);
  EXPECT_EQ(RGB(20, 60, 140), GetDCBrushColor(dc));
  EXPECT_EQ(RGB(20, 60, 140), GetBkColor(dc));
  EXPECT_EQ(RGB(250, 240, 10), GetTextColor(dc));
  EXPECT_EQ(OPAQUE, GetBkMode(dc));
  ReleaseDC(mEditor->Window(), dc);

  // The field as the system paints it: away from its text, the paper colour.
  InvalidateRect(entry, nullptr, TRUE);
  UpdateWindow(entry);
  RECT client = {};
  GetClientRect(entry, &client);
  const std::vector<uint32_t> field = ReadWindow(entry, client.right, client.bottom);
  // 0x143C8C is the paper RGB(20, 60, 140) read as 0xRRGGBB. The pixel three in from the
  // bottom-right corner lies away from the text.
  EXPECT_EQ(0x143C8Cu, field[(client.bottom - 3) * client.right + client.right - 3]);
}

}  // namespace
