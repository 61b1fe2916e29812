/*
 * Tests graphics controls against a recording plug-in and a headless editor. It covers value
 * pushes and the begin, inform and end host calls they cause, clamping, redraw marking and hit
 * testing. It also covers frame choice from a normalized value, switch stepping, knob drags and
 * wheel steps, value-text placement and repainting of text drawn outside a control's area, and
 * text and caption controls. Fixtures build the plug and editor with MakePlug and add controls
 * with Add. They call Attach last, so values are pushed, frames drawn until settled and recorded
 * calls cleared before a test body runs. Host calls are compared as texts such as "begin 0", where
 * 0 is the index of kTime.
 */
#include "tests/graphics/controls_test_util.h"

using namespace graphics_test;

namespace {

using Events = std::vector<std::string>;

// ---- The control base ---------------------------------------------------

class ControlBaseTest : public ControlsFixture
{
protected:
  // A full-size TestControl goes in first as the background, then mTime bound to kTime. Attach
  // must follow every Add, because it pushes values to the controls already added and clears the
  // calls that caused.
  void SetUp() override
  {
    MakePlug(ApiAAX);
    Add(new TestControl(IRECT(0, 0, 300, 300)));
    mTime = Add(new EventControl(mPlug.get(), IRECT(10, 10, 74, 74), kTime));
    Attach();
  }

