// The editor view through the VST 3 interfaces: the effect's own, and a fake
// effect whose editor hooks are counted.

#include "FakeEffect.h"
#include "HostWindow.h"
#include "PlugFixture.h"

#include "effect/QuorlaOrvane.h"
#include "graphics/IControl.h"
#include "tests/support/TestEditor.h"
#include "vst3/PlugVST3View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vst;

namespace {

const char* const kTypes[] = {"HWND", "NSView", "HIView", "X11EmbedWindowID", "hwnd", "", nullptr};

// Only the platform's own window type opens the editor.
bool Supported(const char* type)
{
  return type && kHostWindowType && std::string(type) == kHostWindowType;
}

const char* Name(const char* type)
{
  return type ? type : "(null)";
}

class EffectView : public PlugFixture<QuorlaOrvane>
{
protected:
  void SetUp() override { Make(); }
  bool EditorOpen() { return plug->Editor()->IsEditorOpen(); }
};

// Which names give views, and how the effect lists them, the controller tests show.
TEST_F(EffectView, EachEditorViewHasTheEditorsSize)
{
  IPlugView* first = plug->createView("editor");
  IPlugView* second = plug->createView("editor");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  for (IPlugView* view : {first, second})
  {
    ViewRect rect{1, 2, 3, 4};
    EXPECT_EQ(view->getSize(&rect), kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 700);
    EXPECT_EQ(rect.bottom, 368);
    EXPECT_EQ(view->getSize(nullptr), kResultFalse);
  }
  first->release();
  second->release();
}

TEST_F(EffectView, OpensOnlyInAWindowOfThePlatformsType)
{
  IPlugView* view = plug->createView("editor");
  HostWindow window;
  for (const char* type : kTypes)
  {
    EXPECT_EQ(view->isPlatformTypeSupported(type), Supported(type) ? kResultTrue : kResultFalse) << Name(type);
    if (Supported(type)) continue;
    EXPECT_EQ(view->attached(window.Handle(), type), kResultFalse) << Name(type);
    EXPECT_FALSE(EditorOpen()) << Name(type);
  }
  if (kHostWindowType)
  {
    ASSERT_EQ(view->attached(window.Handle(), kHostWindowType), kResultOk);
    EXPECT_TRUE(EditorOpen());
  }
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_FALSE(EditorOpen());
  view->release();
}

TEST_F(EffectView, AViewReleasedAfterTerminateStillAnswers)
{
  IPlugView* view = plug->createView("editor");
  plug->terminate();
  EXPECT_EQ(plug->release(), 1u);  // the view's reference keeps the effect
  plug = nullptr;
  ViewRect rect{};
  EXPECT_EQ(view->getSize(&rect), kResultOk);
  EXPECT_EQ(rect.right, 700);
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(view->release(), 0u);
}

// An editor whose opening the test decides.
class OpeningEditor : public TestEditor
{
public:
  using TestEditor::TestEditor;
  void* OpenEditor(void* parent) override { return mRefuse ? nullptr : TestEditor::OpenEditor(parent); }
  bool mRefuse = false;
};

class HookedView : public PlugFixture<FakeEffect>
{
protected:
  void SetUp() override
  {
    Make(FakeOptions());
    editor = new OpeningEditor(plug, 300, 200);
    plug->AttachEditor(editor);
    view = plug->createView("editor");
  }
  void TearDown() override
  {
    view->release();
    PlugFixture<FakeEffect>::TearDown();
  }

