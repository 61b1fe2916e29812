#include "aax/AAX_CPlugEffectGUI.h"
#include "effect/QuorlaOrvane.h"
#include "tests/aax/AaxTestFixture.h"
#include "tests/support/TestEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace aaxtest;

namespace {

class AaxEditorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mModule = DescribeModule();
    mInstance = MakeInstance(*mModule, 1);
    ASSERT_TRUE(mInstance);
    mPlug = PlugOf(*mInstance);
  }

  // The GUI object the host makes for the instance, deleted before it.
  std::unique_ptr<AAX_IEffectGUI> MakeGUI()
  {
    AAX_Result result = -1;
    std::unique_ptr<AAX_IEffectGUI> gui(mInstance->MakeGUI(result));
    EXPECT_EQ(AAX_SUCCESS, result);
    return gui;
  }

  TestEditor* AttachEditor()
  {
    auto* editor = new TestEditor(mPlug, 700, 368);
    editor->AddControl(new DragControl(mPlug, IRECT(0, 0, 100, 10), DryWet));
    mPlug->AttachEditor(editor);
    return editor;
  }

  std::unique_ptr<DescribedModule> mModule;
  std::unique_ptr<qoaax::HostInstance> mInstance;
  PlugAAX* mPlug = nullptr;
  qoaax::HostViewContainer mContainer;
  int mWindow = 0;  // stands for the host's native window
};

}  // namespace

TEST_F(AaxEditorTest, TheViewIsTheEditorsSize)
{
  std::unique_ptr<AAX_IEffectGUI> gui = MakeGUI();
  AAX_Point size{-1.0f, -1.0f};
  EXPECT_EQ(AAX_SUCCESS, gui->GetViewSize(&size));
  EXPECT_EQ(368.0f, size.vert);
  EXPECT_EQ(700.0f, size.horz);
}

namespace {
// A plug-in without an editor.
class NoEditor : public PlugAAX
{
public:
  NoEditor()
      : PlugAAX(PlugInstanceInfo{}, 0, "1-1", 0, "NoEditor", "", "Maker", 0x10000, AAX_FourCC("NoEd"),
                AAX_FourCC("Makr"), 0, false, false, false)
  {}
};
}  // namespace

TEST(AaxEditorHosting, WithoutAnEditorNothingIsSizedOrOpened)
{
  NoEditor plug;
  std::unique_ptr<AAX_IEffectGUI> gui(AAX_CPlugEffectGUI::CreateInstance());
  ASSERT_EQ(AAX_SUCCESS, gui->Initialize(&plug));
  AAX_Point size{-1.0f, -1.0f};
  EXPECT_EQ(AAX_SUCCESS, gui->GetViewSize(&size));
  EXPECT_EQ(-1.0f, size.vert) << "the point is not written";
  qoaax::HostViewContainer container;
  int window = 0;
  container.mWindow = &window;
  gui->SetViewContainer(&container);
  gui->SetViewContainer(nullptr);
  EXPECT_EQ(AAX_ERROR_NULL_OBJECT, gui->Initialize(nullptr));
}

TEST_F(AaxEditorTest, TheEditorOpensInTheHostsViewAndForgetsItOnClose)
{
  TestEditor* editor = AttachEditor();
  std::unique_ptr<AAX_IEffectGUI> gui = MakeGUI();
  gui->SetViewContainer(&mContainer);
  EXPECT_FALSE(editor->IsEditorOpen()) << "a view without a native window opens nothing";
  EXPECT_EQ(nullptr, editor->mViewContainer);

  mContainer.mWindow = &mWindow;
  gui->SetViewContainer(&mContainer);
  EXPECT_TRUE(editor->IsEditorOpen());
  EXPECT_EQ(&mContainer, editor->mViewContainer);
  mPlug->ResizeEditor(640, 300);
  ASSERT_EQ(1u, mContainer.mSizeRequests.size());
  EXPECT_EQ(300.0f, mContainer.mSizeRequests[0].vert);
  EXPECT_EQ(640.0f, mContainer.mSizeRequests[0].horz);

  gui->SetViewContainer(nullptr);
  EXPECT_FALSE(editor->IsEditorOpen());
  EXPECT_EQ(nullptr, editor->mViewContainer) << "no later press or resize reaches the view the host took away";
  mPlug->ResizeEditor(700, 368);
  EXPECT_EQ(1u, mContainer.mSizeRequests.size());
  gui->SetViewContainer(nullptr);  // closing twice does nothing more
}

