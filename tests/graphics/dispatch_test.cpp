/*
 * Drives mouse, key, hover and host-automation dispatch through an editor built by
 * ControlsFixture. It then checks the event log each EventControl keeps and the begin, inform, end
 * and menu calls the plug records. DispatchTest stacks three controls so that a higher index lies
 * on top. EditFramingTest uses real knobs, a switch and a caption to check that every host edit a
 * gesture opens is also closed. ScriptedViewContainer acts as an AAX host that is offered presses
 * on bound controls before the editor handles them.
 */
#include "platform/aaxsdk/AAX_Interfaces.h"
#include "tests/graphics/controls_test_util.h"

using namespace graphics_test;

namespace {

using Events = std::vector<std::string>;

// A background, a control bound to the integer parameter and a smaller one
// on top of it bound to nothing.
class DispatchTest : public ControlsFixture
{
protected:
  // Build may run again inside a test for another host interface. MakePlug makes a fresh plug, and
  // the controls are added in order: background at index 0, bound control at 1, top control at 2.
  // Every hit-test and capture expectation below relies on these indices.
  void Build(int32_t api)
  {
    MakePlug(api);
    mBackground = Add(new EventControl(mPlug.get(), IRECT(0, 0, 300, 300), -1));
    // Only this control is bound, which is why its edits appear in the plug's calls as parameter
    // 3.
    mBound = Add(new EventControl(mPlug.get(), IRECT(10, 10, 110, 110), kSteps));
    mTop = Add(new EventControl(mPlug.get(), IRECT(50, 50, 70, 70), -1));
    Attach();
  }

  // VST 3 is the default host interface; tests that need AAX behaviour call Build(ApiAAX) again.
  void SetUp() override { Build(ApiVST3); }

  void TakeAll()
  {
    for (EventControl* c : {mBackground, mBound, mTop}) c->Take();
  }

