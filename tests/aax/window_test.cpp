// The AAX module's editor window under wine: opened and closed in a real
// window of the host's through the GUI object, the Alt key read as it is
// while a press is handled, and a resize that grows the host's windows too.

#include "aax/AAX_CPlugEffectGUI.h"
#include "effect/QuorlaOrvane.h"
#include "tests/aax/AaxTestFixture.h"
#include "tests/win/MessagePump.h"
#include "win/IGraphicsWin.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

using namespace aaxtest;

namespace {

SIZE OuterSize(HWND window)
{
  RECT r{};
  GetWindowRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void SendAlt(bool down)
{
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = VK_MENU;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

// The keyboard's state, which the editor reads.
bool AltDown()
{
  return GetAsyncKeyState(VK_MENU) < 0;
}

// Pumps messages until done() holds and no key message is left. Key messages
// are dropped: Alt pressed and released alone puts the focused top-level
// window into its menu loop.
bool PumpDroppingKeys(const std::function<bool()>& done)
{
  const auto notAKey = [](const MSG& m) { return m.message < WM_KEYFIRST || m.message > WM_KEYLAST; };
  return win_test::PumpUntil([&] { return done() && !HIWORD(GetQueueStatus(QS_KEY)); }, win_test::kArrivalMs, notAKey);
}

// The host's windows: a top-level frame and, in it, the child window its view container hands out.
class AaxWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QoAaxTestFrame";
    RegisterClassExA(&wc);
    mFrame = CreateWindowExA(0, wc.lpszClassName, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 820, 520, nullptr,
                             nullptr, wc.hInstance, nullptr);
    mView = CreateWindowExA(0, wc.lpszClassName, "view", WS_CHILD | WS_VISIBLE, 0, 0, 700, 368, mFrame, nullptr,
                            wc.hInstance, nullptr);
    ASSERT_TRUE(mFrame && mView);

    mModule = DescribeModule();
    mInstance = MakeInstance(*mModule, 1);
    ASSERT_TRUE(mInstance);
    mPlug = PlugOf(*mInstance);
    mEditor = new IGraphicsWin(mPlug, 700, 368, 0);
    mEditor->mModuleHandle = GetModuleHandleA(nullptr);
    mEditor->AddControl(new DragControl(mPlug, IRECT(0, 0, 100, 10), DryWet));
    mPlug->AttachEditor(mEditor);
    AAX_Result result = -1;
    mGUI.reset(mInstance->MakeGUI(result));
    ASSERT_EQ(AAX_SUCCESS, result);
    mContainer.mWindow = mView;
  }

  void TearDown() override
  {
    mGUI.reset();
    mInstance.reset();
    if (mFrame) DestroyWindow(mFrame);
  }

  HWND EditorWindow() const { return static_cast<HWND>(mEditor->GetNativeView()); }

  HWND mFrame = nullptr;
  HWND mView = nullptr;
  std::unique_ptr<DescribedModule> mModule;
  std::unique_ptr<qoaax::HostInstance> mInstance;
  PlugAAX* mPlug = nullptr;
  IGraphicsWin* mEditor = nullptr;  // the instance's
  std::unique_ptr<AAX_IEffectGUI> mGUI;
  qoaax::HostViewContainer mContainer;
};

}  // namespace

TEST_F(AaxWindowTest, TheEditorOpensAsAChildOfTheHostsViewAndClosesWithIt)
{
  mGUI->SetViewContainer(&mContainer);
  HWND editor = EditorWindow();
  ASSERT_TRUE(editor);
  EXPECT_EQ(mView, GetParent(editor));
  char className[64] = {};
  GetClassNameA(editor, className, sizeof className);
  EXPECT_STREQ("PlugWndClass", className);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(700, client.right);
  EXPECT_EQ(368, client.bottom);
  EXPECT_TRUE(IsWindowVisible(editor));

  mGUI->SetViewContainer(nullptr);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(nullptr, GetWindow(mView, GW_CHILD));
  EXPECT_EQ(nullptr, mEditor->mViewContainer);
}