  // Owned by the editor once added. After Attach it holds 0.25, the normalized kTime default of
  // 250 on 0..1000 ms.
  EventControl* mTime = nullptr;
};

TEST_F(ControlBaseTest, DoubleClickRestoresTheValueOfTheFirstPush)
{
  // A control that was never attached has had no value pushed, so a double click finds no reset
  // value, keeps 0.9 and sends nothing.
  EventControl fresh(mPlug.get(), IRECT(0, 0, 4, 4), kTime);
  fresh.mNormValue = 0.9;
  fresh.MouseDoubleClicked(1, 1, nullptr);
  EXPECT_DOUBLE_EQ(0.9, fresh.Value()) << "before any push there is nothing to restore";
  EXPECT_TRUE(mPlug->Calls().empty());

  // Later pushes from the plug, such as 0.6, do not replace this reset value; only the first push
  // sets it.
  EXPECT_DOUBLE_EQ(0.25, mTime->ResetValue()) << "attaching pushed the parameter's value";
  mTime->TakeValueFromPlug(0.6);
  EXPECT_DOUBLE_EQ(0.25, mTime->ResetValue());
  mTime->MouseDoubleClicked(20, 20, nullptr);
  EXPECT_DOUBLE_EQ(0.25, mTime->Value());
  // The restore is sent as one edit of parameter 0, giving 0.25 × 1000 = 250 ms.
  EXPECT_EQ((Events{"begin 0", "inform 0", "end 0"}), mPlug->Calls());
  EXPECT_DOUBLE_EQ(250.0, mPlug->Plain(kTime));
}

TEST_F(ControlBaseTest, OnlyNewFiniteUserValuesReachThePlug)
{
  // Cleared twice, because a pending redraw can last two frames; the checks below then start from
  // a clean control.
  mTime->MarkClean();
  mTime->MarkClean();
  // The unchanged 0.25 and each non-finite value are dropped: the value stays, no host call is
  // made and nothing is marked for redraw.
  for (double v : {0.25, std::nan(""), HUGE_VAL, -HUGE_VAL})
  {
    mTime->TakeValueFromUser(v);
    EXPECT_DOUBLE_EQ(0.25, mTime->Value()) << v;
  }
  EXPECT_TRUE(mPlug->Calls().empty());
  EXPECT_FALSE(mTime->NeedsRedraw());

  // 0.4 differs and is finite, so one edit is sent and the plug's time becomes 0.4 × 1000 = 400
  // ms.
  mTime->TakeValueFromUser(0.4);
  EXPECT_EQ((Events{"begin 0", "inform 0", "end 0"}), mPlug->Calls());
  EXPECT_DOUBLE_EQ(400.0, mPlug->Plain(kTime));
  EXPECT_TRUE(mTime->RedrawPending());
}

TEST_F(ControlBaseTest, MarkingDirtyClampsAndMapsNotANumberToTheLowLimit)
{
  // With limits 0.2..0.8, NaN maps to the low limit, values outside are clamped, +infinity goes to
  // 0.8, -infinity to 0.2, and 0.5 is kept.
  mTime->SetValueLimits(0.2, 0.8);
  const double cases[][2] = {{std::nan(""), 0.2}, {0.1, 0.2},       {0.9, 0.8},
                             {HUGE_VAL, 0.8},     {-HUGE_VAL, 0.2}, {0.5, 0.5}};
  for (const auto& c : cases)
  {
    mTime->mNormValue = c[0];
    mTime->MarkDirty(true);
    EXPECT_DOUBLE_EQ(c[1], mTime->Value()) << c[0];
    ASSERT_FALSE(mPlug->mCalls.empty());
    // MarkDirty(true) ends with begin, inform, end, so the inform carrying the sent value is the
    // second-to-last call.
    EXPECT_DOUBLE_EQ(c[1], mPlug->mCalls[mPlug->mCalls.size() - 2].value) << "the clamped value is sent";
  }
}

TEST_F(ControlBaseTest, GrayingAndHidingMarkForRedraw)
{
  mTime->MarkClean();
  mTime->MarkClean();
  // Graying sets the blend opacity to 0.25, hiding sets it to 0 and showing sets it back to 1;
  // graying and hiding are checked to leave a redraw pending.
  mTime->SetGrayed(true);
  EXPECT_TRUE(mTime->NeedsRedraw());
  EXPECT_TRUE(mTime->RedrawPending()) << "graying from the audio thread must survive a frame being drawn";
  EXPECT_FLOAT_EQ(0.25f, mTime->Blend()->mOpacity);
  mTime->SetHidden(true);
  EXPECT_TRUE(mTime->RedrawPending()) << "hiding draws twice";
  EXPECT_FLOAT_EQ(0.0f, mTime->Blend()->mOpacity);
  mTime->SetHidden(false);
  EXPECT_FLOAT_EQ(1.0f, mTime->Blend()->mOpacity);
}

TEST_F(ControlBaseTest, HitTestAndMove)
{
  // The area 10,10..74,74 includes its left and top edges and excludes its right and bottom ones,
  // so x = 74 or y = 74 misses.
  EXPECT_TRUE(mTime->HitTest(10, 10));
  EXPECT_FALSE(mTime->HitTest(74, 20));
  EXPECT_FALSE(mTime->HitTest(20, 74));
  TestControl nowhere{IRECT()};
  EXPECT_FALSE(nowhere.HitTest(0, 0)) << "the all-zero rectangle contains nothing";

  auto strip = MakeIndexedStrip(2, 20, 20);
  IFrameBitmap bitmap = FrameBitmapOf(strip.get(), 2, false);
  BlockFont font;
  IText style = BlockStyle(&font);
  // The 2-frame strip gives a 20×20 image at 30,40. Text below stretches the click area to y = 80,
  // while Area stays the image.
  IKnobMultiControlText knob(mPlug.get(), 30, 40, kTime, &bitmap, &style, true, TextBelow, 0);
  EXPECT_EQ(IRECT(30, 40, 50, 80), *knob.ClickArea()) << "widened for its text";
  knob.MarkClean();
  // Moving to 5,6 gives the area 5,6..25,26 and sets the click area to that same rectangle,
  // dropping the text's widening.
  knob.MoveTo(5, 6);
  EXPECT_EQ(IRECT(5, 6, 25, 26), *knob.Area());
  EXPECT_EQ(*knob.Area(), *knob.ClickArea());
  EXPECT_FALSE(knob.NeedsRedraw()) << "moving marks nothing";
}

TEST_F(ControlBaseTest, CaptionsFollowPushesToThePlug)
{
  IText style;
  const IRECT a(0, 100, 50, 110), b(0, 120, 50, 130);
  ITextControl* value = Add(new ITextControl(mPlug.get(), &a, &style, "old"));
  ITextControl* name = Add(new ITextControl(mPlug.get(), &b, &style, ""));
  mTime->SetValueCaption(value);
  mTime->SetNameCaption(name);
  for (IControl* c : {static_cast<IControl*>(value), static_cast<IControl*>(name)})
  {
    c->MarkClean();
    c->MarkClean();
  }

  // Only user values refresh captions. The value caption then shows 0.5 × 1000 = 500.0 with one
  // decimal, and the name caption shows the parameter name.
  mTime->TakeValueFromPlug(0.7);
  EXPECT_STREQ("old", value->Text()) << "a push from the plug-in refreshes no caption";
  EXPECT_FALSE(value->NeedsRedraw());

  mTime->TakeValueFromUser(0.5);
  EXPECT_STREQ("500.0", value->Text());
  EXPECT_STREQ("Time", name->Text());
  EXPECT_TRUE(value->NeedsRedraw());
  EXPECT_TRUE(name->NeedsRedraw());

  value->MarkClean();
  name->MarkClean();
  // A push that produces the same texts leaves both captions clean.
  mTime->MarkDirty(true);
  EXPECT_FALSE(value->NeedsRedraw()) << "the same text marks nothing";
  EXPECT_FALSE(name->NeedsRedraw());
}

TEST_F(ControlBaseTest, AuxiliaryBindingsPushInOrder)
{
  // Bindings are indexed in the order bound: 0 is kSteps, 1 is kLink, 2 is kCut.
  mTime->BindAuxParam(kSteps);
  mTime->BindAuxParam(kLink);
  mTime->BindAuxParam(kCut);  // never pushed to: nothing to send
  mTime->TakeAuxValueFromPlug(0, 0.75);
  mTime->TakeAuxValueFromPlug(1, 1.0);
  // A NaN for binding 0 is ignored and 0.75 is kept. Index 3 lies past the three bindings and is
  // ignored too.
  mTime->TakeAuxValueFromPlug(0, std::nan(""));
  mTime->TakeAuxValueFromPlug(3, 0.5);  // no such binding
  EXPECT_DOUBLE_EQ(0.75, mTime->AuxParamAt(0)->mValue);
  EXPECT_DOUBLE_EQ(0.25, mTime->Value()) << "the control's own value stays";

  // Only pushed bindings are sent, in binding order, each as its own edit. kSteps (index 3) at
  // 0.75 of -10..10 gives -10 + 0.75 × 20 = 5, and kLink (index 2) at 1.0 gives 1.
  mTime->PushAuxParamsToPlug();
  EXPECT_EQ((Events{"begin 3", "inform 3", "end 3", "begin 2", "inform 2", "end 2"}), mPlug->Calls());
  EXPECT_DOUBLE_EQ(5.0, mPlug->Plain(kSteps));
  EXPECT_DOUBLE_EQ(1.0, mPlug->Plain(kLink));
  EXPECT_DOUBLE_EQ(-12.0, mPlug->Plain(kCut));
}

// ---- Frames -------------------------------------------------------------

TEST(FrameForValue, Table)
{
  // Frames count from 1. With 128 frames, 0.5 × 127 = 63.5 rounds up to 64, plus 1 gives frame 65.
  // With 26 frames, 0.02 × 25 = 0.5 also rounds up, giving frame 2. Out-of-range finite values
  // clamp, NaN and ±infinity give frame 1, and counts below 2 give frame 1.
  const double nan = std::nan("");
  const struct
  {
    int32_t frames;
    double value;
    int32_t frame;
  } cases[] = {
    {128, 0.0, 1},       {128, 0.49 / 127, 1}, {128, 0.51 / 127, 2}, {128, 0.5, 65}, {128, 1.0, 128},
    {128, -0.2, 1},      {128, 1.5, 128},      {128, 1e300, 128},    {128, nan, 1},  {128, HUGE_VAL, 1},
    {128, -HUGE_VAL, 1}, {26, 0.0199, 1},      {26, 0.02, 2},        {26, 0.98, 26}, {26, 1.0, 26},
    {2, 0.0, 1},         {2, 0.49, 1},         {2, 0.5, 2},          {2, 1.0, 2},    {1, 1.0, 1},
    {0, 0.7, 1},         {-3, 1.0, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.frame, FrameForValue(c.frames, c.value)) << c.frames << " " << c.value;
}

TEST(FrameForValue, EachControlDrawsTheChosenFrame)
{
  // Every strip frame is 8×8 and filled with IndexColor of its number, so the back-buffer pixel at
  // 3,3 shows which frame a control drew.
  ProbeEditor editor(nullptr, 8, 8, 0, "");
  editor.CreateDrawBitmaps();
  editor.mRegion = IRECT(0, 0, 8, 8);
  auto knobStrip = MakeIndexedStrip(128, 8, 8);
  auto meterStrip = MakeIndexedStrip(26, 8, 8);
  auto switchStrip = MakeIndexedStrip(2, 8, 8);
  const IFrameBitmap knobBitmap = FrameBitmapOf(knobStrip.get(), 128, false);
  const IFrameBitmap meterBitmap = FrameBitmapOf(meterStrip.get(), 26, false);
  const IFrameBitmap switchBitmap = FrameBitmapOf(switchStrip.get(), 2, false);
  IKnobMultiControl knob(nullptr, 0, 0, -1, &knobBitmap, DirectionVertical, 4.0);
  IBitmapControl meter(nullptr, 0, 0, -1, &meterBitmap, BlendOverwrite);
  ISwitchControl toggle(nullptr, 0, 0, -1, &switchBitmap, BlendOverwrite);
  const struct
  {
    IControl* control;
    double value;
    int frame;
  } cases[] = {{&knob, 0.5, 65}, {&knob, 1.0, 128}, {&meter, 0.02, 2}, {&meter, 1.0, 26}, {&toggle, 1.0, 2}};
  for (const auto& c : cases)
  {
    c.control->TakeValueFromPlug(c.value);
    c.control->TakeValueFromPlug(c.value);
    c.control->Render(&editor);
    EXPECT_EQ(IndexColor(c.frame), RasterGetPixel(editor.BackBuffer(), 3, 3)) << c.value;
  }

  // A frame count of 0 is taken as 1, so the whole strip of 26 × 8 = 208 rows is the area, and
  // frame 1 is drawn even for value 1.0.
  IFrameBitmap noFrames = FrameBitmapOf(meterStrip.get(), 0, false);
  IBitmapControl whole(nullptr, 0, 0, -1, &noFrames, BlendOverwrite);
  EXPECT_EQ(IRECT(0, 0, 8, 208), *whole.Area()) << "a frame count of 0 counts as 1";
  whole.TakeValueFromPlug(1.0);
  whole.Render(&editor);
  EXPECT_EQ(IndexColor(1), RasterGetPixel(editor.BackBuffer(), 3, 3));
}

// ---- Switches -----------------------------------------------------------

TEST_F(ControlBaseTest, SwitchesStepThroughTheirFrames)
{
  // Each click from 0 moves one frame, a value step of 1/(frames − 1), and wraps from 1 back to 0.
  // One or zero frames behave like two.
  const struct
  {
    int frames;
    std::vector<double> values;  // after each click from 0
  } cases[] = {{2, {1.0, 0.0, 1.0}}, {3, {0.5, 1.0, 0.0, 0.5}}, {1, {1.0, 0.0}}, {0, {1.0, 0.0}}};
  auto strip = MakeIndexedStrip(3, 4, 4);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.frames);
    const IFrameBitmap bitmap = FrameBitmapOf(strip.get(), c.frames, false);
    ISwitchControl toggle(mPlug.get(), 0, 0, kLink, &bitmap);
    IMouseKeys keys = kLeft;
    for (double want : c.values)
    {
      toggle.MousePressed(1, 1, &keys);
      EXPECT_DOUBLE_EQ(want, toggle.Value());
    }
  }

