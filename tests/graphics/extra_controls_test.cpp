/*
 * Tests the extra controls (frame and pop-up switches, contacts, radio buttons, faders, knobs,
 * overlays, links, file selectors and bitmap-font text) by feeding them values and mouse input and
 * checking what they send, draw and ask for. ExtraControlsTest attaches a ScriptedEditor to a
 * recording plug-in, and LastSent reads the newest Inform call it recorded. ExtraDrawTest renders
 * a control with no plug-in onto a grey back buffer and inspects its pixels. ScriptedEditor
 * answers web-page and file requests from queues that each test fills before the click, and it
 * logs every request. BitmapTextTest adds a 96-frame font strip and compares the whole buffer
 * against the expected cells.
 */
#include "graphics/IExtraControls.h"

#include "tests/graphics/controls_test_util.h"

using namespace graphics_test;

namespace {

using Events = std::vector<std::string>;
using Rects = std::vector<IRECT>;

// Opaque white, used both to fill test images and as the expected colour of their marks.
constexpr RasterPixel kWhite = RASTER_RGBA(255, 255, 255, 255);

// An editor whose dialogs and web pages are answered by script.
class ScriptedEditor : public InputEditor
{
public:
  using InputEditor::InputEditor;

  // One logged OpenWebPage request; null texts are stored as "(null)" so cases can compare them as
  // strings.
  struct Page
  {
    std::string mUrl, mTitle;
    // Only whether a confirmation or error text was passed is kept, not its content.
    bool mHasConfirm, mHasError;
  };
  // Each page opens when the next answer is true; with none queued it fails.
  bool OpenWebPage(const char* url, const char* title, const char* confirm, const char* error) override
  {
    // The request is logged before it is answered, so failed opens are logged too; this is how the
    // link test sees both addresses when both opens fail.
    mPages.push_back({url ? url : "(null)", title ? title : "(null)", confirm != nullptr, error != nullptr});
    // With no queued answer the open fails, so a case that queues nothing sees every attempt fail.
    if (mPageAnswers.empty()) return false;
    // Answers are used first in, first out: the queue {false, true} fails the first open and lets
    // the second succeed.
    const bool opened = mPageAnswers.front();
    mPageAnswers.erase(mPageAnswers.begin());
    return opened;
  }

  // One logged AskForFile request, with the file and folder as they were on entry.
  struct Dialog
  {
    std::string mFile, mFolder, mExtensions;
    // The action argument exactly as the control passed it.
    int32_t mAction;
  };
  // Each dialog chooses the next queued file, or is cancelled (an empty file).
  void AskForFile(CoreString* file, int32_t action, CoreString* folder, const char* extensions) override
  {
    // Logged before file and folder are overwritten, so the next dialog's entry shows the folder
    // this one handed back.
    mDialogs.push_back({file->Get(), folder->Get(), extensions ? extensions : "(null)", action});
    // The hook runs while the dialog counts as open, which lets a test read the control's state
    // and paint a frame mid-dialog.
    if (mDuringDialog) mDuringDialog();
    // With no queued answer the chosen file is empty, which the control sees as a cancel.
    const std::string chosen = mFileAnswers.empty() ? "" : mFileAnswers.front();
    if (!mFileAnswers.empty()) mFileAnswers.erase(mFileAnswers.begin());
    // The file is set even when empty, so a cancel clears it.
    file->Set(chosen.c_str());
    // The folder becomes the text before the last slash: for "/presets/a.fxp" the slash is at 8,
    // giving "/presets". A cancel leaves the folder as it was.
    if (!chosen.empty()) folder->Set(chosen.c_str(), static_cast<int>(chosen.rfind('/')));
  }

  // One bool per OpenWebPage call, taken from the front.
  std::vector<bool> mPageAnswers;
  std::vector<Page> mPages;
  // One chosen path per AskForFile call; an empty string means cancel.
  std::vector<std::string> mFileAnswers;
  std::vector<Dialog> mDialogs;
  // Optional; left empty, dialogs run with no hook.
  std::function<void()> mDuringDialog;
};

// A recording plug-in whose attached editor answers by script, over a
// black background control.
class ExtraControlsTest : public ControlsFixture
{
protected:
  // Builds an ApiAAX plug-in and a 200 x 120 scripted editor, with a full-size TestControl added
  // first as the background.
  void SetUp() override
  {
    mPlug.reset(new ControlsPlug(ApiAAX));
    // mScripted and mEditor point at the same editor; mScripted keeps the derived type for
    // queueing answers.
    mScripted = new ScriptedEditor(mPlug.get(), 200, 120, 0, "");
    mEditor = mScripted;
    Add(new TestControl(IRECT(0, 0, 200, 120)));
  }

  void TearDown() override
  {
    // The editor is deleted here only when the plug-in does not report it as its editor, as in
    // tests that never call Attach.
    if (mPlug->Editor() != mEditor) delete mEditor;
  }

  // The normalised value of the last change sent to the plug-in.
  double LastSent() const
  {
    // Walks the recorded calls from newest to oldest and returns the first Inform found.
    for (auto it = mPlug->mCalls.rbegin(); it != mPlug->mCalls.rend(); ++it)
    {
      if (it->kind == HostCallKind::Inform) return it->value;
    }
    // NaN when nothing was sent, so any EXPECT_DOUBLE_EQ against it fails; cases that expect no
    // send check Calls() directly.
    return std::nan("");
  }

  // Reads the editor's screen, not its back buffer, so only what a finished frame produced is
  // seen.
  RasterPixel Screen(int x, int y) { return RasterGetPixel(mEditor->Screen(), x, y); }

  ScriptedEditor* mScripted = nullptr;
};

// A detached editor that draws over grey into the whole back buffer.
class ExtraDrawTest : public EditorFixture
{
protected:
  // A 120 x 80 editor with no plug-in; controls here are built with a null plug-in.
  void SetUp() override { MakeEditor(120, 80); }

  // Renders the control at the value onto a fresh grey buffer.
  void RenderAt(IControl* control, double value)
  {
    // Grey first, so ChangedBounds against kGrey finds exactly what this render drew.
    Fill(mEditor->BackBuffer(), kGrey);
    control->TakeValueFromPlug(value);
    control->TakeValueFromPlug(value);
    control->Render(mEditor.get());
  }