  EventControl* mBackground = nullptr;
  EventControl* mBound = nullptr;
  EventControl* mTop = nullptr;
};

TEST_F(DispatchTest, HitTestTakesTheTopmostVisibleUngrayedControl)
{
  // Control 2 (50..70) lies over control 1 (10..110), which lies over the background, so a point
  // inside several goes to the highest index.
  EXPECT_EQ(2, mEditor->ControlIndexAt(60, 60, false));
  EXPECT_EQ(1, mEditor->ControlIndexAt(20, 20, false));
  EXPECT_EQ(0, mEditor->ControlIndexAt(200, 200, false));
  EXPECT_EQ(-1, mEditor->ControlIndexAt(300, 10, false)) << "right edges are outside";

  mTop->SetHidden(true);
  EXPECT_EQ(1, mEditor->ControlIndexAt(60, 60, false));
  mTop->SetHidden(false);
  // A grayed control is skipped both for clicks (false) and for hover (true) until it opts in to
  // hover while grayed; clicks still pass it by.
  mTop->SetGrayed(true);
  EXPECT_EQ(1, mEditor->ControlIndexAt(60, 60, false));
  EXPECT_EQ(1, mEditor->ControlIndexAt(60, 60, true));
  mTop->SetHoverWhenGrayed(true);
  EXPECT_EQ(1, mEditor->ControlIndexAt(60, 60, false));
  EXPECT_EQ(2, mEditor->ControlIndexAt(60, 60, true)) << "a grayed control may still take hover";

  // With the bound control grayed, the press at 20,20 falls through to the background, which is
  // bound to nothing, so no host edit opens.
  mBound->SetGrayed(true);
  Press(20, 20);
  EXPECT_EQ(Events{"press 20,20"}, mBackground->Take()) << "the press reaches the control beneath";
  Release(20, 20);
  EXPECT_TRUE(mPlug->Calls().empty()) << "the background begins no edit";
}

TEST_F(DispatchTest, ThePressedControlKeepsTheMouseUntilRelease)
{
  // The press captures the bound control. Every later drag, the wheel even over the top control,
  // and the release far outside all reach it. Drags arrive as deltas from the last point: 13-10=3,
  // 8-10=-2, then 200-13=187, 250-8=242.
  Press(10, 10);
  EXPECT_EQ(1, mEditor->mCapturedControl);
  Drag(13, 8);
  Drag(13, 8);  // the same point again: nothing
  Drag(200, 250);
  Wheel(60, 60, 2);
  Release(250, 250);
  EXPECT_EQ(
    (Events{"press 10,10", "drag 13,8 by 3,-2", "drag 200,250 by 187,242", "wheel 60,60 by 2", "release 250,250"}),
    mBound->Take());
  EXPECT_TRUE(mTop->Take().empty());
  EXPECT_TRUE(mBackground->Take().empty());
  // The release frees the capture, and the press and release framed one edit of parameter 3.
  EXPECT_EQ(-1, mEditor->mCapturedControl);
  EXPECT_EQ((Events{"begin 3", "end 3"}), mPlug->Calls());

  // Once released, a drag reaches no one and the wheel goes to whatever lies under the pointer.
  Drag(20, 20);
  EXPECT_TRUE(mBound->Take().empty()) << "no drag without a press";
  Press(295, 5, kNoKeys);
  Release(290, 290);
  Wheel(20, 20, -1);
  EXPECT_EQ((Events{"press 295,5", "release 290,290"}), mBackground->Take());
  EXPECT_EQ(Events{"wheel 20,20 by -1"}, mBound->Take());
}

TEST_F(DispatchTest, DoubleClicks)
{
  // By default DoubleClick returns false and leaves no control captured.
  EXPECT_FALSE(DoubleClick(20, 20));
  EXPECT_EQ(Events{"double 20,20"}, mBound->Take());
  EXPECT_EQ(-1, mEditor->mCapturedControl);
  EXPECT_FALSE(DoubleClick(305, 5)) << "over nothing";

  // Delivered as a press: the control holds the mouse and its edit begins.
  mBound->SetDoubleClickAsPress(true);
  EXPECT_TRUE(DoubleClick(20, 20));
  EXPECT_EQ(1, mEditor->mCapturedControl);
  EXPECT_EQ(Events{"press 20,20"}, mBound->Take());
  // This release closes the edit opened by the press-like double click, which is the second
  // begin/end pair below.
  Release(30, 30);
  // The first double click reset the value: an edit of its own.
  EXPECT_EQ((Events{"begin 3", "inform 3", "end 3", "begin 3", "end 3"}), mPlug->Calls());
}

TEST_F(DispatchTest, KeysGoToTheControlUnderThePointerOrTheFallback)
{
  // The key goes to the topmost control under the point, and KeyPressed returns true when that
  // control takes it.
  EXPECT_TRUE(mEditor->KeyPressed(60, 60, EditorKeyA));
  EXPECT_EQ(Events{"key 60,60 15"}, mTop->Take());
  mTop->mTakesKeys = false;
  EXPECT_FALSE(mEditor->KeyPressed(60, 60, EditorKeyB)) << "the backend hands it to the host";

  // A point over only the background, or over nothing, stays unhandled until a fallback is set.
  EXPECT_FALSE(mEditor->KeyPressed(200, 200, EditorKeySpace));
  EXPECT_FALSE(mEditor->KeyPressed(400, 400, EditorKeySpace));
  EXPECT_TRUE(mBackground->Take().empty()) << "the background itself gets no keys";
  // The fallback has an empty area and is never added as a control, yet it receives keys wherever
  // the pointer is.
  EventControl* fallback = new EventControl(mPlug.get(), IRECT(), -1);
  mEditor->SetKeyFallbackControl(fallback);
  EXPECT_TRUE(mEditor->KeyPressed(400, 400, EditorKeyUp));
  EXPECT_EQ(Events{"key 400,400 1"}, fallback->Take());
}

TEST_F(DispatchTest, HoverOnlyWhenEnabled)
{
  // Hover tracking is off by default: MouseHovered returns false and no control hears of it.
  EXPECT_FALSE(mEditor->MouseHovered(60, 60, nullptr));
  EXPECT_EQ(-1, mEditor->mHoverControl);
  EXPECT_TRUE(mTop->Take().empty());

  mEditor->mHoverEnabled = true;
  // With tracking on, moving from control 2 to control 1 tells control 2 it was left. Moving over
  // nothing keeps control 1 as the hover control.
  EXPECT_TRUE(mEditor->MouseHovered(60, 60, nullptr));
  EXPECT_TRUE(mEditor->MouseHovered(20, 20, nullptr));
  EXPECT_TRUE(mEditor->MouseHovered(400, 400, nullptr)) << "over nothing: nothing changes";
  EXPECT_EQ(1, mEditor->mHoverControl);
  EXPECT_EQ((Events{"hover 60,60", "left"}), mTop->Take());
  // MouseLeft clears the hover control. The background also receives a left notice, though it was
  // never hovered.
  mEditor->MouseLeft();
  EXPECT_EQ(-1, mEditor->mHoverControl);
  EXPECT_EQ((Events{"hover 20,20", "left"}), mBound->Take());
  EXPECT_EQ(Events{"left"}, mBackground->Take());
}

TEST_F(DispatchTest, ParameterUnderThePointerForHostAutomation)
{
  const struct
  {
    int x, y;
    int32_t param;
  } cases[] = {{20, 20, kSteps}, {60, 60, -1}, {200, 200, -1}, {400, 400, -1}};
  // Only a point over a bound control yields its parameter; the top control, the background and
  // empty space all give -1. mAutomationParam holds the same answer after each call.
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.param, mEditor->ParamAtPointForHostAutomation(c.x, c.y)) << c.x;
    EXPECT_EQ(c.param, mEditor->mAutomationParam);
  }
  mEditor->ParamAtPointForHostAutomation(20, 20);
  // The last clicked parameter is handed out once; taking it again returns -1.
  EXPECT_EQ(kSteps, mEditor->TakeLastClickedParam());
  EXPECT_EQ(-1, mEditor->TakeLastClickedParam());

  // An editor with no plug and no controls answers -1.
  InputEditor empty(nullptr, 10, 10, 0, "");
  EXPECT_EQ(-1, empty.ParamAtPointForHostAutomation(1, 1));
}