  OpeningEditor* editor = nullptr;
  IPlugView* view = nullptr;
};

TEST_F(HookedView, OnlyAnEditorThatOpenedIsReportedOpen)
{
  HostWindow window;
  for (const char* type : kTypes)
  {
    if (Supported(type)) continue;
    EXPECT_EQ(view->attached(window.Handle(), type), kResultFalse) << Name(type);
  }
  EXPECT_EQ(plug->mEditorOpens, 0);
  EXPECT_FALSE(editor->IsEditorOpen());
  if (kHostWindowType)
  {
    editor->mRefuse = true;
    EXPECT_EQ(view->attached(window.Handle(), kHostWindowType), kResultFalse);
    EXPECT_EQ(plug->mEditorOpens, 0);
    editor->mRefuse = false;
    EXPECT_EQ(view->attached(window.Handle(), kHostWindowType), kResultOk);
    EXPECT_EQ(plug->mEditorOpens, 1);
    EXPECT_TRUE(editor->IsEditorOpen());
  }
  // Only an editor reported open is reported closed.
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(plug->mEditorCloses, plug->mEditorOpens);
  EXPECT_FALSE(editor->IsEditorOpen());
}

TEST_F(HookedView, OnlyTheSizeAfterAResizeRequestCompletesIt)
{
  FakeFrame frame;
  view->setFrame(&frame);
  ViewRect rect{0, 0, 310, 210};
  EXPECT_EQ(view->onSize(&rect), kResultOk);
  EXPECT_EQ(plug->mResizesDone, 0);
  plug->ResizeEditor(400, 250);
  EXPECT_EQ(frame.mRequests, 1);
  EXPECT_EQ(frame.mView, view);
  EXPECT_EQ(frame.mRect.right, 400);
  EXPECT_EQ(frame.mRect.bottom, 250);
  EXPECT_EQ(view->onSize(nullptr), kResultOk);
  EXPECT_EQ(plug->mResizesDone, 0);
  rect = {0, 0, 400, 250};
  EXPECT_EQ(view->onSize(&rect), kResultOk);
  EXPECT_EQ(view->onSize(&rect), kResultOk);
  EXPECT_EQ(plug->mResizesDone, 1);
  view->setFrame(nullptr);
}

// A knob that only takes the press.
class Knob : public IControl
{
public:
  using IControl::IControl;
  bool Render(IGraphics*) override { return true; }
};

// Two views of one effect whose editor is the platform's own, with a knob of
// the gain over all of it, and two windows of the host's, which outlive the
// editor; skipped where the editor opens in no window.
class TwoViews : public PlugFixture<FakeEffect>
{
protected:
  void SetUp() override
  {
    if (!kHostWindowType) GTEST_SKIP() << "the editor opens in no window on this platform";
    MakeEffect();
    a = plug->createView("editor");
    b = plug->createView("editor");
  }
  void TearDown() override
  {
    ReleaseViews();
    PlugFixture<FakeEffect>::TearDown();
  }
  // A new effect with its editor, whose views of the last are released.
  void MakeEffect()
  {
    ReleaseViews();
    Make(FakeOptions());
    plug->setComponentHandler(&handler);
    editor = MakeWindowEditor(plug, 300, 200);
    const IRECT all(0, 0, 300, 200);
    editor->AddControl(new Knob(plug, &all, kGain));
    plug->AttachEditor(editor);
  }
  void ReleaseViews()
  {
    for (IPlugView** view : {&a, &b})
    {
      if (*view) (*view)->release();
      *view = nullptr;
    }
  }