  const IFrameBitmap two = FrameBitmapOf(strip.get(), 2, false);
  ISwitchControl toggle(mPlug.get(), 0, 0, kLink, &two);
  IMouseKeys right = kRight;
  mPlug->mCalls.clear();
  // A right click on a switch opens no text entry or menu and sends its unchanged value 0 as one
  // edit of kLink (index 2).
  toggle.MousePressed(1, 1, &right);
  EXPECT_DOUBLE_EQ(0.0, toggle.Value());
  EXPECT_EQ(0, mEditor->TextEntriesOpened() + static_cast<int>(mEditor->ShownMenus().size()))
    << "a switch asks for no value";
  EXPECT_EQ((Events{"begin 2", "inform 2", "end 2"}), mPlug->Calls()) << "the unchanged value is sent again";
  // The right double click leaves the value at 0, and the left one steps it to 1 as a single click
  // would.
  toggle.MouseDoubleClicked(1, 1, &right);
  IMouseKeys left = kLeft;
  toggle.MouseDoubleClicked(1, 1, &left);
  EXPECT_DOUBLE_EQ(1.0, toggle.Value()) << "a double click is one more click";
}

// ---- Knobs --------------------------------------------------------------

class KnobTest : public ControlBaseTest
{
protected:
  void SetUp() override
  {
    // The base SetUp runs first so that the plug and attached editor exist; the strip then has 128
    // frames of 64×64.
    ControlBaseTest::SetUp();
    mStrip = MakeIndexedStrip(128, 64, 64);
    mBitmap = FrameBitmapOf(mStrip.get(), 128, false);
  }