  // A pixel counts as lit by its red channel alone, so half-covered white edges still pass.
  bool Bright(int x, int y) { return RASTER_GETR(Pixel(x, y)) >= 128; }
};

TEST_F(ExtraDrawTest, APanelFillsItsArea)
{
  // The second colour has 128 as its first component, its alpha, so the expected pixel is a blend
  // with the grey below, checked with Near rather than equality.
  const struct
  {
    IColor color;
    RasterPixel shown;
  } cases[] = {{PaletteOrange, Opaque(255, 127, 0)}, {IColor(128, 250, 50, 250), Opaque(150, 50, 150)}};
  for (const auto& c : cases)
  {
    IPanelControl panel(nullptr, &static_cast<const IRECT&>(IRECT(10, 20, 30, 25)), &c.color);
    RenderAt(&panel, 0.0);
    // The changed area equals the panel's rectangle, so the fill neither spills out nor falls
    // short.
    EXPECT_EQ(IRECT(10, 20, 30, 25), ChangedBounds(mEditor->BackBuffer(), kGrey));
    // (29, 24) is the last pixel inside (10, 20, 30, 25), as right and bottom edges are exclusive.
    EXPECT_TRUE(Near(Pixel(29, 24), c.shown)) << "by the colour's alpha";
  }
}

// ---- Switches ---------------------------------------------------------

TEST_F(ExtraControlsTest, AFrameSwitchTakesTheFrameUnderThePointer)
{
  // Four 100 x 20 frames (or 100 x 40 laid vertically), at (10, 20).
  const struct
  {
    // A 100-wide frame split four ways gives 25-pixel rectangles from x = 10: x = 70 lands in
    // index (70 - 10) / 25 = 2, worth 2 / (4 - 1). Laid down, a 40-high frame gives 10-pixel rows
    // from y = 20, so y = 55 lands in row 3.
    int frames;
    bool horizontal;
    int frameHeight;
    int x, y;
    IMouseKeys keys;
    double value;  // from 0.7
  } cases[] = {
    {4, true, 20, 70, 25, kLeft, 2.0 / 3.0},  // the third of four 25-pixel rectangles
    {4, true, 20, 10, 25, kRight, 0.0},       // any button
    {4, true, 20, 109, 39, kLeft, 1.0},
    {4, false, 40, 50, 55, kLeft, 1.0},  // 10-pixel rows: the fourth
    {4, false, 40, 50, 29, kLeft, 0.0},
    {3, true, 20, 109, 25, kLeft, 0.7},  // 33-pixel rectangles leave the last pixel out
    {4, true, 20, 70, 40, kLeft, 0.7},   // below the control
    {1, true, 20, 50, 25, kLeft, 0.7},   // one frame gives no value
    {0, true, 20, 50, 25, kLeft, 0.7},
  };
  // With three frames each rectangle is 33 pixels wide, ending at x = 109, so a press there hits
  // none and the value stays at 0.7, yet it is still sent.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.frames << (c.horizontal ? " across" : " down") << " at " << c.x << ","
                                      << c.y);
    // The strip needs at least one frame, so the zero-frame case still builds one while the bitmap
    // claims none.
    auto strip = MakeIndexedStrip(std::max(c.frames, 1), 100, c.frameHeight);
    const IFrameBitmap bitmap = FrameBitmapOf(strip.get(), c.frames, false);
    ISwitchFramesControl toggle(mPlug.get(), 10, 20, kTime, &bitmap, c.horizontal);
    // Every case starts from 0.7, so an unchanged value shows as 0.7.
    toggle.TakeValueFromPlug(0.7);
    // Cleared so LastSent can only see what the press sent.
    mPlug->mCalls.clear();
    IMouseKeys keys = c.keys;
    toggle.MousePressed(c.x, c.y, &keys);
    EXPECT_DOUBLE_EQ(c.value, toggle.Value());
    EXPECT_DOUBLE_EQ(c.value, LastSent()) << "sent in every case";
  }
}

// After MoveTo(50, 60) the rectangles start at x = 50: x = 110 gives (110 - 50) / 25 = 2, worth
// 2/3, while the old place at (15, 25) no longer hits a frame.
TEST_F(ExtraControlsTest, AMovedFrameSwitchLaysItsFramesOutAnew)
{
  auto strip = MakeIndexedStrip(4, 100, 20);
  const IFrameBitmap bitmap = FrameBitmapOf(strip.get(), 4, false);
  ISwitchFramesControl toggle(mPlug.get(), 10, 20, kTime, &bitmap, true);
  toggle.MoveTo(50, 60);
  IMouseKeys keys = kLeft;
  toggle.MousePressed(110, 65, &keys);
  EXPECT_DOUBLE_EQ(2.0 / 3.0, toggle.Value());
  toggle.MousePressed(15, 25, &keys);
  EXPECT_DOUBLE_EQ(2.0 / 3.0, toggle.Value()) << "the old place holds no frame";
}

TEST_F(ExtraControlsTest, AnInvisibleSwitchToggles)
{
  // Pairs of start and expected value: below 0.5 a press gives 1, from 0.5 up it gives 0.
  const double cases[][2] = {{0.0, 1.0}, {0.49, 1.0}, {0.5, 0.0}, {1.0, 0.0}};
  for (const auto& c : cases)
  {
    IInvisibleSwitchControl toggle(mPlug.get(), IRECT(0, 0, 10, 10), kTime);
    toggle.TakeValueFromPlug(c[0]);
    IMouseKeys keys = kRight;  // any button
    toggle.MousePressed(1, 1, &keys);
    EXPECT_DOUBLE_EQ(c[1], toggle.Value()) << c[0];
    EXPECT_DOUBLE_EQ(c[1], LastSent());
  }
}

// A contact moves to its next frame on press and back to 0 on release: two frames give 0 then 1,
// three frames give 0 then 0.5, that is 1 / (3 - 1).
TEST_F(ExtraControlsTest, AContactAdvancesOnPressAndReturnsOnRelease)
{
  auto strip = MakeIndexedStrip(3, 20, 20);
  const IFrameBitmap two = FrameBitmapOf(strip.get(), 2, false);
  const IFrameBitmap three = FrameBitmapOf(strip.get(), 3, false);
  IContactControl* bell = Add(new IContactControl(mPlug.get(), 10, 10, kTime, &two));
  IContactControl* chime = Add(new IContactControl(mPlug.get(), 50, 10, kSteps, &three));
  Attach();
  bell->TakeValueFromPlug(0.0);

  Press(15, 15);
  EXPECT_DOUBLE_EQ(1.0, bell->Value());
  Release(15, 15);
  EXPECT_DOUBLE_EQ(0.0, bell->Value());
  // One begin and one end enclose the two sends, so press and release make up a single edit.
  EXPECT_EQ((Events{"begin 0", "inform 0", "inform 0", "end 0"}), mPlug->Calls()) << "one edit";
  EXPECT_DOUBLE_EQ(0.0, LastSent());

  chime->TakeValueFromPlug(0.0);
  Press(55, 15);
  EXPECT_DOUBLE_EQ(0.5, chime->Value()) << "the next of three frames";
  // The release lands far outside the chime, and it still returns to 0.
  Release(120, 100);
  EXPECT_DOUBLE_EQ(0.0, chime->Value()) << "the release reaches the pressed control wherever it is";
  EXPECT_TRUE(mPlug->Balanced());
}