  FakeHandler handler;
  HostWindow first;
  HostWindow second;
  IGraphics* editor = nullptr;
  IPlugView* a = nullptr;
  IPlugView* b = nullptr;
};

TEST_F(TwoViews, AttachingWithoutAWindowLeavesTheOpenEditorAlone)
{
  ASSERT_EQ(a->attached(first.Handle(), kHostWindowType), kResultOk);
  void* shown = editor->GetNativeView();
  ASSERT_TRUE(first.Holds(shown));
  EXPECT_EQ(b->attached(nullptr, kHostWindowType), kResultFalse);
  EXPECT_TRUE(editor->IsEditorOpen());
  EXPECT_EQ(editor->GetNativeView(), shown);
  EXPECT_TRUE(first.Holds(editor->GetNativeView()));
  EXPECT_EQ(plug->mEditorOpens, 1);
  EXPECT_EQ(a->removed(), kResultOk);
  EXPECT_FALSE(editor->IsEditorOpen());
}

TEST_F(TwoViews, RemovingAViewLeavesTheEditorThatAnotherViewTookOpen)
{
  ASSERT_EQ(a->attached(first.Handle(), kHostWindowType), kResultOk);
  ASSERT_EQ(b->attached(second.Handle(), kHostWindowType), kResultOk);
  void* shown = editor->GetNativeView();
  ASSERT_TRUE(second.Holds(shown));
  EXPECT_EQ(a->removed(), kResultOk);
  EXPECT_TRUE(editor->IsEditorOpen());
  EXPECT_EQ(editor->GetNativeView(), shown);
  EXPECT_TRUE(second.Holds(editor->GetNativeView()));
  EXPECT_EQ(plug->mEditorCloses, 0);
  EXPECT_EQ(b->removed(), kResultOk);
  EXPECT_FALSE(editor->IsEditorOpen());
  EXPECT_EQ(plug->mEditorCloses, 1);
}

// A host may let go of a view without removing it first.
TEST_F(TwoViews, ReleasingAnAttachedViewClosesTheEditorItShows)
{
  ASSERT_EQ(a->attached(first.Handle(), kHostWindowType), kResultOk);
  a->release();
  a = nullptr;
  EXPECT_FALSE(editor->IsEditorOpen());
  EXPECT_FALSE(first.HoldsAny());
  EXPECT_EQ(plug->mEditorCloses, 1);
  ASSERT_EQ(b->attached(first.Handle(), kHostWindowType), kResultOk);
  EXPECT_TRUE(first.Holds(editor->GetNativeView()));
  EXPECT_EQ(plug->mEditorOpens, 2);
  EXPECT_EQ(b->removed(), kResultOk);
  EXPECT_FALSE(editor->IsEditorOpen());
  EXPECT_FALSE(first.HoldsAny());
  EXPECT_EQ(plug->mEditorCloses, 2);
}

TEST_F(TwoViews, ReleasingAViewLeavesTheEditorThatAnotherViewTookOpen)
{
  ASSERT_EQ(a->attached(first.Handle(), kHostWindowType), kResultOk);
  ASSERT_EQ(b->attached(second.Handle(), kHostWindowType), kResultOk);
  a->release();
  a = nullptr;
  EXPECT_TRUE(editor->IsEditorOpen());
  EXPECT_TRUE(second.Holds(editor->GetNativeView()));
  EXPECT_FALSE(first.HoldsAny());
  EXPECT_EQ(plug->mEditorCloses, 0);
}

// What a host does to a view that shows the editor, from its first step to
// its release.
enum class HostStep
{
  kRemove,
  kRelease,
  kTerminate,
};
const struct
{
  const char* what;
  std::vector<HostStep> steps;
} kViewTeardowns[] = {
  {"the view removed, then released", {HostStep::kRemove, HostStep::kRelease}},
  {"the view released unremoved", {HostStep::kRelease}},
  {"the effect terminated, then the view removed and released",
   {HostStep::kTerminate, HostStep::kRemove, HostStep::kRelease}},
  {"the effect terminated, then the view released unremoved", {HostStep::kTerminate, HostStep::kRelease}},
};

// A knob held when the host takes the editor away: its first step ends the
// host's edit through the edit handler, which terminate drops; the steps after
// it close nothing again.
TEST_F(TwoViews, AKnobHeldWhenTheHostTakesTheEditorAwayEndsItsEdit)
{
  for (const auto& teardown : kViewTeardowns)
  {
    SCOPED_TRACE(teardown.what);
    MakeEffect();
    a = plug->createView("editor");
    ASSERT_EQ(a->attached(first.Handle(), kHostWindowType), kResultOk);
    handler.mCalls.clear();
    PressInTheMiddle(editor->GetNativeView());
    ASSERT_EQ(handler.mCalls, (std::vector<std::string>{"begin 0"}));
    const auto take = [&](HostStep step) {
      switch (step)
      {
        case HostStep::kRemove: EXPECT_EQ(a->removed(), kResultOk); break;
        case HostStep::kRelease:
          a->release();
          a = nullptr;
          break;
        case HostStep::kTerminate: EXPECT_EQ(plug->terminate(), kResultOk); break;
      }
    };
    take(teardown.steps.front());
    EXPECT_EQ(handler.mCalls, (std::vector<std::string>{"begin 0", "end 0"}));
    EXPECT_FALSE(editor->IsEditorOpen());
    EXPECT_FALSE(first.HoldsAny());
    for (size_t i = 1; i < teardown.steps.size(); ++i) take(teardown.steps[i]);
    EXPECT_EQ(plug->mEditorCloses, 1);
    EXPECT_EQ(handler.mCalls.size(), 2u);
  }
}

// The host takes the editor out of its window itself, and the editor then
// opens for another view: the first view, removed or released after that,
// leaves the other's editor open, though its new native view may have the
// address of the one the host took out.
TEST_F(TwoViews, AViewWhoseEditorTheHostTookOutLeavesTheNextViewsEditorOpen)
{
  for (bool released : {false, true})
  {
    SCOPED_TRACE(released ? "released" : "removed");
    IPlugView* gone = plug->createView("editor");
    ASSERT_EQ(gone->attached(first.Handle(), kHostWindowType), kResultOk);
    first.DropChildren();
    EXPECT_FALSE(editor->IsEditorOpen());
    ASSERT_EQ(b->attached(second.Handle(), kHostWindowType), kResultOk);
    if (!released)
    {
      EXPECT_EQ(gone->removed(), kResultOk);
    }
    gone->release();
    EXPECT_TRUE(editor->IsEditorOpen());
    EXPECT_TRUE(second.Holds(editor->GetNativeView()));
  }
}

}  // namespace