TEST_F(AaxWindowTest, AltIsTheKeysStateWhileThePressIsHandled)
{
  mGUI->SetViewContainer(&mContainer);
  HWND editor = EditorWindow();
  ASSERT_TRUE(editor);
  mContainer.mMouseDownAnswer = AAX_SUCCESS;

  // The message queue's key state says Alt, the keyboard does not.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_MENU] = 0x80;
  SetKeyboardState(keys);
  SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
  SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
  keys[VK_MENU] = 0;
  SetKeyboardState(keys);

  // Alt held on the keyboard throughout the second press. Wine's X11 driver
  // lets a held key go when a window's focus settles (it takes the X server's
  // keys, where Alt is up): Alt is pressed until the keyboard's state shows
  // it, and the press is made again until Alt is still down after it.
  const size_t firstPresses = mContainer.mMouseDowns.size();
  const auto pressWithAlt = [&] {
    if (!AltDown())
    {
      SendAlt(true);
      return false;
    }
    mContainer.mMouseDowns.resize(firstPresses);
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    return AltDown();
  };
  ASSERT_TRUE(PumpDroppingKeys(pressWithAlt)) << "Alt was never down throughout a press";
  SendAlt(false);
  ASSERT_TRUE(PumpDroppingKeys([] { return !AltDown(); })) << "Alt stayed down";

  ASSERT_EQ(2u, mContainer.mMouseDowns.size());
  EXPECT_EQ("13", mContainer.mMouseDowns[0].first);
  EXPECT_EQ(0u, mContainer.mMouseDowns[0].second);
  EXPECT_EQ(static_cast<uint32_t>(AAX_eModifiers_Option), mContainer.mMouseDowns[1].second);
  mGUI->SetViewContainer(nullptr);
}

TEST_F(AaxWindowTest, AResizeGrowsTheHostsViewAndFrameWithTheEditor)
{
  mGUI->SetViewContainer(&mContainer);
  ASSERT_TRUE(EditorWindow());
  const SIZE view = OuterSize(mView);
  const SIZE frame = OuterSize(mFrame);
  mEditor->SetEditorSize(720, 400);
  RECT client{};
  GetClientRect(EditorWindow(), &client);
  EXPECT_EQ(720, client.right);
  EXPECT_EQ(400, client.bottom);
  EXPECT_EQ(view.cx + 20, OuterSize(mView).cx);
  EXPECT_EQ(view.cy + 32, OuterSize(mView).cy);
  EXPECT_EQ(frame.cx + 20, OuterSize(mFrame).cx);
  EXPECT_EQ(frame.cy + 32, OuterSize(mFrame).cy);
  mGUI->SetViewContainer(nullptr);
}

// A knob held in the window when the host takes the editor away: the edit
// ends with the window, also when the instance goes before its GUI.
TEST_F(AaxWindowTest, AKnobHeldWhenTheEditorIsTakenAwayEndsItsEdit)
{
  for (const EditorTeardown& teardown : kEditorTeardowns)
  {
    SCOPED_TRACE(teardown.what);
    LoneInstance lone;
    ASSERT_TRUE(lone.plug);
    auto* editor = new IGraphicsWin(lone.plug.get(), 700, 368, 0);
    editor->mModuleHandle = GetModuleHandleA(nullptr);
    editor->AddControl(new DragControl(lone.plug.get(), IRECT(0, 0, 100, 10), DryWet));
    lone.plug->AttachEditor(editor);
    lone.OpenGUI(&mContainer);
    const HWND window = static_cast<HWND>(editor->GetNativeView());
    ASSERT_TRUE(window);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    ASSERT_EQ((std::vector<std::string>{"t 13"}), AutomationLog(lone.automation));
    teardown.step(lone);
    EXPECT_EQ((std::vector<std::string>{"r 13"}), AutomationLog(lone.automation));
    EXPECT_FALSE(IsWindow(window));
  }
}