  std::unique_ptr<RasterMemBitmap> mStrip;
  IFrameBitmap mBitmap;
};

// With gearing 4 and a 64-pixel frame, a 64-pixel drag changes the value by 64 / (64 × 4) = 0.25,
// and shift or control make that 0.025. Up and right increase the value. Vertical knobs ignore dx,
// horizontal knobs ignore dy, and results clamp to 0..1.
TEST_F(KnobTest, DragsFollowGearingAndModifiers)
{
  const struct
  {
    ControlDirection direction;
    int dx, dy;
    IMouseKeys keys;
    double change;
  } cases[] = {
    {DirectionVertical, 0, -64, kLeft, 0.25},         {DirectionVertical, 0, -64, kLeftShift, 0.025},
    {DirectionVertical, 0, -64, kLeftControl, 0.025}, {DirectionVertical, 0, 64, kLeft, -0.25},
    {DirectionVertical, 40, -64, kLeft, 0.25},        {DirectionHorizontal, 64, 0, kLeft, 0.25},
    {DirectionHorizontal, -32, 50, kLeft, -0.125},    {DirectionVertical, 0, 1000, kLeft, -0.5},
    {DirectionVertical, 0, -1000, kLeft, 0.5},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.direction << " " << c.dx << "," << c.dy);
    IKnobMultiControl knob(mPlug.get(), 0, 0, kTime, &mBitmap, c.direction, 4.0);
    knob.TakeValueFromPlug(0.5);
    IMouseKeys keys = c.keys;
    knob.MouseDragged(0, 0, c.dx, c.dy, &keys);
    EXPECT_NEAR(0.5 + c.change, knob.Value(), 1e-12);
  }

  IKnobMultiControl limited(mPlug.get(), 0, 0, kTime, &mBitmap, DirectionVertical, 4.0);
  limited.SetValueLimits(0.2, 0.8);
  limited.TakeValueFromPlug(0.5);
  IMouseKeys keys = kLeft;
  // 500 pixels down would drop 500 / 256 ≈ 1.95, so the value stops at the low limit.
  limited.MouseDragged(0, 0, 0, 500, &keys);
  EXPECT_DOUBLE_EQ(0.2, limited.Value()) << "the clamp stops it at the lower limit";
}

