/*
 * Builds and drives the Windows editor fixture. One frame window, made once and shared by all
 * tests, logs the key messages it receives; each test gets a fresh plug-in whose editor holds the
 * fixture's controls, and SetUp picks those controls out by index. OpenAndDraw opens the editor in
 * the frame and sends it one redraw timer. TearDown resets the plug-in, checks that no editor
 * window class is left registered, and destroys whatever child windows remain in the frame. The
 * pixel helpers read the window or the back buffer as 0xRRGGBB for comparison, and CallsOf turns
 * recorded host calls into short strings.
 */
#include "tests/win/WinEditorFixture.h"

namespace win_test {

namespace {

constexpr char kFrameClass[] = "QoTestHostFrame";

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Each key message that reaches the frame is logged with its virtual-key code, so a test can
  // tell which keys got to the host window rather than stopping in the editor.
  if (message == WM_KEYDOWN) FrameMessages().push_back("keydown " + std::to_string(wParam));
  if (message == WM_KEYUP) FrameMessages().push_back("keyup " + std::to_string(wParam));
  return DefWindowProcA(window, message, wParam, lParam);
}

HINSTANCE ThisProgram()
{
  return GetModuleHandleA(nullptr);
}

// One frame for the whole program: destroying a captioned window waits for a
// window manager, which the test display does not have.
HWND Frame()
{
  // The static's initializer runs only on the first call, so the class is registered once per
  // program; if registration fails, frame stays null and SetUp's ASSERT_NE stops the test.
  static const ATOM registered = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = ThisProgram();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = kFrameClass;
    return RegisterClassA(&wc);
  }();
  static const HWND frame =
    registered ? CreateWindowExA(0, kFrameClass, "Host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 820,
                                 520, nullptr, nullptr, ThisProgram(), nullptr)
               : nullptr;
  // The frame is shared by every test, so each call moves it back to 0,0, sizes it to 820 by 520
  // and brings it to the foreground, whatever the previous test left.
  SetWindowPos(frame, nullptr, 0, 0, 820, 520, SWP_NOZORDER);
  SetForegroundWindow(frame);
  return frame;
}

// Returning TRUE keeps the enumeration going, so every child is destroyed.
BOOL CALLBACK DestroyChild(HWND window, LPARAM)
{
  DestroyWindow(window);
  return TRUE;
}

// Builds a suffix in a fixed order, e.g. left and shift held give " left shift".
std::string ShowKeys(const IMouseKeys* keys)
{
  std::string out;
  if (keys->mLeft) out += " left";
  if (keys->mRight) out += " right";
  if (keys->mShift) out += " shift";
  if (keys->mControl) out += " control";
  if (keys->mAlt) out += " alt";
  return out;
}

// Drops the top byte, so pixels compare as 0xRRGGBB whatever it held: 0xFF112233 becomes 0x112233.
std::vector<uint32_t> RgbOf(const uint32_t* pixels, int count)
{
  std::vector<uint32_t> out(pixels, pixels + count);
  for (uint32_t& p : out) p &= 0xFFFFFFu;
  return out;
}

}  // namespace

// A function-local static exists before its first use from FrameProc; SetUp empties it for each
// test.
std::vector<std::string>& FrameMessages()
{
  static std::vector<std::string> messages;
  return messages;
}

HWND TestWinEditor::PlaceEntry(IControl* control, IParam* param, const char* text)
{
  const IRECT* a = control->Area();
  // The entry is a child of the editor window placed at the control's area in editor pixels, e.g.
  // kKnobArea gives a 64 by 64 box at 112,33.
  mEntryHwnd = CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, a->mLeft,
                               a->mTop, a->Width(), a->Height(), mEditorHwnd, nullptr, mModuleHandle, nullptr);
  HFONT font = CreateFontA(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SendMessageA(mEntryHwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Keeps the EDIT class's own procedure in mEntryDefaultProc, as an open entry would, though no
  // other procedure is installed in its place.
  mEntryDefaultProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(mEntryHwnd, GWLP_WNDPROC));
  mEntryControl = control;
  mEntryParam = param;
  mEntryState = EntryIdle;
  return mEntryHwnd;
}

void RecordingControl::MousePressed(int32_t x, int32_t y, IMouseKeys* keys)
{
  // Recorded as e.g. "press 10,20 left shift"; the other handlers record no keys.
  mEvents.push_back("press " + std::to_string(x) + "," + std::to_string(y) + ShowKeys(keys));
}