// On VST 3 a right click on a bound control is the host's; elsewhere it
// reaches the control, inside an edit.
TEST_F(DispatchTest, RightClicksByHostInterface)
{
  // On VST 3 the right press on the bound control becomes a host context menu for parameter 3 at
  // the press point, and only the release reaches the control.
  Press(20, 30, kRight);
  Release(20, 30, kRight);
  EXPECT_EQ(Events{"menu 3 at 20,30"}, mPlug->Calls());
  EXPECT_EQ(Events{"release 20,30"}, mBound->Take()) << "no press reaches the control";
  Click(60, 60, kRight);
  EXPECT_EQ((Events{"press 60,60", "release 60,60"}), mTop->Take()) << "an unbound control gets its right click";

  // Rebuilt for AAX, the same right press captures the control and frames an ordinary edit.
  Build(ApiAAX);
  Press(20, 30, kRight);
  EXPECT_EQ(1, mEditor->mCapturedControl);
  Release(20, 30, kRight);
  EXPECT_EQ((Events{"press 20,30", "release 20,30"}), mBound->Take());
  EXPECT_EQ((Events{"begin 3", "end 3"}), mPlug->Calls());
}

// Host edits stay balanced, and a release ends only what its press began.
class EditFramingTest : public ControlsFixture
{
protected:
  void SetUp() override
  {
    // The controls are, in order, background 0, time knob 1, steps knob 2, link switch 3 and mode
    // caption 4. The calls name parameters as time 0, mode 1, link 2 and steps 3.
    MakePlug(ApiAAX);
    // The switch strip holds 2 vertical frames and the knob strip 128, each frame 64 pixels.
    mSwitchStrip = MakeStrip(2, 64, false);
    IFrameBitmap switchBitmap = FrameBitmapOf(mSwitchStrip.get(), 2, false);
    mKnobStrip = MakeStrip(128, 64, false);
    IFrameBitmap knobBitmap = FrameBitmapOf(mKnobStrip.get(), 128, false);
    IText style = BlockStyle(&mFont);
    Add(new EventControl(mPlug.get(), IRECT(0, 0, 300, 300), -1));
    Add(new IKnobMultiControlText(mPlug.get(), 0, 0, kTime, &knobBitmap, &style, true, TextBelow, 0));
    Add(new IKnobMultiControlText(mPlug.get(), 100, 0, kSteps, &knobBitmap, &style, true, TextBelow, 0));
    Add(new ISwitchControl(mPlug.get(), 200, 0, kLink, &switchBitmap));
    const IRECT captionArea(0, 200, 60, 220);
    Add(new ICaptionControl(mPlug.get(), &captionArea, kMode, &style, false));
    Attach();
  }