// The menu shows at the control's 20 x 20 rectangle; choice 2 of three frames is plain value 2,
// normalised 2 / (3 - 1) = 1.
TEST_F(ExtraControlsTest, APopUpSwitchAsksThenSends)
{
  auto strip = MakeIndexedStrip(3, 20, 20);
  const IFrameBitmap bitmap = FrameBitmapOf(strip.get(), 3, false);
  ISwitchPopUpControl* mode = Add(new ISwitchPopUpControl(mPlug.get(), 10, 10, kMode, &bitmap));
  Attach();

  mEditor->QueueMenuChoice({2});
  Click(15, 15);
  ASSERT_EQ(1u, mEditor->ShownMenus().size());
  EXPECT_EQ(IRECT(10, 10, 30, 30), mEditor->ShownMenus()[0].mAt);
  EXPECT_DOUBLE_EQ(1.0, mode->Value()) << "the third of three";
  EXPECT_DOUBLE_EQ(2.0, mPlug->Plain(kMode));

  mPlug->mCalls.clear();
  mEditor->QueueMenuDismissal();
  DoubleClick(15, 15);
  EXPECT_EQ(2u, mEditor->ShownMenus().size()) << "a double click asks too";
  EXPECT_DOUBLE_EQ(1.0, mode->Value()) << "a dismissed menu changes nothing";
  // A dismissed menu keeps the value but still sends it once inside its own begin and end.
  EXPECT_EQ((Events{"begin 1", "inform 1", "end 1"}), mPlug->Calls()) << "but the value is sent again";
  EXPECT_TRUE(mPlug->Balanced());
}

// ---- Radio buttons ------------------------------------------------------

class RadioProbe : public IRadioButtonsControl
{
public:
  using IRadioButtonsControl::IRadioButtonsControl;

  // Copies the protected button rectangles into a vector so cases can compare them directly.
  Rects Buttons() const { return Rects(mButtonRects.Get(), mButtonRects.Get() + mButtonRects.GetSize()); }
};

// Joins rectangles into one line of text for failure messages.
std::string ShowRects(const Rects& rects)
{
  std::string text;
  for (const IRECT& r : rects) text += graphics_test::Show(r) + " ";
  return text;
}

TEST_F(ExtraControlsTest, RadioButtonsSpreadOverTheirArea)
{
  // 20 x 20 buttons.
  auto strip = MakeIndexedStrip(2, 20, 20);
  const IFrameBitmap bitmap = FrameBitmapOf(strip.get(), 2, false);
  // Three 20-wide buttons in 100 pixels are spaced (100 - 20) / 2 = 40 apart; reversing lists them
  // from the far end. In (5, 5, 106, 25) the reversed row starts at 106 - 20 = 86 and steps back
  // by 40, to 46 and 6, leaving x = 5 empty. A single button sits at the start, or at the end when
  // reversed; zero or negative counts give no buttons.
  const struct
  {
    IRECT area;
    int buttons;
    ControlDirection direction;
    bool reverse;
    Rects rects;
  } cases[] = {
    {{0, 0, 100, 20}, 3, DirectionHorizontal, false, {{0, 0, 20, 20}, {40, 0, 60, 20}, {80, 0, 100, 20}}},
    {{0, 0, 100, 20}, 3, DirectionHorizontal, true, {{80, 0, 100, 20}, {40, 0, 60, 20}, {0, 0, 20, 20}}},
    {{0, 0, 20, 100}, 3, DirectionVertical, false, {{0, 0, 20, 20}, {0, 40, 20, 60}, {0, 80, 20, 100}}},
    {{0, 0, 20, 100}, 3, DirectionVertical, true, {{0, 80, 20, 100}, {0, 40, 20, 60}, {0, 0, 20, 20}}},
    {{5, 5, 106, 25}, 3, DirectionHorizontal, true, {{86, 5, 106, 25}, {46, 5, 66, 25}, {6, 5, 26, 25}}},
    {{0, 10, 20, 95}, 2, DirectionVertical, true, {{0, 75, 20, 95}, {0, 10, 20, 30}}},
    {{0, 0, 100, 20}, 1, DirectionHorizontal, false, {{0, 0, 20, 20}}},
    {{0, 0, 100, 20}, 1, DirectionHorizontal, true, {{80, 0, 100, 20}}},
    {{0, 0, 20, 100}, 1, DirectionVertical, true, {{0, 80, 20, 100}}},
    {{0, 0, 100, 20}, 0, DirectionHorizontal, false, {}},
    {{0, 0, 100, 20}, -2, DirectionHorizontal, false, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.buttons << " in " << Show(c.area) << (c.reverse ? " reversed" : ""));
    RadioProbe radio(mPlug.get(), c.area, kTime, c.buttons, &bitmap, c.direction, c.reverse);
    EXPECT_EQ(c.rects, radio.Buttons()) << ShowRects(radio.Buttons());
    // However the spacing rounds, every button must lie within the control's area.
    for (const IRECT& r : radio.Buttons())
      EXPECT_EQ(r, r.OverlapWith(c.area)) << Show(r) << " lies outside the control";
  }
}