void RecordingControl::MouseReleased(int32_t x, int32_t y, IMouseKeys*)
{
  mEvents.push_back("release " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingControl::WheelTurned(int32_t x, int32_t y, IMouseKeys*, int32_t delta)
{
  mEvents.push_back("wheel " + std::to_string(x) + "," + std::to_string(y) + " by " + std::to_string(delta));
}

void RecordingControl::MouseHovered(int32_t x, int32_t y, IMouseKeys*)
{
  mEvents.push_back("hover " + std::to_string(x) + "," + std::to_string(y));
}

bool RecordingControl::KeyPressed(int32_t, int32_t, int32_t key)
{
  mEvents.push_back("key " + std::to_string(key));
  // Returns false only for mRefusedKey, so a test can make this control decline one key and see
  // where it goes instead.
  return key != mRefusedKey;
}

std::vector<std::string> RecordingControl::Take()
{
  std::vector<std::string> events;
  // Swapping hands over the events and leaves mEvents empty, so each Take returns only what
  // arrived since the last one.
  events.swap(mEvents);
  return events;
}

void WinEditorTest::SetUp()
{
  // The frame log is shared by all tests, so it is emptied first.
  FrameMessages().clear();
  mFrame = Frame();
  ASSERT_NE(nullptr, mFrame);
  auto made = MakeEditor();
  mPlug = std::move(made.first);
  mEditor = made.second;
  // These indexes must match the order in which MakeEditor adds controls; reordering there makes
  // these static casts point at the wrong controls.
  mKnob = static_cast<IKnobMultiControlText*>(mEditor->GetControl(kKnobIndex));
  mRecorder = static_cast<RecordingControl*>(mEditor->GetControl(kRecorderIndex));
  mDelayKnob = static_cast<IKnobMultiControlText*>(mEditor->GetControl(kDelayKnobIndex));
  mKeyFallback = static_cast<RecordingControl*>(mEditor->mKeyFallback);
}

void WinEditorTest::TearDown()
{
  mPlug.reset();  // deletes the editor, which closes its window
  EXPECT_FALSE(ClassRegistered(ThisProgram())) << "an editor window was left open";
  // Children left in the shared frame, such as those from MakeChildWindow, are destroyed so the
  // next test starts with an empty frame.
  EnumChildWindows(mFrame, DestroyChild, 0);
}

std::pair<std::unique_ptr<TestHostPlug>, TestWinEditor*> WinEditorTest::MakeEditor(int32_t api, int32_t frameRate)
{
  std::unique_ptr<TestHostPlug> plug(new TestHostPlug(kParamCount, "1-1 2-2", 0, "TestPlug", "Test Product",
                                                      "Test Maker", 0x10300, 0x54706c31, 0x5473746d, 0, false, false,
                                                      false, api));
  // Parameters are defined in FixtureParam order, with the ranges and defaults the enum's comments
  // give.
  plug->Param(kLevel)->DefineDouble("Level", 50.0, 0.0, 100.0, 0.1, "", "", 1.0);
  plug->Param(kSwitch)->DefineBool("Switch", false, "", "");
  plug->Param(kDelay)->DefineDouble("Delay Time", 500.0, 10.0, 5000.0, 1.0, "ms", "", 1.0);

  TestWinEditor* editor = new TestWinEditor(plug.get(), kEditorWidth, kEditorHeight, frameRate);
  editor->mModuleHandle = ThisProgram();
  editor->SetBackgroundImage(104, "resources/img/bg.png");
  IFrameBitmap meter = editor->LoadBitmapResource(105, "resources/img/round-vu-meter.png", 26, false);
  editor->AddControl(new IBitmapControl(plug.get(), kMeterArea.mLeft, kMeterArea.mTop, -1, &meter));
  IFrameBitmap switchImage = editor->LoadBitmapResource(102, "resources/img/orange_on_off.png", 2, false);
  editor->AddControl(new ISwitchControl(plug.get(), kSwitchArea.mLeft, kSwitchArea.mTop, kSwitch, &switchImage));
  IFrameBitmap knob = editor->LoadBitmapResource(101, "resources/img/gold-dark-grey.png", 128, false);
  const IText style(14, IColor(255, 128, 128, 128), "Arial");
  editor->AddControl(
    new IKnobMultiControlText(plug.get(), kKnobArea.mLeft, kKnobArea.mTop, kLevel, &knob, &style, false, TextBelow, 0));
  editor->AddControl(new RecordingControl(plug.get(), kRecorderArea));
  editor->AddControl(new IKnobMultiControlText(plug.get(), kDelayKnobArea.mLeft, kDelayKnobArea.mTop, kDelay, &knob,
                                               &style, true, TextBelow, 0));
  editor->SetKeyFallbackControl(new RecordingControl(plug.get(), IRECT()));
  // From here the plug-in owns the editor, so the returned raw pointer is valid only while the
  // returned plug lives.
  plug->AttachEditor(editor);
  return {std::move(plug), editor};
}

void WinEditorTest::OpenAndDraw()
{
  ASSERT_NE(nullptr, mEditor->OpenEditor(mFrame));
  // Tick sends the redraw timer message straight to the window procedure, so the editor is drawn
  // without waiting for a real timer.
  Tick();
  mPlug->mCalls.clear();
}

LRESULT WinEditorTest::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  // SendMessageA runs the editor's window procedure before returning, so a test sees its effects
  // right after the call.
  return SendMessageA(mEditor->Window(), message, wParam, lParam);
}

void WinEditorTest::Tick()
{
  Send(WM_TIMER, IGraphicsWin::kRedrawTimer);
}

std::vector<uint32_t> WinEditorTest::Screen()
{
  return ReadWindow(mEditor->Window(), kEditorWidth, kEditorHeight);
}

std::vector<uint32_t> WinEditorTest::BackBuffer()
{
  return BackBufferOf(mEditor);
}

POINT WinEditorTest::ScreenPoint(int x, int y)
{
  POINT p = {x, y};
  ClientToScreen(mEditor->Window(), &p);
  return p;
}

HWND MakeChildWindow(HWND parent, int x, int y, int width, int height)
{
  return CreateWindowExA(0, kFrameClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, parent,
                         nullptr, ThisProgram(), nullptr);
}

::testing::AssertionResult MovePointerTo(POINT p)
{
  // The new position may not be reported at once, so the system is pumped until GetCursorPos
  // agrees; on failure the last position read is reported.
  SetCursorPos(p.x, p.y);
  POINT at = {};
  if (PumpUntil([&] { return GetCursorPos(&at) && at.x == p.x && at.y == p.y; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the pointer is at " << at.x << "," << at.y << ", not at " << p.x << ","
                                       << p.y;
}

std::vector<uint32_t> ReadWindow(HWND window, int width, int height)
{
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so pixel (x, y) is at y * width + x, the layout
  // DifferenceBounds expects.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  // Finishes pending GDI drawing so the blitted pixels are in bits before they are copied.
  GdiFlush();
  std::vector<uint32_t> out = RgbOf(static_cast<const uint32_t*>(bits), width * height);
  // The old bitmap goes back into the memory DC before the DIB is deleted, as a bitmap still
  // selected into a DC cannot be deleted.
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return out;
}

std::vector<uint32_t> BackBufferOf(IGraphics* editor)
{
  // Reads exactly kEditorWidth * kEditorHeight 32-bit pixels, so the editor's back buffer must be
  // at least that size.
  return RgbOf(static_cast<const uint32_t*>(editor->BackBufferPixels()), kEditorWidth * kEditorHeight);
}

IRECT DifferenceBounds(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
  // When no pixel differs, r keeps its default value, which is what the header calls empty.
  IRECT r;
  bool any = false;
  // Only the length both vectors share is compared.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
  {
    if (a[i] == b[i]) continue;
    // With width 700, index 1405 is x 5, y 2, giving {5, 2, 6, 3}; a later difference at (3, 4)
    // grows it to {3, 2, 6, 5}.
    const int x = static_cast<int>(i) % width;
    const int y = static_cast<int>(i) / width;
    r = any ? IRECT(std::min(r.mLeft, x), std::min(r.mTop, y), std::max(r.mRight, x + 1), std::max(r.mBottom, y + 1))
            : IRECT(x, y, x + 1, y + 1);
    any = true;
  }
  return r;
}

std::string Show(const IRECT& r)
{
  // E.g. kKnobArea shows as "{112, 33, 176, 97}".
  return "{" + std::to_string(r.mLeft) + ", " + std::to_string(r.mTop) + ", " + std::to_string(r.mRight) + ", " +
         std::to_string(r.mBottom) + "}";
}

bool ClassRegistered(HINSTANCE module)
{
  WNDCLASSA wc;
  return GetClassInfoA(module, "PlugWndClass", &wc) != 0;
}

std::vector<std::string> CallsOf(const TestHostPlug& plug)
{
  std::vector<std::string> out;
  // Only begin, inform and end calls are kept, as e.g. "begin 0", "inform 0", "end 0"; other kinds
  // are dropped.
  for (const HostCall& c : plug.mCalls)
  {
    const std::string idx = std::to_string(c.index);
    switch (c.kind)
    {
      case HostCallKind::BeginInform: out.push_back("begin " + idx); break;
      case HostCallKind::Inform: out.push_back("inform " + idx); break;
      case HostCallKind::EndInform: out.push_back("end " + idx); break;
      default: break;
    }
  }
  return out;
}

}  // namespace win_test