TEST_F(KnobTest, AKnobWithoutSizeIgnoresDrags)
{
  // 100 rows over 128 frames leaves each frame zero pixels high, and width 0 likewise gives the
  // horizontal knob no size.
  IFrameBitmap flat = mBitmap;
  flat.mHeight = 100;  // shorter than its 128 frames: no height
  flat.mWidth = 0;
  for (ControlDirection direction : {DirectionVertical, DirectionHorizontal})
  {
    IKnobMultiControl knob(mPlug.get(), 0, 0, kTime, &flat, direction, 4.0);
    knob.TakeValueFromPlug(0.5);
    IMouseKeys keys = kLeft;
    for (int d : {0, 10}) knob.MouseDragged(0, 0, d, d, &keys);
    EXPECT_DOUBLE_EQ(0.5, knob.Value());
  }
  // No drag produced a change, so no host call was made.
  EXPECT_TRUE(mPlug->Calls().empty());
}

TEST_F(KnobTest, WheelSteps)
{
  // Each wheel notch moves 0.01, or 0.001 with control or shift. 200 notches clamp at 1 and -200
  // notches clamp at 0.
  const struct
  {
    int delta;
    IMouseKeys keys;
    double value;
  } cases[] = {{3, kNoKeys, 0.53},  {3, kLeftControl, 0.503}, {3, kLeftShift, 0.503},
               {-2, kNoKeys, 0.48}, {200, kNoKeys, 1.0},      {-200, kNoKeys, 0.0}};
  for (const auto& c : cases)
  {
    IKnobMultiControl knob(mPlug.get(), 0, 0, kTime, &mBitmap, DirectionVertical, 4.0);
    knob.TakeValueFromPlug(0.5);
    IMouseKeys keys = c.keys;
    knob.WheelTurned(0, 0, &keys, c.delta);
    EXPECT_NEAR(c.value, knob.Value(), 1e-12) << c.delta;
  }
}