TEST_F(ExtraControlsTest, ARadioButtonPressChoosesItsValue)
{
  auto strip = MakeIndexedStrip(2, 20, 20);
  const IFrameBitmap bitmap = FrameBitmapOf(strip.get(), 2, false);
  // Buttons are 20 wide within 100 pixels. With three they sit at 0, 40 and 80, so x = 45 picks
  // button 1 of 0..2, worth 0.5, and x = 30 hits none. With five they sit 20 apart, so x = 20
  // picks button 1 of 0..4, worth 0.25. Reversed, x = 5 picks the last index, worth 1.
  const struct
  {
    int buttons;
    bool reverse;
    int x;
    double value;  // from 0.3
  } cases[] = {
    {3, false, 45, 0.5}, {3, false, 5, 0.0},   {3, false, 99, 1.0},
    {3, true, 5, 1.0},   {3, true, 85, 0.0},   {3, false, 30, 0.3},  // between buttons
    {5, false, 99, 1.0}, {5, false, 20, 0.25}, {1, false, 5, 0.3},   // a lone button gives no value
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.buttons << (c.reverse ? " reversed" : "") << " at " << c.x);
    IRadioButtonsControl radio(mPlug.get(), IRECT(0, 0, 100, 20), kTime, c.buttons, &bitmap, DirectionHorizontal,
                               c.reverse);
    radio.TakeValueFromPlug(0.3);
    mPlug->mCalls.clear();
    IMouseKeys keys = kLeft;
    radio.MousePressed(c.x, 10, &keys);
    EXPECT_DOUBLE_EQ(c.value, radio.Value());
    // Even a press between buttons, or on a lone button, sends the unchanged 0.3.
    EXPECT_DOUBLE_EQ(c.value, LastSent()) << "sent also when no button was hit";
  }

  IRadioButtonsControl radio(mPlug.get(), IRECT(0, 0, 100, 20), kTime, 3, &bitmap, DirectionHorizontal, false);
  radio.TakeValueFromPlug(0.3);
  mPlug->mCalls.clear();
  // With the right button the value stays and nothing reaches the plug-in.
  IMouseKeys right = kRight;
  radio.MousePressed(45, 10, &right);
  EXPECT_DOUBLE_EQ(0.3, radio.Value());
  EXPECT_TRUE(mPlug->Calls().empty()) << "the right button only asks, and prompts are off";
}

TEST_F(ExtraDrawTest, RadioButtonsLightTheChosenOne)
{
  auto strip = MakeIndexedStrip(2, 20, 20);
  const IFrameBitmap bitmap = FrameBitmapOf(strip.get(), 2, false);
  // Reversed, the buttons in (10, 10, 110, 30) sit at 90, 50 and 10, so button i counted from the
  // right contains x = 100 - 40 i.
  IRadioButtonsControl radio(nullptr, IRECT(10, 10, 110, 30), -1, 3, &bitmap, DirectionHorizontal, true);
  const struct
  {
    double value;
    int lit;  // from the right
  } cases[] = {{0.0, 0}, {0.24, 0}, {0.25, 1}, {0.74, 1}, {0.75, 2}, {1.0, 2}};
  for (const auto& c : cases)
  {
    RenderAt(&radio, c.value);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(IndexColor(i == c.lit ? 2 : 1), Pixel(100 - 40 * i, 20)) << c.value << ", button " << i;
    // x = 80 lies in the gap between 70 and 90, so nothing is drawn there.
    EXPECT_EQ(kGrey, Pixel(80, 20)) << "between buttons";
  }
}

// ---- Fader ----------------------------------------------------------------

class FaderTest : public ExtraControlsTest
{
protected:
  // A 10 x 20 handle.
  void SetUp() override
  {
    // Runs the base SetUp first, so the plug-in and scripted editor exist before the handle is
    // made.
    ExtraControlsTest::SetUp();
    mHandle.reset(new RasterMemBitmap(10, 20));
    // A single-frame bitmap over the handle, which mHandle keeps alive for each test.
    mBitmap = FrameBitmapOf(mHandle.get(), 1, false);
  }

  std::unique_ptr<RasterMemBitmap> mHandle;
  IFrameBitmap mBitmap;
};

TEST_F(FaderTest, TheHandleFollowsTheValue)
{
  const struct
  {
    ControlDirection direction;
    double value;
    // Vertically the handle's top is 10 + (1 - value) x 80, truncated: 0.33 gives 53.6, so 63.
    // Horizontally its left is 5 + value x 90, so 0.5 gives 50.
    IRECT handle;
  } cases[] = {
    // Vertical at (5, 10), 100 long: 80 pixels of travel, value 1 at the top.
    {DirectionVertical, 1.0, {5, 10, 15, 30}},
    {DirectionVertical, 0.0, {5, 90, 15, 110}},
    {DirectionVertical, 0.5, {5, 50, 15, 70}},
    {DirectionVertical, 0.33, {5, 63, 15, 83}},  // 0.67 x 80 = 53.6
    // Horizontal: 90 pixels of travel.
    {DirectionHorizontal, 0.0, {5, 10, 15, 30}},
    {DirectionHorizontal, 0.5, {50, 10, 60, 30}},
    {DirectionHorizontal, 1.0, {95, 10, 105, 30}},
  };
  for (const auto& c : cases)
  {
    IFaderControl fader(mPlug.get(), 5, 10, 100, kTime, &mBitmap, c.direction, false);
    // DirectionHorizontal tests true here, so a horizontal fader runs 100 wide and 20 high, and a
    // vertical one 10 wide and 100 high.
    EXPECT_EQ(c.direction ? IRECT(5, 10, 105, 30) : IRECT(5, 10, 15, 110), *fader.Area());
    // GetHandleRect with a value and without one must agree once that value is taken.
    EXPECT_EQ(c.handle, fader.GetHandleRect(c.value)) << c.value;
    fader.TakeValueFromPlug(c.value);
    EXPECT_EQ(c.handle, fader.GetHandleRect()) << "the current value";
  }
}

TEST_F(FaderTest, APressPutsTheHandlesCentreUnderThePointer)
{
  const struct
  {
    ControlDirection direction;
    int length;
    int x, y;
    // The handle's centre follows the pointer. Vertically its top is y - 10, giving 1 - (top - 10)
    // / 80: y = 50 puts the top at 40, and 1 - 30 / 80 = 0.625. Horizontally its left is x - 5
    // over 90 pixels: x = 55 gives 45 / 90 = 0.5. Pointers past either end clamp to 0 or 1.
    double value;  // from 0.4
  } cases[] = {
    {DirectionVertical, 100, 10, 20, 1.0},   // T + 10
    {DirectionVertical, 100, 10, 100, 0.0},  // T + 90
    {DirectionVertical, 100, 10, 50, 0.625},
    {DirectionVertical, 100, 10, 10, 1.0},  // clamped
    {DirectionVertical, 100, 10, 109, 0.0},
    {DirectionHorizontal, 100, 10, 20, 0.0},  // L + 5
    {DirectionHorizontal, 100, 55, 20, 0.5},
    {DirectionHorizontal, 100, 104, 20, 1.0},
    // No travel: the handle fills the fader, and the value stays.
    {DirectionVertical, 20, 10, 20, 0.4},
    {DirectionVertical, 20, 10, 25, 0.4},
    {DirectionVertical, 10, 10, 25, 0.4},
    {DirectionHorizontal, 10, 12, 20, 0.4},
    {DirectionHorizontal, 5, 6, 20, 0.4},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.direction << " " << c.length << " at " << c.x << "," << c.y);
    IFaderControl fader(mPlug.get(), 5, 10, c.length, kTime, &mBitmap, c.direction, false);
    fader.TakeValueFromPlug(0.4);
    mPlug->mCalls.clear();
    IMouseKeys keys = kLeft;
    fader.MousePressed(c.x, c.y, &keys);
    EXPECT_DOUBLE_EQ(c.value, fader.Value());
    EXPECT_DOUBLE_EQ(c.value, LastSent());
  }
}

