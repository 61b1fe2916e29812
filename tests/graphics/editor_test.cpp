/*
 * Tests the editor's life cycle and its parameter plumbing without a window. It covers the
 * frame-rate default, control ownership and deletion order, background placement, resizing,
 * attaching, headless native services, and pushing plug values to bound and auxiliary controls. It
 * also covers graying, hiding, limits, tooltips and IControl's value and redraw bookkeeping.
 * ProbeEditor exposes internals such as capture and bitmaps, and TwoParamPlug supplies a dB gain
 * and a three-entry list whose host calls the tests inspect.
 */
#include "tests/graphics/graphics_test_util.h"

#include "core/PlugBase.h"
#include "graphics/IControls.h"
#include "tests/support/TestHostPlug.h"

using namespace graphics_test;

namespace {

// A plug-in with a gain in dB (0) and a three-entry list (1).
class TwoParamPlug : public TestHostPlug
{
public:
  TwoParamPlug() : TestHostPlug(2)
  {
    // The gain spans -60 to 12 dB, 72 dB in all, so -24 dB normalizes to 36/72 = 0.5.
    Param(0)->DefineDouble("Gain", 0.0, -60.0, 12.0, 0.1, "dB", "", 1.0);
    Param(1)->DefineEnum("Mode", 0, 3, "", "");
  }
};

class CountedControl : public TestControl
{
public:
  // Appends its id to the shared vector on destruction, so tests can read the deletion order.
  CountedControl(const IRECT& area, int32_t paramIdx, std::vector<int>* deleted, int id)
      : TestControl(area, paramIdx), mDeleted(deleted), mId(id)
  {}
  ~CountedControl() override { mDeleted->push_back(mId); }

private:
  std::vector<int>* mDeleted;
  int mId;
};

TEST(IGraphics, FrameRateDefaultsTo25)
{
  // Zero or a negative rate falls back to 25; positive rates are kept.
  const int cases[][2] = {{0, 25}, {-3, 25}, {1, 1}, {60, 60}};
  for (const auto& c : cases) EXPECT_EQ(c[1], IGraphicsHeadless(nullptr, 10, 10, c[0], "").FrameRate()) << c[0];
}

TEST(IGraphics, OwnsItsControlsAndDeletesThemLastFirst)
{
  std::vector<int> deleted;
  {
    ProbeEditor editor(nullptr, 100, 100, 0, "");
    EXPECT_EQ(0, editor.AddControl(new CountedControl(IRECT(0, 0, 10, 10), -1, &deleted, 1)));
    EXPECT_EQ(1, editor.AddControl(new CountedControl(IRECT(0, 0, 10, 10), -1, &deleted, 2)));
    // The key fallback is owned by the editor but not counted among its controls; it is deleted
    // first, then the controls from last added to first.
    editor.SetKeyFallbackControl(new CountedControl(IRECT(), -1, &deleted, 99));
    EXPECT_EQ(2, editor.ControlCount());
  }
  EXPECT_EQ((std::vector<int>{99, 2, 1}), deleted);
}

TEST(IGraphics, BackgroundGoesFirstEvenWhenSetLast)
{
  ProbeEditor editor(nullptr, 40, 30, 0, "");
  editor.mLoader = [](int32_t, const char*) { return new RasterMemBitmap(40, 30); };
  TestControl* knob = new TestControl(IRECT(1, 1, 5, 5));
  editor.AddControl(knob);
  // The background image goes in at index 0 with the editor's full size, no parameter and an
  // opaque overwrite blend, which moves the knob to index 1.
  editor.SetBackgroundImage(9101, "bg.png");
  ASSERT_EQ(2, editor.ControlCount());
  EXPECT_EQ(knob, editor.GetControl(1));
  IControl* background = editor.GetControl(0);
  EXPECT_EQ(IRECT(0, 0, 40, 30), *background->Area());
  EXPECT_EQ(-1, background->BoundParam());
  EXPECT_EQ(BlendOverwrite, background->Blend()->mMode);
  EXPECT_EQ(1.0f, background->Blend()->mOpacity);

  const IColor blue = PaletteBlue;
  // A background colour also goes to index 0, ahead of the image, and uses the default blend.
  editor.SetBackgroundColor(&blue);
  ASSERT_EQ(3, editor.ControlCount());
  EXPECT_EQ(IRECT(0, 0, 40, 30), *editor.GetControl(0)->Area());
  EXPECT_EQ(BlendDefault, editor.GetControl(0)->Blend()->mMode);
}

TEST(IGraphics, SetEditorSizeRebuildsAndTellsThePlug)
{
  TwoParamPlug plug;
  std::vector<int> deleted;
  ProbeEditor editor(&plug, 100, 50, 0, "");
  editor.CreateDrawBitmaps();
  editor.AddControl(new CountedControl(IRECT(0, 0, 10, 10), -1, &deleted, 1));
  editor.SetKeyFallbackControl(new CountedControl(IRECT(), -1, &deleted, 2));
  // Capture and an open text entry on control 0 give the resize something to reset.
  editor.mCapturedControl = 0;
  IRECT entryRect(0, 0, 10, 10);
  editor.StartTextEntry(editor.GetControl(0), editor.GetControl(0)->TextStyle(), &entryRect, "", nullptr);

  editor.SetEditorSize(100, 50);  // unchanged: the backend returns at once
  EXPECT_EQ(1, editor.ControlCount());
  EXPECT_TRUE(editor.TextEntryOpen());

  // A new size deletes every control, closes the text entry and clears capture and pointer. It
  // rebuilds the back buffer and screen at 120 x 60 and reports the size to the plug as index and
  // extra.
  editor.SetEditorSize(120, 60);
  EXPECT_EQ(0, editor.ControlCount());
  EXPECT_FALSE(editor.TextEntryOpen()) << "its control is gone";
  editor.CommitTextEntry("1");  // under the address sanitizer a deleted control would show here
  EXPECT_EQ((std::vector<int>{1}), deleted) << "the key fallback stays";
  EXPECT_EQ(-1, editor.mCapturedControl);
  EXPECT_EQ(-1, editor.mPointerX);
  EXPECT_EQ(120, editor.BackBuffer()->getWidth());
  EXPECT_EQ(60, editor.Screen()->getHeight());
  ASSERT_FALSE(plug.mCalls.empty());
  EXPECT_EQ(HostCallKind::ResizeEditor, plug.mCalls.back().kind);
  EXPECT_EQ(120, plug.mCalls.back().index);
  EXPECT_EQ(60, plug.mCalls.back().extra);
}

TEST(IGraphics, AttachingTwiceKeepsOneSetOfBitmaps)
{
  TwoParamPlug plug;
  ProbeEditor* editor = new ProbeEditor(&plug, 30, 20, 0, "");
  plug.AttachEditor(editor);
  // The second attach reuses the editor's bitmaps; the scratch bitmap keeps width 0.
  plug.AttachEditor(editor);  // under the address sanitizer a second pair would leak
  EXPECT_EQ(30, editor->BackBuffer()->getWidth());
  EXPECT_EQ(0, editor->mScratchBitmap->getWidth());
}

TEST(IGraphics, NativeServicesWithoutAWindow)
{
  IGraphicsHeadless editor(nullptr, 10, 10, 0, "");
  EXPECT_FALSE(editor.IsEditorOpen());
  // OpenEditor returns a non-null handle even without a parent window.
  EXPECT_NE(nullptr, editor.OpenEditor(nullptr));
  EXPECT_TRUE(editor.IsEditorOpen());
  editor.CloseEditor();
  EXPECT_FALSE(editor.IsEditorOpen());
  EXPECT_STREQ("Headless", editor.BackendName());
  CoreString file("proposed.fxp");
  editor.AskForFile(&file, 1, nullptr, "fxp");
  EXPECT_STREQ("", file.Get()) << "a dialog nobody answers is cancelled";
  EXPECT_EQ(nullptr, editor.RunPopupMenu(nullptr, nullptr));

  // This test program is both the host and the module holding the editor.
  CoreString host, plugin;
  editor.GetHostFolder(&host);
  editor.GetPluginFolder(&plugin);
  const std::string hostFolder = host.Get();
  EXPECT_EQ(hostFolder, plugin.Get());
  ASSERT_GT(hostFolder.size(), 8u);
  // The folder path must end in graphics.
  EXPECT_EQ("graphics", hostFolder.substr(hostFolder.size() - 8)) << hostFolder;
}

class PushTest : public ::testing::Test
{
protected:
  PushTest() : mEditor(&mPlug, 200, 100, 0, "")
  {
    // Two controls share the gain. The follower has no parameter of its own but auxiliary bindings
    // added as 1 then 0, so auxiliary index 0 is the list and index 1 the gain.
    mGain = new TestControl(IRECT(0, 0, 10, 10), 0, &mPlug);
    mGainToo = new TestControl(IRECT(10, 0, 20, 10), 0, &mPlug);
    mMode = new TestControl(IRECT(20, 0, 30, 10), 1, &mPlug);
    mFollower = new TestControl(IRECT(30, 0, 40, 10), -1, &mPlug);
    mFollower->BindAuxParam(1);
    mFollower->BindAuxParam(0);
    for (TestControl* c : {mGain, mGainToo, mMode, mFollower}) mEditor.AddControl(c);
  }