// The click area is the union of the 64×64 image at 21,133 and the text rectangle. The unknown
// position 7 gives an empty text rectangle and leaves the click area as the image.
TEST_F(KnobTest, ValueTextPlacement)
{
  BlockFont font;
  IText style = BlockStyle(&font, 12);
  const IRECT image(21, 133, 85, 197);
  const struct
  {
    int32_t position;
    int32_t offset;
    IRECT text, click;
  } cases[] = {
    {TextBelow, 0, {21, 201, 85, 217}, {21, 133, 85, 217}},
    {TextBelow, 5, {21, 206, 85, 222}, {21, 133, 85, 222}},
    {TextAbove, 5, {21, 113, 85, 133}, {21, 113, 85, 197}},
    {TextCentred, 0, {21, 159, 85, 175}, image},
    {TextLeft, 0, {-43, 159, 21, 175}, {-43, 133, 85, 197}},
    {TextRight, 0, {87, 159, 95, 175}, {21, 133, 95, 197}},
    {7, 0, {}, image},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << "position " << c.position << ", offset " << c.offset);
    IKnobMultiControlText knob(mPlug.get(), 21, 133, kTime, &mBitmap, &style, true,
                               static_cast<TextPosition>(c.position), c.offset);
    EXPECT_EQ(c.text, *knob.TextRect()) << Show(*knob.TextRect());
    EXPECT_EQ(c.click, *knob.ClickArea()) << Show(*knob.ClickArea());
    EXPECT_EQ(image, *knob.Area()) << "the knob draws and drags over its image only";
  }
}

// The text rectangle follows the drawn text: a click on the text asks for a
// value, a click beside it sends the unchanged value.
TEST_F(KnobTest, TheValueTextIsDrawnAndClicked)
{
  BlockFont font;
  IText style = BlockStyle(&font, 12);
  // knob is bound to the real kTime, and bare to the list kMode 100 pixels to its right.
  auto* knob = Add(new IKnobMultiControlText(mPlug.get(), 21, 133, kTime, &mBitmap, &style, true, TextBelow, 0));
  auto* bare = Add(new IKnobMultiControlText(mPlug.get(), 121, 133, kMode, &mBitmap, &style, true, TextBelow, 0));
  // Values are pushed and every control is drawn once, so the display texts and text rectangles
  // exist before any click.
  mPlug->RefreshParamControls();
  mEditor->MarkAllControlsDirty();
  mEditor->RunFrame();
  EXPECT_STREQ("250.0 ms", knob->DisplayText());
  // Eight 5-pixel characters are 40 wide. Centred under the 64-wide image at 21, they start at 21
  // + 12 = 33, and the 8-high row starts 4 below the image bottom at 197.
  EXPECT_EQ(IRECT(33, 201, 73, 209), *knob->TextRect()) << "eight characters centred under the knob";
  EXPECT_EQ(RASTER_RGBA(255, 255, 255, 255), RasterGetPixel(mEditor->Screen(), 34, 202));
  EXPECT_STREQ("B ", bare->DisplayText()) << "a display text has no unit, but the blank stays";

  // A click inside the text rectangle opens a text entry over it, with a begin and an end but no
  // inform.
  Click(35, 205);
  ASSERT_TRUE(mEditor->TextEntryOpen());
  EXPECT_EQ(IRECT(33, 201, 73, 209), mEditor->OpenTextEntry().mRect);
  EXPECT_EQ((Events{"begin 0", "end 0"}), mPlug->Calls()) << "the value is asked for, not changed";
  mEditor->CancelTextEntry();

  mPlug->mCalls.clear();
  // 25,205 is beside the text but inside the click area, and 50,150 is on the image. Each click
  // sends the unchanged 250 ms as one edit.
  Click(25, 205);
  Click(50, 150);
  EXPECT_EQ((Events{"begin 0", "inform 0", "end 0", "begin 0", "inform 0", "end 0"}), mPlug->Calls());
  EXPECT_FALSE(mEditor->TextEntryOpen());
  EXPECT_DOUBLE_EQ(250.0, mPlug->Plain(kTime));

  // The text "B " is 10 pixels wide and starts at 121 + (64 − 10) / 2 = 148; the menu opens over
  // that rectangle.
  Click(150, 205);
  ASSERT_EQ(1u, mEditor->ShownMenus().size()) << "a list parameter is chosen from a menu";
  EXPECT_EQ(IRECT(148, 201, 158, 209), mEditor->ShownMenus()[0].mAt);
}