TEST_F(FaderTest, DragsWheelsAndTheRightButton)
{
  // The last argument true limits hits to the handle; the same fader with false takes hits across
  // its whole length.
  IFaderControl* fader = Add(new IFaderControl(mPlug.get(), 5, 10, 100, kTime, &mBitmap, DirectionVertical, true));
  Attach();
  fader->TakeValueFromPlug(1.0);

  EXPECT_TRUE(fader->HitTest(10, 15)) << "the handle, at the top";
  EXPECT_FALSE(fader->HitTest(10, 60)) << "only the handle takes the mouse";
  Press(10, 60);
  EXPECT_DOUBLE_EQ(1.0, fader->Value());
  Press(10, 15);
  Drag(10, 50);
  // A drag uses the same rule as a press: the centre at y = 50 gives 0.625.
  EXPECT_DOUBLE_EQ(0.625, fader->Value()) << "the drag jumps, wherever the handle was";
  Release(10, 50);

  // Each wheel step adds 0.01, so 3 steps take 0.625 to 0.655; with Control held each step is
  // 0.001, so -5 gives 0.65.
  Wheel(10, 50, 3);
  EXPECT_NEAR(0.655, fader->Value(), 1e-12);
  Wheel(10, 50, -5, kLeftControl);
  EXPECT_NEAR(0.65, fader->Value(), 1e-12);

  mPlug->mCalls.clear();
  Press(10, 50, kRight);
  EXPECT_FALSE(mEditor->TextEntryOpen()) << "the right button only asks, and prompts are off";
  EXPECT_NEAR(0.65, fader->Value(), 1e-12);
  Release(10, 50, kRight);
  // The right-button press and release send only an empty begin and end.
  EXPECT_EQ((Events{"begin 0", "end 0"}), mPlug->Calls());

  IFaderControl whole(mPlug.get(), 5, 10, 100, kTime, &mBitmap, DirectionVertical, false);
  EXPECT_TRUE(whole.HitTest(10, 60));
}

TEST_F(ExtraDrawTest, AFaderDrawsItsHandle)
{
  RasterMemBitmap handle(10, 20);
  Fill(&handle, kWhite);
  // The bitmap claims two frames, yet all 20 rows are drawn.
  const IFrameBitmap bitmap = FrameBitmapOf(&handle, 2, false);  // drawn whole all the same
  IFaderControl fader(nullptr, 5, 10, 60, -1, &bitmap, DirectionVertical, false);
  // 60 pixels less a 20-pixel handle leave 40 of travel, and (1 - 0.25) x 40 = 30, so the handle
  // spans y = 40 to 60.
  RenderAt(&fader, 0.25);  // 40 pixels of travel: 30 down
  EXPECT_EQ(IRECT(5, 40, 15, 60), ChangedBounds(mEditor->BackBuffer(), kGrey));
}

// ---- Knobs ----------------------------------------------------------------

TEST_F(ExtraDrawTest, ALineKnobPointsAtItsValue)
{
  // Centre (40, 40); white on grey.
  const IRECT area(20, 20, 60, 60);
  const struct
  {
    double inner, outer, minAngle, maxAngle, value;
    std::vector<std::pair<int, int>> lit, unlit;
  } cases[] = {
    {0, 0, -2.356, 2.356, 0.5, {{40, 39}, {40, 21}}, {{40, 18}, {40, 50}, {30, 40}}},  // up, to half the width
    {0, 0, -2.356, 2.356, 1.0, {{47, 47}, {52, 52}}, {{40, 30}, {33, 47}}},
    {0, 0, -2.356, 2.356, 0.0, {{33, 47}}, {{47, 47}}},
    {10, 0, -2.356, 2.356, 0.5, {{40, 25}}, {{40, 35}}},
    {0, 10, -2.356, 2.356, 0.5, {{40, 35}}, {{40, 25}}},
    {0, 0, 0.0, 3.1416, 0.5, {{55, 40}}, {{40, 30}, {25, 40}}},  // clockwise: right
  };
  const IColor white = PaletteWhite;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << "radii " << c.inner << ", " << c.outer << " value " << c.value);
    IKnobLineControl knob(nullptr, area, -1, &white, c.inner, c.outer, c.minAngle, c.maxAngle, DirectionVertical, 4.0);
    // Overwrite is the blend the knob is built with when none is given.
    EXPECT_EQ(BlendOverwrite, knob.Blend()->mMode);
    RenderAt(&knob, c.value);
    for (const auto& p : c.lit) EXPECT_TRUE(Bright(p.first, p.second)) << p.first << "," << p.second;
    for (const auto& p : c.unlit) EXPECT_EQ(kGrey, Pixel(p.first, p.second)) << p.first << "," << p.second;
  }
}

// A 20 x 20 dark image with a white 2 x 3 mark at the top centre.
std::unique_ptr<RasterMemBitmap> MarkedDial()
{
  std::unique_ptr<RasterMemBitmap> bm(new RasterMemBitmap(20, 20));
  Fill(bm.get(), Opaque(0, 0, 80));
  // The mark covers x 9 to 10 and y 1 to 3, so its rotation can be traced by a single pixel.
  RasterFillRect(bm.get(), 9, 1, 2, 3, kWhite);
  return bm;
}

TEST_F(ExtraDrawTest, ARotaterTurnsItsImageAboutTheMiddle)
{
  auto dial = MarkedDial();
  const IFrameBitmap bitmap = FrameBitmapOf(dial.get(), 1, false);
  const struct
  {
    double value;
    int yOffset;
    int x, y;  // where the mark lands
  } cases[] = {{0.0, 0, 20, 12}, {0.5, 0, 27, 20}, {1.0, 0, 20, 27}, {1.0, -5, 20, 17}};
  for (const auto& c : cases)
  {
    // At (10, 10): the middle is (20, 20); angles 0 to pi, clockwise.
    IKnobRotaterControl knob(nullptr, 10, 10, -1, &bitmap, 0.0, 3.14159265358979, c.yOffset, DirectionVertical, 4.0);
    EXPECT_EQ(IRECT(10, 10, 30, 30), *knob.Area());
    RenderAt(&knob, c.value);
    EXPECT_TRUE(Bright(c.x, c.y)) << c.value << " offset " << c.yOffset;
    // Once the knob has turned, the mark must have left its starting place.
    EXPECT_FALSE(Bright(20, 12) && c.value > 0) << c.value;
  }
}

