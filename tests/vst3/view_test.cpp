// The editor view through the VST 3 interfaces: the effect's own, and a fake
// effect whose editor hooks are counted.

#include "FakeEffect.h"
#include "PlugFixture.h"

#include "effect/QuorlaOrvane.h"
#include "tests/support/TestEditor.h"
#include "vst3/PlugVST3View.h"

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace Vst;

namespace {

// A window of the platform's type to open the editor in; none where the
// effect's editor opens in no window.
class HostWindow
{
public:
#if defined(_WIN32)
  HostWindow()
      : mWindow(
          CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 800, 500, nullptr, nullptr, nullptr, nullptr))
  {}
  ~HostWindow()
  {
    DestroyWindow(mWindow);
  }
  void* Handle() const
  {
    return mWindow;
  }

private:
  HWND mWindow;
#else
  void* Handle() const
  {
    return const_cast<int*>(&mNotAWindow);
  }

private:
  int mNotAWindow = 0;
#endif
};

struct TypeRow
{
  const char* type;
  bool windows;  // supported on Windows; nowhere else
};

const TypeRow kTypes[] = {
  {"HWND", true},  {"NSView", false}, {"HIView", false}, {"X11EmbedWindowID", false},
  {"hwnd", false}, {"", false},       {nullptr, false},
};

#if defined(_WIN32)
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

bool Supported(const TypeRow& row)
{
  return kOnWindows && row.windows;
}

const char* Name(const TypeRow& row)
{
  return row.type ? row.type : "(null)";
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
  for (const TypeRow& row : kTypes)
  {
    EXPECT_EQ(view->isPlatformTypeSupported(row.type), Supported(row) ? kResultTrue : kResultFalse) << Name(row);
    if (Supported(row)) continue;
    EXPECT_EQ(view->attached(window.Handle(), row.type), kResultFalse) << Name(row);
    EXPECT_FALSE(EditorOpen()) << Name(row);
  }
#if defined(_WIN32)
  ASSERT_EQ(view->attached(window.Handle(), "HWND"), kResultOk);
  EXPECT_TRUE(EditorOpen());
#endif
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
  for (const TypeRow& row : kTypes)
  {
    if (Supported(row)) continue;
    EXPECT_EQ(view->attached(window.Handle(), row.type), kResultFalse) << Name(row);
  }
  EXPECT_EQ(plug->mEditorOpens, 0);
  EXPECT_FALSE(editor->IsEditorOpen());
#if defined(_WIN32)
  editor->mRefuse = true;
  EXPECT_EQ(view->attached(window.Handle(), "HWND"), kResultFalse);
  EXPECT_EQ(plug->mEditorOpens, 0);
  editor->mRefuse = false;
  EXPECT_EQ(view->attached(window.Handle(), "HWND"), kResultOk);
  EXPECT_EQ(plug->mEditorOpens, 1);
  EXPECT_TRUE(editor->IsEditorOpen());
#endif
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(plug->mEditorCloses, 1);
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

}  // namespace