// ---- Text outside a control's area ------------------------------------

class TextRedrawTest : public ControlsFixture
{
protected:
  static constexpr RasterPixel kInk = RASTER_RGBA(255, 255, 255, 255);
  static constexpr RasterPixel kPaper = RASTER_RGBA(0, 0, 0, 255);  // the background's shade at 0

  // A 200×120 editor holds a 16-pixel knob at 100,50, a neighbour lying under its text row, and a
  // 10-pixel label with eight characters. The time is set to 1.0 before Attach so that the first
  // drawing shows "1000.0 ms".
  void SetUp() override
  {
    MakePlug(ApiAAX, 200, 120);
    mStrip = MakeIndexedStrip(128, 16, 16);
    const IFrameBitmap bitmap = FrameBitmapOf(mStrip.get(), 128, false);
    mStyle = BlockStyle(&mFont);
    Add(new TestControl(IRECT(0, 0, 200, 120)));
    mNeighbour = Add(new TestControl(IRECT(80, 70, 140, 80)));
    // A knob 16 pixels wide whose value text is up to 45 pixels wide.
    mKnob = Add(new IKnobMultiControlText(mPlug.get(), 100, 50, kTime, &bitmap, &mStyle, true, TextBelow, 0));
    const IRECT labelArea(100, 100, 110, 110);
    mLabel = Add(new ITextControl(mPlug.get(), &labelArea, &mStyle, "abcdefgh"));
    SetTime(1.0);
    Attach();
  }

  // As an automation change from the host.
  void SetTime(double normalized)
  {
    // Both the parameter and the controls are updated, so the next frame redraws what changed.
    mPlug->Param(kTime)->SetFromNormalized(normalized);
    mEditor->PushParamToControls(kTime, normalized, true);
  }

  void Settle()
  {
    // Runs at most four frames, stopping early once none is left to draw, and then requires that
    // nothing more is drawn.
    for (int i = 0; i < 4 && mEditor->RunFrame(); ++i)
    {}
    EXPECT_FALSE(mEditor->RunFrame());
  }

  RasterPixel Screen(int x, int y) { return RasterGetPixel(mEditor->Screen(), x, y); }

  BlockFont mFont;
  IText mStyle;
  std::unique_ptr<RasterMemBitmap> mStrip;
  TestControl* mNeighbour = nullptr;
  IKnobMultiControlText* mKnob = nullptr;
  ITextControl* mLabel = nullptr;
};

TEST_F(TextRedrawTest, AKnobRepaintsTheTextItDrewBesideIt)
{
  EXPECT_STREQ("1000.0 ms", mKnob->DisplayText());
  // Nine characters are 45 wide. (16 − 45) / 2 truncates to −14, so the text runs from 86 to 131,
  // 4 pixels below the image bottom at 66.
  EXPECT_EQ(IRECT(86, 70, 131, 78), *mKnob->TextRect());
  EXPECT_EQ(kInk, Screen(87, 71));
  EXPECT_EQ(IRECT(100, 50, 116, 66), *mKnob->Area());

  SetTime(0.005);  // "5.0 ms", 30 pixels
  IRECT dirty;
  // The dirty rectangle must cover the old, wider text and not just the knob's area, or the old
  // characters would stay on screen.
  ASSERT_TRUE(mEditor->CollectDirtyRect(&dirty));
  EXPECT_TRUE(dirty.mLeft <= 86 && dirty.mRight >= 131 && dirty.mBottom >= 78) << Show(dirty);
  Settle();
  // Six characters are 30 wide: 100 + (16 − 30) / 2 = 93, to 123.
  EXPECT_EQ(IRECT(93, 70, 123, 78), *mKnob->TextRect());
  EXPECT_EQ(kPaper, Screen(87, 71)) << "the old text is gone";
  EXPECT_EQ(kInk, Screen(94, 71));

  SetTime(1.0);
  Settle();
  EXPECT_EQ(kInk, Screen(87, 71)) << "the wider text is drawn whole";
  EXPECT_EQ(kInk, Screen(127, 71));
}