TEST_F(ExtraDrawTest, ARotatingMaskKnobAddsItsMaskAndTopOverTheBase)
{
  RasterMemBitmap base(20, 20), mask(20, 20), top(20, 20);
  Fill(&base, Opaque(0, 0, 80));
  Fill(&mask, RASTER_RGBA(0, 0, 0, 0));
  RasterFillRect(&mask, 9, 1, 2, 3, kWhite);
  Fill(&top, RASTER_RGBA(0, 0, 0, 0));
  // The top image's green mark sits at the bottom (rows 16 to 18), opposite the mask's mark, so
  // the two turn in opposite directions.
  RasterFillRect(&top, 9, 16, 2, 3, Opaque(0, 255, 0));
  const IFrameBitmap baseBitmap = FrameBitmapOf(&base, 1, false);
  const IFrameBitmap maskBitmap = FrameBitmapOf(&mask, 1, false);
  const IFrameBitmap topBitmap = FrameBitmapOf(&top, 1, false);
  // This knob takes its angles in degrees (0 to 180), whereas the rotater takes radians.
  IKnobRotatingMaskControl knob(nullptr, 30, 40, -1, &baseBitmap, &maskBitmap, &topBitmap, 0.0, 180.0,
                                DirectionVertical, 4.0);
  EXPECT_EQ(IRECT(30, 40, 50, 60), *knob.Area());
  const struct
  {
    double value;
    int maskX, maskY, topX, topY;
  } cases[] = {{0.0, 40, 42, 40, 57}, {0.5, 47, 50, 32, 50}};  // 90 degrees: the mark turns right, the top left
  for (const auto& c : cases)
  {
    RenderAt(&knob, c.value);
    EXPECT_TRUE(Near(Pixel(c.maskX, c.maskY), kWhite, 2)) << c.value;
    EXPECT_TRUE(Near(Pixel(c.topX, c.topY), Opaque(0, 255, 0), 2)) << c.value;
    // A pixel away from both marks keeps the base colour.
    EXPECT_EQ(Opaque(0, 0, 80), Pixel(35, 45)) << "the base";
  }
}

// ---- Overlay, link, file selector ---------------------------------------

TEST_F(ExtraDrawTest, AnOverlayShowsAndTakesClicksOnlyFromHalfWay)
{
  auto strip = MakeIndexedStrip(2, 20, 20);
  const IFrameBitmap bitmap = FrameBitmapOf(strip.get(), 2, false);
  // The overlay's own rectangle is (10, 10, 30, 30); the last argument is a separate target
  // rectangle.
  IBitmapOverlayControl overlay(nullptr, 10, 10, -1, &bitmap, IRECT(50, 50, 60, 60));
  EXPECT_EQ(IRECT(10, 10, 30, 30), *overlay.ClickArea()) << "until it is drawn";
  const struct
  {
    double value;
    IRECT click;
    RasterPixel shown;
  } cases[] = {{0.2, {50, 50, 60, 60}, kGrey},
               {0.5, {10, 10, 30, 30}, IndexColor(2)},
               {0.49, {50, 50, 60, 60}, kGrey},
               {0.0, {50, 50, 60, 60}, kGrey}};
  for (const auto& c : cases)
  {
    RenderAt(&overlay, c.value);
    EXPECT_EQ(c.click, *overlay.ClickArea()) << c.value;
    EXPECT_EQ(c.shown, Pixel(20, 20)) << c.value;
  }
  IMouseKeys keys = kLeft;
  // After the last render at 0.0 the click area is the target, so a press at (55, 55) switches the
  // overlay on.
  overlay.MousePressed(55, 55, &keys);
  EXPECT_DOUBLE_EQ(1.0, overlay.Value()) << "a click on the target switches it on";
}

TEST_F(ExtraControlsTest, ALinkOpensItsPageOrTheBackup)
{
  const struct
  {
    const char* url;
    const char* backup;
    std::vector<bool> answers;
    std::vector<std::string> opened;
  } cases[] = {
    {"https://a.example", "https://b.example", {true}, {"https://a.example"}},
    {"https://a.example", "https://b.example", {false, true}, {"https://a.example", "https://b.example"}},
    {"https://a.example", "https://b.example", {false, false}, {"https://a.example", "https://b.example"}},
    {"", "https://b.example", {true}, {"https://b.example"}},
    {nullptr, "https://b.example", {true}, {"https://b.example"}},
    {"https://a.example", "", {false}, {"https://a.example"}},
    {nullptr, nullptr, {}, {}},
  };
  Attach();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << (c.url ? c.url : "(null)") << " " << (c.backup ? c.backup : "(null)"));
    IURLControl link(mPlug.get(), IRECT(0, 0, 10, 10), c.url, c.backup, "Visit");
    mScripted->mPages.clear();
    mScripted->mPageAnswers = c.answers;
    IMouseKeys keys = kRight;  // any button
    link.MousePressed(1, 1, &keys);
    std::vector<std::string> opened;
    for (const auto& page : mScripted->mPages)
    {
      opened.push_back(page.mUrl);
      EXPECT_EQ("Visit", page.mTitle);
      // Only the title is passed along; no confirmation or error texts.
      EXPECT_FALSE(page.mHasConfirm || page.mHasError) << "no confirmation, no error text";
    }
    EXPECT_EQ(c.opened, opened);
  }
  // A link never sends anything to the plug-in.
  EXPECT_TRUE(mPlug->Calls().empty());
}

TEST_F(ExtraControlsTest, ALinkCutsTextsTooLongForItsFields)
{
  Attach();
  const std::string url(300, 'u'), backup(400, 'b');
  // A two-byte character that would not fit whole is left out.
  const std::string title = std::string(1022, 't') + "\xc3\xa9" + "more";
  IURLControl link(mPlug.get(), IRECT(0, 0, 10, 10), url.c_str(), backup.c_str(), title.c_str());
  IMouseKeys keys = kLeft;
  link.MousePressed(1, 1, &keys);
  // No answers are queued, so the first open fails and the backup is tried: two pages.
  ASSERT_EQ(2u, mScripted->mPages.size());
  // Both addresses are cut to 255 bytes.
  EXPECT_EQ(std::string(255, 'u'), mScripted->mPages[0].mUrl);
  EXPECT_EQ(std::string(255, 'b'), mScripted->mPages[1].mUrl);
  EXPECT_EQ(std::string(1022, 't'), mScripted->mPages[1].mTitle);
}