  BlockFont mFont;
  // Held by the fixture so that the strips outlive SetUp, whose frame bitmaps were made from them.
  std::unique_ptr<RasterMemBitmap> mKnobStrip, mSwitchStrip;
};

TEST_F(EditFramingTest, BeginAndEndPairUp)
{
  // Knob 0 (time) at 0..64, its text below from y 68; knob 1 (steps) at
  // 100..164; the link switch at 200..264; the mode caption at y 200..220.
  struct Case
  {
    const char* name;
    std::function<void()> act;
    Events calls;
  };
  // The cases run in order on one fixture, so values persist between them: the menu choice and the
  // typed 500 are checked after the loop.
  const Case cases[] = {
    {"click on a knob", [&] { Click(30, 30); }, {"begin 0", "inform 0", "end 0"}},
    {"drag released over another knob",
     [&] {
       // The release over the steps knob still ends the time knob's edit; the press and the drag
       // each inform parameter 0.
       Press(30, 30);
       Drag(30, 20);
       Release(130, 30);
     },
     {"begin 0", "inform 0", "inform 0", "end 0"}},
    {"release without a press", [&] { Release(130, 30); }, {}},
    {"double click on a knob",
     [&] {
       Click(30, 30);
       DoubleClick(30, 30);
       Release(30, 30);
     },
     {"begin 0", "inform 0", "end 0", "begin 0", "inform 0", "end 0"}},
    {"double click on a switch",
     [&] {
       Click(230, 30);
       DoubleClick(230, 30);
       Release(230, 30);
     },
     {"begin 2", "inform 2", "end 2", "begin 2", "inform 2", "end 2"}},
    {"right click on a list caption, a choice, released elsewhere",
     [&] {
       // A queued choice answers the next menu. Opening the menu frames one edit and applying
       // choice 2 frames a second, even though the release lands on a knob.
       mEditor->QueueMenuChoice({2});
       Press(10, 205, kRight);
       Release(130, 30, kRight);
     },
     {"begin 1", "end 1", "begin 1", "inform 1", "end 1"}},
    {"menu dismissed", [&] { Click(10, 205); }, {"begin 1", "end 1"}},
    {"typed value committed after the click",
     [&] {
       // The point lies in the text below knob 0. The click opens text entry in its own begin/end
       // pair, and the commit sends the value as a separate edit.
       Click(32, 72);
       mEditor->CommitTextEntry("500");
     },
     {"begin 0", "end 0", "begin 0", "inform 0", "end 0"}},
    {"wheel", [&] { Wheel(130, 30, 1); }, {"begin 3", "inform 3", "end 3"}},
    {"a press whose release was lost",
     [&] {
       // A second press while the first is held closes the time knob's edit before the steps
       // knob's edit opens.
       Press(30, 30);
       Press(130, 30);
       Release(130, 30);
     },
     {"begin 0", "inform 0", "end 0", "begin 3", "inform 3", "end 3"}},
    {"editor closed during a drag",
     [&] {
       // Closing the editor ends the open edit, so the later release has nothing to end.
       mEditor->OpenEditor(nullptr);
       Press(30, 30);
       mEditor->CloseEditor();
       Release(30, 30);
     },
     {"begin 0", "inform 0", "end 0"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    mPlug->mCalls.clear();
    c.act();
    EXPECT_EQ(c.calls, mPlug->Calls());
    EXPECT_TRUE(mPlug->Balanced());
    // After every case no press edit may remain pending.
    EXPECT_EQ(-1, mEditor->PressEditParam());
  }
  EXPECT_DOUBLE_EQ(500.0, mPlug->Plain(kTime));
  EXPECT_DOUBLE_EQ(2.0, mPlug->Plain(kMode));
}

}  // namespace

// An AAX host's view container: scripted modifier keys and answers, and the presses it was offered.
class ScriptedViewContainer : public AAX_IViewContainer
{
public:
  void* GetPtr() override { return nullptr; }
  AAX_Result SetViewSize(const AAX_Point&) override { return AAX_SUCCESS; }
  // Reports the host's own modifier bits, which the editor combines with the event's keys.
  AAX_Result GetModifiers(uint32_t* modifiers) override
  {
    *modifiers = mModifiers;
    return AAX_SUCCESS;
  }
  // Logs the parameter identifier and modifier bits offered. Returning AAX_SUCCESS means the host
  // took the press; the default 1 lets the editor handle it.
  AAX_Result HandleParameterMouseDown(const char* id, uint32_t modifiers) override
  {
    mOffered.push_back(std::string(id) + " " + std::to_string(modifiers));
    return mAnswer;
  }

  uint32_t mModifiers = 0;
  AAX_Result mAnswer = 1;
  Events mOffered;
};

TEST_F(DispatchTest, AnAaxHostIsOfferedPressesOnParameterControlsFirst)
{
  // Build(ApiAAX) makes a new editor, so the container is attached only after it.
  Build(ApiAAX);
  ScriptedViewContainer container;
  mEditor->mViewContainer = &container;

  container.mAnswer = AAX_SUCCESS;  // the host takes the press
  Press(20, 30, kLeftControl);
  Drag(40, 50);
  Release(40, 50);
  EXPECT_EQ(Events{"4 8"}, container.mOffered) << "the identifier of parameter 3, and Control";
  EXPECT_EQ(Events{"release 40,50"}, mBound->Take()) << "no press and no drag reach the control";
  EXPECT_TRUE(mPlug->Calls().empty()) << "no edit begins or ends";

  container.mAnswer = 1;
  container.mOffered.clear();
  // When the host declines, the same press reaches the control and frames a normal edit.
  Press(20, 30);
  Release(20, 30);
  EXPECT_EQ(Events{"4 0"}, container.mOffered);
  EXPECT_EQ((Events{"press 20,30", "release 20,30"}), mBound->Take());
  EXPECT_EQ((Events{"begin 3", "end 3"}), mPlug->Calls());

  Click(60, 60);
  EXPECT_EQ(Events{"4 0"}, container.mOffered) << "a control bound to nothing is not offered";

  // The event's keys as the host's modifier bits, with the host's own keys added.
  const struct
  {
    IMouseKeys keys;
    uint32_t hostModifiers;
    const char* offered;
  } cases[] = {
    {IMouseKeys(true, false, false, false, true), 0, "4 4"},
    {IMouseKeys(true, false, true, false, false), 0, "4 1"},
    {IMouseKeys(false, true, false, false, false), 0, "4 16"},
    {IMouseKeys(true, false, true, true, true), 0, "4 13"},
    {IMouseKeys(true, false, false, false, false), 0x20, "4 32"},
    {IMouseKeys(true, false, false, true, false), 1, "4 9"},
  };
  // The host's bits from GetModifiers join those from the event's keys: 0x20 with no offered keys
  // shows as 32, and host bit 1 with the event's keys shows as 9.
  for (const auto& c : cases)
  {
    container.mOffered.clear();
    container.mModifiers = c.hostModifiers;
    container.mAnswer = AAX_SUCCESS;
    Press(20, 30, c.keys);
    Release(20, 30, c.keys);
    EXPECT_EQ(Events{c.offered}, container.mOffered);
  }
}