TEST_F(TextRedrawTest, AControlDrawnOverTheTextRedrawsIt)
{
  // The neighbour at 80,70..140,80 overlaps the knob's text row. After it redraws, the text is
  // drawn again on top, and the neighbour's own pixels show at 84, left of the text.
  mNeighbour->TakeValueFromPlug(0.5);
  mNeighbour->TakeValueFromPlug(1.0);
  Settle();
  EXPECT_EQ(kInk, Screen(87, 71)) << "the knob's text stays on top of the neighbour";
  EXPECT_EQ(Opaque(255, 0, 0), Screen(84, 71));
}

TEST_F(TextRedrawTest, ALabelRepaintsTheTextItDrewOutsideItsArea)
{
  EXPECT_EQ(kInk, Screen(86, 101)) << "eight characters centred on ten pixels start 15 pixels left";
  // Shrinking to two characters must clear the characters drawn earlier outside the label's
  // 10-pixel area.
  mLabel->TakeTextFromPlug("ab");
  Settle();
  EXPECT_EQ(kPaper, Screen(86, 101));
  EXPECT_EQ(kInk, Screen(101, 101));
  mLabel->TakeTextFromPlug("");
  Settle();
  EXPECT_EQ(kPaper, Screen(101, 101)) << "an empty text draws nothing";
}

// ---- Text and caption controls -----------------------------------------

TEST_F(ControlBaseTest, TextControlsTakeOnlyChangedTexts)
{
  IText style;
  const IRECT area(0, 0, 10, 10);
  ITextControl text(mPlug.get(), &area, &style, "v2.10.5");
  // A text control bound to no parameter reports -1.
  EXPECT_EQ(-1, text.BoundParam());
  text.MarkClean();
  // The same text marks nothing. A null text is taken as the empty text, which differs from the
  // old one and so marks the control.
  text.TakeTextFromPlug("v2.10.5");
  EXPECT_FALSE(text.NeedsRedraw());
  text.TakeTextFromPlug(nullptr);
  EXPECT_TRUE(text.NeedsRedraw());
  EXPECT_STREQ("", text.Text());
  EXPECT_TRUE(text.Render(mEditor)) << "an empty text draws nothing and succeeds";
}

TEST_F(ControlBaseTest, CaptionsShowTheDisplayTextAndOpenTheMenu)
{
  BlockFont font;
  IText style = BlockStyle(&font);
  const IRECT area(195, 67, 219, 78), timeArea(100, 200, 160, 210);
  ICaptionControl* mode = Add(new ICaptionControl(mPlug.get(), &area, kMode, &style, false));
  ICaptionControl* time = Add(new ICaptionControl(mPlug.get(), &timeArea, kTime, &style, true));
  mode->Render(mEditor);
  time->Render(mEditor);
  EXPECT_STREQ("B", mode->Text());
  EXPECT_STREQ("250.0 ms", time->Text());

  // A click, a double click and a right click each open the mode menu over the caption's area,
  // giving three menus.
  Click(200, 70);
  DoubleClick(200, 70);
  Click(200, 70, kRight);
  Click(200, 70, IMouseKeys(false, false, true, false, false));  // no button: nothing
  ASSERT_EQ(3u, mEditor->ShownMenus().size());
  for (const auto& menu : mEditor->ShownMenus())
  {
    EXPECT_EQ(area, menu.mAt);
    ASSERT_EQ(3u, menu.mItems.size());
    // Each menu lists the three mode texts, with the current value 1, "B", checked.
    EXPECT_EQ("B", menu.mItems[1].mText);
    EXPECT_EQ(MenuItemChecked, menu.mItems[1].mFlags);
  }
}

}  // namespace