TEST_F(ExtraControlsTest, AFileSelectorAlternatesWithEveryDialog)
{
  RasterMemBitmap image(20, 20);
  Fill(&image, kWhite);
  const IFrameBitmap bitmap = FrameBitmapOf(&image, 1, false);
  IFileSelectorControl* selector =
    Add(new IFileSelectorControl(mPlug.get(), IRECT(10, 10, 30, 30), kTime, &bitmap, 1, "/start", "fxp fxb"));
  const IRECT otherArea(50, 10, 70, 30);
  IFileSelectorControl* plain = Add(new IFileSelectorControl(mPlug.get(), otherArea, -1, &bitmap, 0, "", ""));
  Attach();
  selector->TakeValueFromPlug(0.0);
  // Drains pending frames, so later RunFrame results reflect only what each click causes.
  while (mEditor->RunFrame())
  {}

  // The window paints while the dialog runs: the image shows.
  std::vector<RasterPixel> shownDuring;
  std::vector<int> statesDuring;
  // Runs inside each dialog: it records the state, paints a frame and reads the pixel under the
  // control.
  mScripted->mDuringDialog = [&] {
    statesDuring.push_back(selector->State());
    mEditor->RunFrame();
    shownDuring.push_back(Screen(20, 20));
  };
  // The second answer is empty, which cancels that dialog.
  mScripted->mFileAnswers = {"/presets/a.fxp", "", "/other/b.fxp"};
  // Each dialog flips the value whether or not a file was chosen: 0 to 1, then 0, then 1.
  for (double want : {1.0, 0.0, 1.0})
  {
    Click(20, 20);
    EXPECT_DOUBLE_EQ(want, selector->Value()) << "also when a dialog is cancelled";
    EXPECT_DOUBLE_EQ(want, LastSent());
    EXPECT_EQ(FileSelectorChosen, selector->State());
    // After a dialog the control is Chosen; two more frames are drawn before it is Idle and
    // nothing more needs drawing.
    EXPECT_TRUE(mEditor->RunFrame());
    EXPECT_TRUE(mEditor->RunFrame()) << "one redraw more once a file was chosen";
    EXPECT_EQ(FileSelectorIdle, selector->State());
    EXPECT_FALSE(mEditor->RunFrame());
    // Once Idle the image is hidden, and the black background shows through.
    EXPECT_EQ(RASTER_RGBA(0, 0, 0, 255), Screen(20, 20)) << "the image is gone";
  }
  EXPECT_EQ((std::vector<int>{FileSelectorOpen, FileSelectorOpen, FileSelectorOpen}), statesDuring);
  EXPECT_EQ((std::vector<RasterPixel>{kWhite, kWhite, kWhite}), shownDuring);
  ASSERT_EQ(3u, mScripted->mDialogs.size());
  EXPECT_EQ("/start", mScripted->mDialogs[0].mFolder);
  EXPECT_EQ("fxp fxb", mScripted->mDialogs[0].mExtensions);
  EXPECT_EQ(1, mScripted->mDialogs[0].mAction);
  // The folder set by the first dialog reached the second, so the control keeps the folder between
  // dialogs.
  EXPECT_EQ("/presets", mScripted->mDialogs[1].mFolder) << "the folder comes back from the dialog";
  EXPECT_EQ("/presets/a.fxp", mScripted->mDialogs[1].mFile);
  CoreString last;
  selector->GetLastFile(&last);
  EXPECT_STREQ("/other/b.fxp", last.Get());
  selector->SetLastFile("/x.fxp");
  selector->GetLastFile(&last);
  EXPECT_STREQ("/x.fxp", last.Get());

  mScripted->mDuringDialog = nullptr;
  Click(60, 20);
  ASSERT_EQ(4u, mScripted->mDialogs.size());
  // An empty extension list reaches the dialog as an empty string, not null.
  EXPECT_EQ("", mScripted->mDialogs[3].mExtensions) << "no extensions: the empty text";
  EXPECT_EQ(0, mScripted->mDialogs[3].mAction);
  EXPECT_DOUBLE_EQ(1.0, plain->Value());

  // Without an editor a press does nothing.
  IFileSelectorControl loose(nullptr, IRECT(0, 0, 5, 5), -1, &bitmap, 0, "", "");
  IMouseKeys keys = kLeft;
  loose.MousePressed(1, 1, &keys);
  EXPECT_DOUBLE_EQ(0.0, loose.Value());
  EXPECT_EQ(FileSelectorIdle, loose.State());
}

TEST_F(ExtraDrawTest, InvisibleControlsDrawNothing)
{
  RasterMemBitmap image(20, 20);
  Fill(&image, kWhite);
  const IFrameBitmap bitmap = FrameBitmapOf(&image, 1, false);
  const IRECT area(0, 0, 40, 40);
  // Each of these draws nothing, even at value 1 and with a white image.
  IInvisibleSwitchControl toggle(nullptr, area, -1);
  IURLControl link(nullptr, area, "https://a.example", "", "");
  IFileSelectorControl selector(nullptr, area, -1, &bitmap, 0, "", "");
  for (IControl* c : std::initializer_list<IControl*>{&toggle, &link, &selector})
  {
    RenderAt(c, 1.0);
    EXPECT_EQ(IRECT(), ChangedBounds(mEditor->BackBuffer(), kGrey));
  }
  EXPECT_EQ(BlendOverwrite, toggle.Blend()->mMode);
}

// ---- Bitmap font text -------------------------------------------------------

struct Cell
{
  // One expected character cell: its rectangle, and the font frame whose colour should fill it.
  int x, y, w, h, frame;
};

class BitmapTextTest : public ExtraDrawTest
{
protected:
  // A font of 10 x 10 cells: frame k (from 1) shows code 31 + k in IndexColor(k).
  void SetUp() override
  {
    // 160 x 80 rather than the base 120 x 80, so rows of text fit.
    MakeEditor(160, 80);
    mStrip = MakeIndexedStrip(96, 10, 10);
    mFont = FrameBitmapOf(mStrip.get(), 96, false);
  }

