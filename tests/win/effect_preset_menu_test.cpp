// The effect's own editor in real windows: its preset field clicked, the real
// popup menu and file dialogs answered by script, real program files.
#include "core/ChunkBuffer.h"
#include "effect/PresetFunctionsMenu.h"
#include "effect/QuorlaOrvane.h"
#include "graphics/IGraphics.h"
#include "tests/win/MessagePump.h"
#include "tests/win/ModalScript.h"
#include "tests/win/TempFolder.h"
#include "win/IGraphicsWin.h"
#include "win/ModuleHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace win_test;

namespace {

// Index of the preset field among the editor's controls. Field() casts the control at this index
// to PresetFunctionsMenu.
constexpr int32_t kMenuIndex = 19;
constexpr int32_t kSlots = 17;
// The field's rectangle in editor pixels, 400 by 18. Click presses at (200, 348), which lies
// inside it, and FieldPixels copies exactly this area.
constexpr RECT kField{103, 339, 503, 357};
// With nothing selected, Up wraps to the last menu item, so two Ups and Return pick the
// second-to-last item.
const std::vector<WPARAM> kSaveKeys{VK_UP, VK_UP, VK_RETURN};  // the last two items: Save, Load
const std::vector<WPARAM> kLoadKeys{VK_UP, VK_RETURN};

// Keys that pick factory preset `preset`: the first Down selects item 0, so preset + 1 Downs reach
// item preset. For 12 that is 13 Downs, then Return.
std::vector<WPARAM> PresetKeys(int32_t preset)
{
  std::vector<WPARAM> keys(static_cast<size_t>(preset) + 1, VK_DOWN);
  keys.push_back(VK_RETURN);
  return keys;
}

// Pumps messages until the editor's redraw timer has ticked: what it had to
// draw is then on the screen.
::testing::AssertionResult PumpATick(HWND editor)
{
  bool ticked = false;
  // Watches every pumped message and latches once the editor window receives its own redraw timer;
  // other windows' or timers' messages leave the flag unchanged.
  const auto seeTick = [&](const MSG& m) {
    ticked = ticked || (m.hwnd == editor && m.message == WM_TIMER && m.wParam == IGraphicsWin::kRedrawTimer);
    return true;
  };
  // Gives up after kArrivalMs, so a missing tick becomes a failure message rather than a hang.
  if (PumpUntil([&] { return ticked; }, kArrivalMs, seeTick)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the editor's redraw timer never ticked";
}

std::string ReadFile(const std::string& path)
{
  // u8path lets the UTF-8 names of the non-ASCII case open. A missing file leaves the stream
  // failed and the result empty.
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names a folder holds, as the system spells them.
std::vector<std::string> FileNames(const std::string& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
    names.push_back(entry.path().filename().u8string());
  return names;
}

// The effect with its editor open in a host window of its own.
class EditorInHost
{
public:
  EditorInHost()
  {
    mEffect->StoreSampleRate(44100.0);
    mEffect->SetMaxBlockSize(512);
    mEffect->ResetProcessing();
    // A visible top-level STATIC window stands in for the host's window; the editor is opened as
    // its child.
    mHost = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 760, 440, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    mEffect->Editor()->OpenEditor(mHost);
    mEditor = GetWindow(mHost, GW_CHILD);
    // Waits for one redraw so the first frame is on the screen before any pixels are read.
    EXPECT_TRUE(PumpATick(mEditor));
  }
  ~EditorInHost()
  {
    // The editor is closed while its parent window still exists; the host window is destroyed
    // afterwards.
    mEffect->Editor()->CloseEditor();
    DestroyWindow(mHost);
  }

  HWND Editor() const { return mEditor; }
  QuorlaOrvane& Effect() { return *mEffect; }
  PresetFunctionsMenu* Field() { return static_cast<PresetFunctionsMenu*>(mEffect->Editor()->GetControl(kMenuIndex)); }

  // A left click on the preset field; script answers what it opens.
  bool Click(ModalScript& script)
  {
    const LPARAM at = MAKELPARAM(200, 348);
    // SendMessage runs the press synchronously, and the menu and any dialog it opens run modally
    // inside that call. The script must therefore be armed around it to answer them; Run reports
    // whether each scripted step was answered.
    const bool done = script.Run([&] {
      SendMessageA(mEditor, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessageA(mEditor, WM_LBUTTONUP, 0, at);
    });
    // A tick after the menu closes puts any changed name on the screen for FieldPixels.
    EXPECT_TRUE(PumpATick(mEditor));
    return done;
  }

  // What the window shows of the preset field.
  std::vector<uint32_t> FieldPixels() const
  {
    const int w = kField.right - kField.left, h = kField.bottom - kField.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the section top-down, so row 0 is the field's top row and pixel (x,
    // y) sits at y * w + x.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(mEditor);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, kField.left, kField.top, SRCCOPY);
    // GDI may batch the BitBlt; flushing ensures the bits are written before they are copied out.
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(p, p + w * h);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(mEditor, screen);
    return pixels;
  }

  // Everything a menu command may change: the slots' names and states, the current slot and the values.
  std::string Snapshot()
  {
    ChunkBuffer presets;
    mEffect->SerializePresets(&presets);
    // The serialized presets carry the slots' names and states; the current index and each plain
    // value follow after "|" separators. std::to_string writes six decimals, so smaller
    // differences do not show.
    std::string text(reinterpret_cast<const char*>(presets.Data()), static_cast<size_t>(presets.Size()));
    text += "|" + std::to_string(mEffect->CurrentPresetIndex());
    for (int32_t i = 0; i < mEffect->ParamCount(); ++i) text += "|" + std::to_string(mEffect->Param(i)->mPlainValue);
    return text;
  }

  // The values as a user reads them (a program file keeps them as 32-bit floats).
  std::vector<std::string> Shown()
  {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < mEffect->ParamCount(); ++i)
    {
      char text[128] = {};
      // Formatted text hides the rounding of a 32-bit float round trip that the exact doubles
      // would show.
      mEffect->Param(i)->FormatValue(mEffect->Param(i)->mPlainValue, false, text, true);
      texts.push_back(text);
    }
    return texts;
  }

  void SetPlain(int32_t idx, double value)
  {
    mEffect->Param(idx)->mPlainValue = value;
    // Reports the change so the effect reacts as it would to an edit, not just to a written field.
    mEffect->ParamChanged(idx, false);
  }

private:
  std::unique_ptr<QuorlaOrvane> mEffect = std::make_unique<QuorlaOrvane>();
  HWND mHost = nullptr;
  HWND mEditor = nullptr;
};

class EffectPresetMenuTest : public ::testing::Test
{
protected:
  // The editor's window class and images come from this program.
  static void SetUpTestSuite() { gModuleHandle = GetModuleHandleA(nullptr); }
};

TEST_F(EffectPresetMenuTest, PickingAFactoryPresetAppliesItAndShowsItsName)
{
  EditorInHost host;
  ASSERT_NE(nullptr, host.Editor());
  EXPECT_STREQ("Default", host.Field()->Text());
  // Pixels of the "Default" name, kept to show later that the redraw reached the screen.
  const std::vector<uint32_t> before = host.FieldPixels();

  ModalScript script;
  script.Menu(PresetKeys(12));
  ASSERT_TRUE(host.Click(script)) << script.Failure();

  // A fresh instance with the same preset applied supplies the expected values.
  QuorlaOrvane reference;
  reference.ApplyPreset(12);
  EXPECT_EQ(12, host.Effect().CurrentPresetIndex());
  for (int32_t i = 0; i < reference.ParamCount(); ++i)
    EXPECT_EQ(reference.Param(i)->mPlainValue, host.Effect().Param(i)->mPlainValue) << i;
  EXPECT_STREQ("Slowly Sneaking", host.Field()->Text());
  EXPECT_NE(before, host.FieldPixels()) << "the new name is on the screen";

  // Escape leaves everything as it was.
  const std::string state = host.Snapshot();
  // The same script object is reused: Escape closes the menu without a choice, and the snapshot
  // must match exactly.
  script.Menu({VK_ESCAPE});
  ASSERT_TRUE(host.Click(script)) << script.Failure();
  EXPECT_EQ(state, host.Snapshot());
}

// Under an emulated 32-bit processor wine's file dialog stops at random (the
// test build reports these as skipped there).
class EffectFileDialogTest : public EffectPresetMenuTest
{
protected:
  // An empty path means the temporary folder could not be made; every test of the suite stops
  // then.
  void SetUp() override { ASSERT_FALSE(mFolder.empty()); }

  // Declared before mFolder, so it is built first and mFolder can be initialized from its path.
  TempFolder mTemp;
  const std::string mFolder = mTemp.Path();
};

TEST_F(EffectFileDialogTest, SaveProgramWritesAFileThatLoadsBackIntoAFreshInstance)
{
  struct Case
  {
    const char* folder;
    const char* name;
  };
  // One ASCII folder and name and one non-ASCII pair, so the dialog and the file I/O go through
  // UTF-8 both ways.
  for (const Case& c : {Case{"plain", "My Echo"}, Case{"日本", "入力"}})
  {
    SCOPED_TRACE(c.folder);
    const std::string folder = mTemp.Subfolder(c.folder);
    ASSERT_FALSE(folder.empty());
    EditorInHost saver;
    saver.SetPlain(LeftFeedback, 73.0);
    saver.SetPlain(LfoFrequency, 2.5);
    ModalScript script;
    // The chosen name has no extension. The save adds ".fxp", and the next check expects that as
    // the folder's only entry.
    script.Menu(kSaveKeys).ChooseFile(folder + c.name);
    ASSERT_TRUE(saver.Click(script)) << script.Failure();
    const std::string file = folder + c.name + ".fxp";
    EXPECT_EQ(std::vector<std::string>{std::string(c.name) + ".fxp"}, FileNames(folder))
      << "the file under its own name, with the extension added";
    ASSERT_EQ(124u, ReadFile(file).size());
    EXPECT_STREQ(c.name, saver.Effect().PresetName(0));
    EXPECT_STREQ(c.name, saver.Field()->Text());

    // Saved again under the same name: the replace prompt is answered yes.
    saver.SetPlain(Vintage, 0.0);
    ModalScript again;
    // The path now exists, so a replace prompt follows the file dialog; IDYES accepts it.
    again.Menu(kSaveKeys).ChooseFile(file).Press(IDYES);
    ASSERT_TRUE(saver.Click(again)) << again.Failure();
    // Exactly two modal windows came up: the file dialog and the replace prompt.
    ASSERT_EQ(2u, again.SeenDialogs().size());

    EditorInHost loader;
    ModalScript load;
    load.Menu(kLoadKeys).ChooseFile(file);
    ASSERT_TRUE(loader.Click(load)) << load.Failure();
    EXPECT_EQ(saver.Shown(), loader.Shown());
    for (int32_t i = 0; i < saver.Effect().ParamCount(); ++i)
      EXPECT_NEAR(saver.Effect().Param(i)->NormalizedValue(), loader.Effect().Param(i)->NormalizedValue(), 1e-7) << i;
    // Vintage was zeroed only before the second save, so zero here shows that the replaced file
    // was the one read.
    EXPECT_EQ(0.0, loader.Effect().Param(Vintage)->mPlainValue) << "the second save was loaded";
    EXPECT_STREQ(c.name, loader.Effect().PresetName(0));
    EXPECT_STREQ(c.name, loader.Field()->Text());
  }
}

TEST_F(EffectFileDialogTest, ACancelledDialogOrARefusedFileChangesNothing)
{
  EditorInHost host;
  host.SetPlain(DryWet, 20.0);
  const std::string existing = mFolder + "keep.fxp";
  // A file that exists but is not a program: it brings up the replace prompt on save and fails as
  // a load.
  std::ofstream(existing, std::ios::binary) << "not a program file";
  const std::string state = host.Snapshot();

  struct Case
  {
    const char* what;
    std::vector<WPARAM> keys;
    std::function<void(ModalScript&)> answer;
  };
  // For "replace refused", IDNO declines the prompt, and IDCANCEL then closes the file dialog that
  // comes back.
  const Case cases[] = {
    {"save cancelled", kSaveKeys, [](ModalScript& s) { s.Press(IDCANCEL); }},
    {"replace refused", kSaveKeys, [&](ModalScript& s) { s.ChooseFile(existing).Press(IDNO).Press(IDCANCEL); }},
    {"load cancelled", kLoadKeys, [](ModalScript& s) { s.Press(IDCANCEL); }},
    {"not a program", kLoadKeys, [&](ModalScript& s) { s.ChooseFile(existing); }},
  };
  // All cases share one host, so a case that changed anything would also fail every later case.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    ModalScript script;
    script.Menu(c.keys);
    c.answer(script);
    ASSERT_TRUE(host.Click(script)) << script.Failure();
    EXPECT_EQ(state, host.Snapshot());
    EXPECT_STREQ("Default", host.Field()->Text());
    // The refused replace must not have overwritten the existing file.
    EXPECT_EQ("not a program file", ReadFile(existing));
  }
}

}  // namespace
