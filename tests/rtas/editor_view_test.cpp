/*
 * Tests the RTAS editor view: where the editor sits in a host's client area, the rectangle the
 * process reports for it, the view tree the host opens, redraw marking, the custom UI with no
 * editor, and the control index reported after an automation query. Each test builds an Instance
 * and, where needed, gives its effect a 700 by 368 editor first. Calls follow the host's order:
 * ViewRect, HostOpenView, SetViewPort, then HostCloseView.
 */
#include "tests/rtas/RtasFixture.h"

#include "effect/QuorlaOrvane.h"
#include "rtas/PlugCustomUI.h"
#include "graphics/IControl.h"
#include "tests/support/TestEditor.h"

using namespace rtas_test;

namespace {

// A control that draws nothing, so tests can place controls at given rectangles without any
// graphics.
class Knob : public IControl
{
public:
  using IControl::IControl;
  bool Render(IGraphics*) override { return true; }
};

TEST(RtasEditorPlacement, BottomEdgeCentred)
{
  struct Case
  {
    // PlaceEditor centres the 700 by 368 editor across the client and puts it on the bottom edge:
    // 800 by 500 gives x (800-700)/2 = 50 and y 500-368 = 132, and a client of 601 gives
    // (601-700)/2 = -49.5, truncated to -49.
    int32_t clientWidth, clientHeight, x, y;
  } cases[] = {{800, 500, 50, 132}, {700, 368, 0, 0}, {700, 400, 0, 32}, {601, 368, -49, 0}};
  for (const Case& c : cases)
  {
    EditorPlacement at = PlaceEditor(0, 0, c.clientWidth, c.clientHeight, 0, 700, 368);
    // The streamed size names the failing case.
    EXPECT_EQ(at.x, c.x) << c.clientWidth;
    EXPECT_EQ(at.y, c.y) << c.clientHeight;
  }
}

// The effect with an editor of the test kind when it brings none of its own.
IGraphics* EnsureEditor(Instance& instance)
{
  // An editor is attached only when the effect has none; the view tests below expect 700 by 368.
  if (!instance.plug->Editor()) instance.plug->AttachEditor(new TestEditor(instance.plug, 700, 368));
  return instance.plug->Editor();
}

TEST(RtasEditorView, TheViewHoldsTheCustomViewAtTheEditorsSize)
{
  Instance instance;
  IGraphics* editor = EnsureEditor(instance);
  // Every side starts at 1, so zeros in the result show that ViewRect wrote each side.
  rtas::Rect rect{1, 1, 1, 1};
  instance.owned->ViewRect(&rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 700);
  EXPECT_EQ(rect.bottom, 368);

  rtas::CPlugInView* root = instance.owned->HostOpenView();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Bounds().right, 700);
  EXPECT_EQ(root->Bounds().bottom, 368);
  ASSERT_EQ(root->SubviewCount(), 1);
  EXPECT_NE(dynamic_cast<PlugDigiView*>(root->Subview(0)), nullptr);

  // Drawing any part marks every control dirty, inside the part or not.
  IRECT inside{0, 0, 10, 10};
  IRECT outside{600, 300, 650, 350};
  editor->AddControl(new Knob(instance.plug, &inside, DryWet));
  editor->AddControl(new Knob(instance.plug, &outside, InputLevel));
  // Marks every control clean first, so the NeedsRedraw checks below can only come from
  // DrawContents.
  for (int32_t i = 0; i < editor->ControlCount(); ++i) editor->GetControl(i)->MarkClean();
  rtas::Rect corner{0, 0, 1, 1};
  root->DrawContents(&corner);
  for (int32_t i = 0; i < editor->ControlCount(); ++i) EXPECT_TRUE(editor->GetControl(i)->NeedsRedraw()) << i;

  // Detaching the port returns the inner view's state to 0.
  instance.owned->SetViewPort(nullptr);
  EXPECT_EQ(root->Subview(0)->State(), 0);
  instance.owned->HostCloseView();
}

TEST(RtasEditorView, AViewRectWithoutARectIsIgnored)
{
  Instance instance;
  EnsureEditor(instance);
  // A null rectangle must be tolerated, and the next call still reports the editor's width.
  instance.owned->ViewRect(nullptr);
  rtas::Rect rect{};
  instance.owned->ViewRect(&rect);
  EXPECT_EQ(rect.right, 700);
}

TEST(RtasEditorView, ADetachAfterTheHostClosedTheViewLeavesTheOldViewAlone)
{
  Instance instance;
  EnsureEditor(instance);
  ASSERT_NE(instance.owned->HostOpenView(), nullptr);
  instance.owned->HostCloseView();
  // The view is freed: the sanitizer sees any write to it.
  instance.owned->SetViewPort(nullptr);

  // A second open makes a new root, and detaching it must reset that root's inner view.
  rtas::CPlugInView* root = instance.owned->HostOpenView();
  ASSERT_NE(root, nullptr);
  instance.owned->SetViewPort(nullptr);
  EXPECT_EQ(root->Subview(0)->State(), 0);
  instance.owned->HostCloseView();
}

// A process whose effect shows no editor.
class NoEditorProcess : public PlugProcessRTAS
{
public:
  NoEditorProcess() : PlugProcessRTAS(rtas::FourCC("QoVn")) {}
  // With no graphics, PlugCustomUI has no editor to size or draw.
  IGraphics* Graphics() override { return nullptr; }
};

TEST(RtasEditorView, WithoutAnEditorTheRectIsEmpty)
{
  NoEditorProcess process;
  PlugCustomUI customUI(&process);
  // Every side starts at 5, so 0 shows that GetRect wrote it; the Draw call that follows must
  // simply return.
  int16_t left = 5, top = 5, right = 5, bottom = 5;
  customUI.GetRect(&left, &top, &right, &bottom);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(bottom, 0);
  customUI.Draw(0, 0, 1, 1);
}

TEST(RtasEditorView, ClickedParameterBecomesTheControlAtThePoint)
{
  Instance instance;
  IGraphics* editor = EnsureEditor(instance);
  IRECT whole{0, 0, 700, 368};
  IRECT area{600, 300, 650, 350};
  // Adds a whole-window control only when the editor has none, so point 0, 0 still lies on control
  // 0.
  if (editor->ControlCount() == 0) editor->AddControl(new Knob(instance.plug, &whole));
  editor->AddControl(new Knob(instance.plug, &area, LfoFrequency));
  int32_t control = -1;
  // The point passed in is not used for the lookup: the result comes from the last
  // ParamAtPointForHostAutomation query.
  instance.owned->ControlIndexAtPoint(rtas::Point{0, 0}, &control);
  EXPECT_EQ(control, 0);
  ASSERT_EQ(editor->ParamAtPointForHostAutomation(610, 310), LfoFrequency);
  instance.owned->ControlIndexAtPoint(rtas::Point{0, 0}, &control);
  // The reported value is the host's control number, which is the parameter index plus 2.
  EXPECT_EQ(control, LfoFrequency + 2);
  // A second query gives 0 again, so one read consumes the stored index.
  instance.owned->ControlIndexAtPoint(rtas::Point{0, 0}, &control);
  EXPECT_EQ(control, 0);
}

}  // namespace