  void CleanAll()
  {
    for (TestControl* c : {mGain, mGainToo, mMode, mFollower})
    {
      // Called twice because a changed value keeps a control dirty for two frames.
      c->MarkClean();
      c->MarkClean();
    }
  }

  TwoParamPlug mPlug;
  ProbeEditor mEditor;
  TestControl* mGain;
  TestControl* mGainToo;
  TestControl* mMode;
  TestControl* mFollower;
};

TEST_F(PushTest, ParamValuesReachBoundAndAuxiliaryControls)
{
  // Both gain controls get 0.5, and so does the follower's auxiliary index 1, which is bound to
  // the gain.
  mEditor.PushParamToControls(0, -24.0, false);  // plain dB: 36 / 72 of the range
  EXPECT_DOUBLE_EQ(0.5, mGain->Value());
  EXPECT_DOUBLE_EQ(0.5, mGainToo->Value());
  EXPECT_DOUBLE_EQ(0.0, mMode->Value());
  EXPECT_DOUBLE_EQ(0.5, mFollower->AuxParamAt(1)->mValue);
  EXPECT_DOUBLE_EQ(0.0, mFollower->Value()) << "an auxiliary push leaves the control's own value";

  // With true the value is taken as already normalized, so the list control shows 1.0 as given.
  mEditor.PushParamToControls(1, 1.0, true);
  EXPECT_DOUBLE_EQ(1.0, mMode->Value());
  EXPECT_DOUBLE_EQ(1.0, mFollower->AuxParamAt(0)->mValue);

  // Nothing bound: nothing changes; an unknown parameter in plain units is ignored.
  CleanAll();
  mEditor.PushParamToControls(7, 0.3, true);
  mEditor.PushParamToControls(7, 0.3, false);
  for (TestControl* c : {mGain, mGainToo, mMode, mFollower}) EXPECT_FALSE(c->NeedsRedraw());
}

TEST_F(PushTest, PushToOneControlByIndex)
{
  mEditor.PushValueToControl(2, 0.75);
  EXPECT_DOUBLE_EQ(0.75, mMode->Value());
  CleanAll();
  // Indices -1 and 4 fall outside the four controls and are ignored.
  for (int idx : {-1, 4}) mEditor.PushValueToControl(idx, 0.25);
  for (TestControl* c : {mGain, mGainToo, mMode, mFollower}) EXPECT_FALSE(c->NeedsRedraw());
}

TEST_F(PushTest, GrayHideAndMarkAll)
{
  CleanAll();
  // Graying sets opacity 0.25 on every control bound to the parameter and marks each one dirty;
  // controls bound elsewhere stay clean.
  mEditor.GrayParamControls(0, true);
  EXPECT_TRUE(mGain->IsGrayed());
  EXPECT_FLOAT_EQ(0.25f, mGain->Blend()->mOpacity);
  EXPECT_TRUE(mGainToo->NeedsRedraw());
  EXPECT_FALSE(mMode->NeedsRedraw());

  mEditor.HideParamControls(0, true);
  EXPECT_TRUE(mGain->IsHidden());
  EXPECT_FLOAT_EQ(0.0f, mGain->Blend()->mOpacity);
  mEditor.HideParamControls(0, false);
  EXPECT_FLOAT_EQ(1.0f, mGain->Blend()->mOpacity) << "showing restores full opacity even when grayed";
  mEditor.GrayParamControls(0, false);
  EXPECT_FALSE(mGain->IsGrayed());

  CleanAll();
  mEditor.MarkAllControlsDirty();
  for (TestControl* c : {mGain, mGainToo, mMode, mFollower}) EXPECT_TRUE(c->NeedsRedraw());
}

TEST_F(PushTest, UserValuesLimitsAndTooltips)
{
  // The limits -48 and 0 dB normalize to 12/72 and 60/72.
  mEditor.LimitParamControls(0, false, -48.0, 0.0);  // 12/72 .. 60/72
  // 0.95 exceeds 60/72 ≈ 0.833 and is clamped, so the plug's plain value becomes -60 + 72 x 60/72
  // = 0 dB.
  mEditor.PushUserValueToParamControls(0, 0.95);
  EXPECT_DOUBLE_EQ(60.0 / 72.0, mGain->Value()) << "clamped to the upper limit";
  // Each of the two controls sends the value as one edit of its own.
  ASSERT_EQ(6u, mPlug.mCalls.size());
  // Each control's edit is three calls: begin, inform with the value, end.
  for (size_t i = 0; i < 6; i += 3)
  {
    EXPECT_EQ(HostCallKind::BeginInform, mPlug.mCalls[i].kind);
    EXPECT_EQ(HostCallKind::Inform, mPlug.mCalls[i + 1].kind);
    EXPECT_DOUBLE_EQ(60.0 / 72.0, mPlug.mCalls[i + 1].value);
    EXPECT_EQ(HostCallKind::EndInform, mPlug.mCalls[i + 2].kind);
  }
  EXPECT_NEAR(0.0, mPlug.Param(0)->mPlainValue, 1e-9);

  const size_t calls = mPlug.mCalls.size();
  mEditor.PushUserValueToParamControls(0, 60.0 / 72.0);  // both controls already show it
  EXPECT_EQ(calls, mPlug.mCalls.size()) << "an unchanged user value sends nothing";

  // Controls bound to a parameter take its name; the follower has none.
  mEditor.UseParamNamesAsTooltips();
  EXPECT_STREQ("Gain", mGain->TooltipText());
  EXPECT_STREQ("Mode", mMode->TooltipText());
  EXPECT_EQ(nullptr, mFollower->TooltipText());
}

TEST(IControl, PushesFromThePlugAndTheRedrawMarks)
{
  TestControl c(IRECT(0, 0, 4, 4));
  EXPECT_TRUE(c.NeedsRedraw()) << "a new control is dirty";
  c.MarkClean();
  EXPECT_FALSE(c.NeedsRedraw());

  c.TakeValueFromPlug(0.3);  // the first push sets value and reset value only
  EXPECT_DOUBLE_EQ(0.3, c.Value());
  EXPECT_DOUBLE_EQ(0.3, c.ResetValue());
  EXPECT_FALSE(c.NeedsRedraw());
  c.TakeValueFromPlug(0.3);
  EXPECT_FALSE(c.NeedsRedraw());

  c.TakeValueFromPlug(0.5);
  EXPECT_DOUBLE_EQ(0.3, c.ResetValue());
  EXPECT_TRUE(c.NeedsRedraw());
  EXPECT_TRUE(c.RedrawPending());
  c.MarkClean();
  EXPECT_TRUE(c.NeedsRedraw()) << "drawn on two successive frames";
  c.MarkClean();
  EXPECT_FALSE(c.NeedsRedraw());

  // NaN and both infinities are dropped, so the value stays 0.5.
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL})
  {
    c.TakeValueFromPlug(v);
    EXPECT_FALSE(c.NeedsRedraw()) << "a value that is not finite is ignored";
    EXPECT_DOUBLE_EQ(0.5, c.Value());
  }
}