TEST_F(AaxEditorTest, APressTheHostTakesStartsNoEdit)
{
  TestEditor* editor = AttachEditor();
  std::unique_ptr<AAX_IEffectGUI> gui = MakeGUI();
  mContainer.mWindow = &mWindow;
  gui->SetViewContainer(&mContainer);
  mContainer.mMouseDownAnswer = AAX_SUCCESS;
  mContainer.mModifiers = AAX_eModifiers_Control;
  IMouseKeys left(true, false, false, false, false);
  editor->MousePressed(50, 5, &left);
  editor->MouseDragged(90, 5, &left);
  editor->MouseReleased(90, 5, &left);
  ASSERT_EQ(1u, mContainer.mMouseDowns.size());
  EXPECT_EQ("13", mContainer.mMouseDowns[0].first);
  EXPECT_EQ(static_cast<uint32_t>(AAX_eModifiers_Control), mContainer.mMouseDowns[0].second);
  EXPECT_TRUE(AutomationLog(*mInstance).empty());
  EXPECT_DOUBLE_EQ(50.0, mPlug->Param(DryWet)->mPlainValue) << "no drag edited the value";

  mContainer.mMouseDownAnswer = 1;
  editor->MousePressed(50, 5, &left);
  editor->MouseReleased(50, 5, &left);
  EXPECT_EQ((std::vector<std::string>{"t 13", "r 13"}), AutomationLog(*mInstance));
  gui->SetViewContainer(nullptr);
}

// A host may delete the GUI with its view still attached, then the view: the
// editor is closed with the GUI and keeps nothing of that view.
TEST_F(AaxEditorTest, AGUIDeletedWithItsViewAttachedClosesTheEditor)
{
  TestEditor* editor = AttachEditor();
  auto view = std::make_unique<qoaax::HostViewContainer>();
  view->mWindow = &mWindow;
  view->mMouseDownAnswer = AAX_SUCCESS;
  std::unique_ptr<AAX_IEffectGUI> gui = MakeGUI();
  gui->SetViewContainer(view.get());
  ASSERT_TRUE(editor->IsEditorOpen());
  gui.reset();
  view.reset();
  EXPECT_FALSE(editor->IsEditorOpen());
  EXPECT_EQ(nullptr, editor->mViewContainer);
  mPlug->ResizeEditor(640, 300);
  IMouseKeys left(true, false, false, false, false);
  editor->MousePressed(50, 5, &left);
  editor->MouseReleased(50, 5, &left);
  EXPECT_EQ((std::vector<std::string>{"t 13", "r 13"}), AutomationLog(*mInstance))
    << "no view is left to take the press";
}

// A host may delete the parameters object first: the GUI then has no editor
// to size, open or close, in every later call and when it is deleted.
TEST_F(AaxEditorTest, AGUIOutlivingItsInstanceKeepsNothingOfIt)
{
  AttachEditor();
  mContainer.mWindow = &mWindow;
  std::unique_ptr<AAX_IEffectGUI> gui = MakeGUI();
  gui->SetViewContainer(&mContainer);
  mInstance.reset();
  AAX_Point size{-1.0f, -1.0f};
  EXPECT_EQ(AAX_SUCCESS, gui->GetViewSize(&size));
  EXPECT_EQ(-1.0f, size.vert) << "no editor is left to measure";
  gui->SetViewContainer(nullptr);
  gui->SetViewContainer(&mContainer);
  gui.reset();
  EXPECT_TRUE(mContainer.mSizeRequests.empty());
}

// Linked once: a second instance would leave the first one's list holding
// this GUI after the GUI is gone.
TEST_F(AaxEditorTest, AGUILinksToOneInstance)
{
  std::unique_ptr<qoaax::HostInstance> other = MakeInstance(*mModule, 1);
  ASSERT_TRUE(other);
  std::unique_ptr<AAX_IEffectGUI> gui = MakeGUI();
  EXPECT_EQ(AAX_ERROR_INITIALIZED, gui->Initialize(other->Parameters()));
  mInstance.reset();
  gui.reset();
  other.reset();
}

// A knob held when the host takes the editor away: the host sees the edit it
// was told of ended, whether the view, the GUI or the instance goes first.
TEST(AaxEditorTeardown, AKnobHeldWhenTheEditorIsTakenAwayEndsItsEdit)
{
  for (const EditorTeardown& teardown : kEditorTeardowns)
  {
    SCOPED_TRACE(teardown.what);
    LoneInstance lone;
    ASSERT_TRUE(lone.plug);
    auto* editor = new TestEditor(lone.plug.get(), 700, 368);
    editor->AddControl(new DragControl(lone.plug.get(), IRECT(0, 0, 100, 10), DryWet));
    lone.plug->AttachEditor(editor);
    qoaax::HostViewContainer view;
    int window = 0;
    view.mWindow = &window;
    lone.OpenGUI(&view);
    IMouseKeys left(true, false, false, false, false);
    editor->MousePressed(50, 5, &left);
    ASSERT_EQ((std::vector<std::string>{"t 13"}), AutomationLog(lone.automation));
    teardown.step(lone);
    EXPECT_EQ((std::vector<std::string>{"r 13"}), AutomationLog(lone.automation));
  }
}