  // The back buffer shows exactly these cells over grey.
  ::testing::AssertionResult Shows(const std::vector<Cell>& cells)
  {
    // Builds the expected picture in full, grey with coloured cells, then compares it pixel by
    // pixel and reports the first difference.
    RasterMemBitmap want(mEditor->EditorWidth(), mEditor->EditorHeight());
    Fill(&want, kGrey);
    for (const Cell& c : cells) RasterFillRect(&want, c.x, c.y, c.w, c.h, IndexColor(c.frame));
    for (int y = 0; y < want.getHeight(); ++y)
      for (int x = 0; x < want.getWidth(); ++x)
        if (Pixel(x, y) != RasterGetPixel(&want, x, y))
          return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << graphics_test::Show(Pixel(x, y))
                                               << " wanted " << graphics_test::Show(RasterGetPixel(&want, x, y));
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<RasterMemBitmap> mStrip;
  IFrameBitmap mFont;
};

// Cells of w x h along a row from (x, y), stepping by step, for the text.
std::vector<Cell> Row(int x, int y, int w, int h, int step, const std::string& text)
{
  std::vector<Cell> cells;
  for (size_t i = 0; i < text.size(); ++i)
    cells.push_back({x + static_cast<int>(i) * step, y, w, h, static_cast<signed char>(text[i]) - 31});
  return cells;
}

// Concatenates expected cells, for multi-line cases.
std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(BitmapTextTest, CellsFollowAlignmentLinesAndSizes)
{
  const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  const struct
  {
    const char* name;
    std::string text;
    IRECT r;
    int align;
    bool vCentre, multiLine;
    int cw, ch, co;
    std::vector<Cell> cells;
  } cases[] = {
    {"centred", "AB", {10, 10, 110, 30}, 1, false, false, 10, 10, 0, Row(50, 10, 10, 10, 10, "AB")},
    {"left, centred vertically", "AB", {10, 10, 110, 30}, 0, true, false, 10, 10, 0, Row(10, 15, 10, 10, 10, "AB")},
    {"right, with offsets", "AB", {10, 10, 110, 30}, 2, false, false, 10, 10, 2, Row(90, 10, 10, 10, 12, "AB")},
    {"other alignments right", "AB", {10, 10, 110, 30}, 7, false, false, 10, 10, 0, Row(90, 10, 10, 10, 10, "AB")},
    {"smaller cells", "AB", {10, 10, 110, 30}, 0, false, false, 6, 8, 1, Row(10, 10, 6, 8, 7, "AB")},
    {"one line cut to the width",
     abc.substr(0, 12),
     {0, 0, 100, 40},
     0,
     false,
     false,
     10,
     10,
     0,
     Row(0, 0, 10, 10, 10, abc.substr(0, 10))},
    {"lines of 10, 10 and 5",
     abc,
     {0, 0, 100, 40},
     0,
     false,
     true,
     10,
     10,
     0,
     Row(0, 0, 10, 10, 10, abc.substr(0, 10)) + Row(0, 10, 10, 10, 10, abc.substr(10, 10)) +
       Row(0, 20, 10, 10, 10, abc.substr(20))},
    {"a text that fits stays on one line",
     "ABC",
     {0, 0, 100, 40},
     1,
     false,
     true,
     10,
     10,
     0,
     Row(35, 0, 10, 10, 10, "ABC")},
    {"one character a line when a cell barely fits",
     "ABCDE",
     {0, 0, 19, 80},
     0,
     false,
     true,
     10,
     10,
     0,
     Row(0, 0, 10, 10, 10, "A") + Row(0, 10, 10, 10, 10, "B") + Row(0, 20, 10, 10, 10, "C") +
       Row(0, 30, 10, 10, 10, "D") + Row(0, 40, 10, 10, 10, "E")},
    {"codes outside the font",
     "\x01 \x7f\xff",
     {0, 0, 100, 20},
     0,
     false,
     false,
     10,
     10,
     0,
     {{0, 0, 10, 10, 1}, {10, 0, 10, 10, 1}, {20, 0, 10, 10, 96}, {30, 0, 10, 10, 1}}},
    {"empty", "", {0, 0, 100, 20}, 0, false, true, 10, 10, 0, {}},
    {"no cell width", "AB", {0, 0, 100, 20}, 0, false, true, 0, 10, 0, {}},
    {"no cell height", "AB", {0, 0, 100, 20}, 0, false, true, 10, 0, 0, {}},
    {"no cell width, one line", "AB", {0, 0, 100, 20}, 0, false, false, 0, 10, 0, {}},
    {"negative cell width", "AB", {0, 0, 100, 20}, 0, false, false, -10, 10, 0, {}},
    {"no area width", "AB", {10, 0, 10, 20}, 0, false, true, 10, 10, 0, {}},
    {"no area width, one line", "AB", {10, 0, 10, 20}, 0, false, false, 10, 10, 0, {}},
    {"no area height", "AB", {0, 10, 100, 10}, 0, false, false, 10, 10, 0, {}},
    {"cells wider than the area", "AB", {0, 0, 8, 20}, 0, false, true, 10, 10, 0, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Fill(mEditor->BackBuffer(), kGrey);
    // The last argument is the alignment: 0 left, 1 centred, 2 right.
    IText style(12, PaletteBlack, "Arial", 0, c.align);
    IChannelBlend overwrite(BlendOverwrite, 1.0f);
    IControl::DrawBitmapFontText(mEditor.get(), &mFont, &c.r, &style, &overwrite, c.text.c_str(), c.vCentre,
                                 c.multiLine, c.cw, c.ch, c.co);
    EXPECT_TRUE(Shows(c.cells));
  }
}

TEST_F(BitmapTextTest, TheControlDrawsItsText)
{
  IText style(12, PaletteBlack, "Arial", 0, 1);
  // Centred in (10, 10, 110, 40): "AB" starts at 10 + (100 - 20) / 2 = 50 and y = 10 + (30 - 10) /
  // 2 = 20, and a single "C" starts at 55.
  IBitmapTextControl text(nullptr, IRECT(10, 10, 110, 40), -1, &mFont, &style, "AB", 10, 10, 0, false, true);
  RenderAt(&text, 0.0);
  EXPECT_TRUE(Shows(Row(50, 20, 10, 10, 10, "AB")));

  text.MarkClean();
  text.TakeTextFromPlug("AB");
  // Taking the text it already shows does not ask for a redraw.
  EXPECT_FALSE(text.NeedsRedraw()) << "the same text";
  text.TakeTextFromPlug("C");
  EXPECT_TRUE(text.NeedsRedraw());
  RenderAt(&text, 0.0);
  EXPECT_TRUE(Shows(Row(55, 20, 10, 10, 10, "C")));
  // A null text is stored as empty and then draws nothing.
  text.TakeTextFromPlug(nullptr);
  EXPECT_STREQ("", text.Text());
  RenderAt(&text, 0.0);
  EXPECT_TRUE(Shows({}));
}

}  // namespace