TEST(IControl, MarkingDirtyClampsToTheLimits)
{
  TestControl c(IRECT(0, 0, 4, 4));
  c.SetValueLimits(0.2, 0.8);
  c.TakeValueFromPlug(0.5);  // the first push only stores
  // Values outside 0.2..0.8 clamp to the nearer limit; values inside or on a limit pass unchanged.
  const double cases[][2] = {{0.1, 0.2}, {0.9, 0.8}, {0.5, 0.5}, {0.2, 0.2}, {0.8, 0.8}};
  for (const auto& v : cases)
  {
    c.TakeValueFromPlug(v[0]);
    EXPECT_DOUBLE_EQ(v[1], c.Value()) << v[0];
  }
}

TEST(IControl, AuxiliaryBindings)
{
  TestControl c(IRECT(0, 0, 4, 4));
  EXPECT_EQ(-1, c.FindAuxParam(3));
  c.BindAuxParam(3);
  c.BindAuxParam(5);
  // Binding 3 again is ignored, so 5 keeps index 1.
  c.BindAuxParam(3);
  EXPECT_EQ(0, c.FindAuxParam(3));
  EXPECT_EQ(1, c.FindAuxParam(5));
  c.MarkClean();
  c.TakeAuxValueFromPlug(1, 0.0);
  EXPECT_TRUE(c.NeedsRedraw()) << "the first push to a binding always counts";
  c.MarkClean();
  c.MarkClean();
  c.TakeAuxValueFromPlug(1, 0.0);
  EXPECT_FALSE(c.NeedsRedraw());
  c.TakeAuxValueFromPlug(7, 0.4);  // no such binding
  EXPECT_EQ(nullptr, c.AuxParamAt(7));
  EXPECT_EQ(nullptr, c.AuxParamAt(-1));
  EXPECT_FALSE(c.NeedsRedraw());
}

TEST(IBitmapControl, FrameFromTheValue)
{
  auto strip = MakeStrip(26, 4, false);
  IFrameBitmap meter = FrameBitmapOf(strip.get(), 26, false);
  ProbeEditor editor(nullptr, 4, 4, 0, "");
  editor.CreateDrawBitmaps();
  editor.mRegion = IRECT(0, 0, 4, 4);
  // With 26 vertical frames, the control's area is one 4 x 4 frame.
  IBitmapControl* control = new IBitmapControl(nullptr, 0, 0, -1, &meter, BlendOverwrite);
  editor.AddControl(control);
  EXPECT_EQ(IRECT(0, 0, 4, 4), *control->Area());
  // The frame is 1 + value x 25 rounded, clamped to 1..26. So 0.02 x 25 = 0.5 rounds up to frame
  // 2, 0.0199 gives 0.4975 and stays at frame 1, and 0.5 gives 12.5 and frame 14.
  const std::pair<double, int> cases[] = {{0.0, 1},   {0.0199, 1}, {0.02, 2}, {0.5, 14},
                                          {0.98, 26}, {1.0, 26},   {-0.5, 1}, {3.0, 26}};
  for (const auto& c : cases)
  {
    control->TakeValueFromPlug(c.first);
    control->Render(&editor);
    EXPECT_EQ(FrameColor(c.second), RasterGetPixel(editor.BackBuffer(), 1, 1)) << c.first;
  }

  // With a frame count of 1 the whole strip is one frame, so the area spans its full height, 26 x
  // 4 = 104, and the top pixel shows frame 1's colour.
  IFrameBitmap single = FrameBitmapOf(strip.get(), 1, false);
  IBitmapControl plain(nullptr, 0, 0, -1, &single, BlendOverwrite);
  EXPECT_EQ(IRECT(0, 0, 4, 104), *plain.Area());
  plain.TakeValueFromPlug(1.0);
  plain.Render(&editor);
  EXPECT_EQ(FrameColor(1), RasterGetPixel(editor.BackBuffer(), 1, 1));
}

}  // namespace
