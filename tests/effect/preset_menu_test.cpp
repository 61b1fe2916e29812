// The editor's preset field and its menu, clicked as a user does, with the
// menus and file dialogs answered by script and real program files.
#include "core/ChunkBuffer.h"
#include "effect/PresetFunctionsMenu.h"
#include "graphics/IPopupMenu.h"
#include "headless/IGraphicsHeadless.h"
#include "tests/effect/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Index of the preset field among the editor's controls.
constexpr int32_t kMenuIndex = 19;
// Item positions in the popup: slots 0–16, a separator at 17, then save at 18 and load at 19.
constexpr int32_t kSaveItem = 18;
constexpr int32_t kLoadItem = 19;
constexpr IMouseKeys kLeft(true, false, false, false, false);
constexpr IMouseKeys kRight(false, true, false, false, false);

// A folder of its own for each test, removed afterwards.
class ScratchFolder
{
public:
  ScratchFolder()
  {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps the folders of different tests apart, and remove_all first clears
    // anything left from an earlier run.
    mPath = fs::temp_directory_path() / (std::string("qo-presets-") + test->name());
    fs::remove_all(mPath);
    fs::create_directories(mPath);
  }
  ~ScratchFolder() { fs::remove_all(mPath); }
  // Returns a plain string path, for use as a std::string or through c_str.
  std::string operator/(const std::string& name) const { return (mPath / name).string(); }
  const fs::path& Path() const { return mPath; }

private:
  fs::path mPath;
};

// Everything a menu command may change: the slots' names and states, the current slot and the values.
std::string Snapshot(QuorlaOrvane& effect)
{
  ChunkBuffer presets;
  effect.SerializePresets(&presets);
  // The serialized presets, the current index and every plain value are joined with '|', so one
  // string comparison catches any change. std::to_string prints six decimals, so changes smaller
  // than 1e-6 go unseen.
  std::string text(reinterpret_cast<const char*>(presets.Data()), static_cast<size_t>(presets.Size()));
  text += "|" + std::to_string(effect.CurrentPresetIndex());
  for (int32_t i = 0; i < effect.ParamCount(); ++i) text += "|" + std::to_string(effect.Param(i)->mPlainValue);
  return text;
}

// An effect at 44.1 kHz with its editor open, clicked on its preset field.
struct MenuHarness
{
  MenuHarness() { editor->OpenEditor(nullptr); }

  void Click(const IMouseKeys& keys = kLeft)
  {
    IMouseKeys k = keys;
    // (200, 348) lies inside the field at (103, 339)–(503, 357); a press followed by a release
    // makes one click.
    editor->MousePressed(200, 348, &k);
    editor->MouseReleased(200, 348, &k);
  }
  // Picks an item; a file dialog it opens is answered with path (none: cancelled).
  void Choose(int32_t item, const std::string& path = "")
  {
    // The choice is queued before the click so the headless menu answers with it. A file answer is
    // queued only for a non-empty path; without one the dialog is cancelled.
    editor->QueueMenuChoice({item});
    if (!path.empty()) editor->QueueFileAnswer(path.c_str());
    Click();
  }
  // What the field shows once drawn.
  std::string Shown()
  {
    // Frames are drawn until none are pending, so Text reflects the last change.
    while (editor->RunFrame())
    {}
    return menu->Text();
  }
  double Plain(int32_t idx) const { return effect->Param(idx)->mPlainValue; }

  // Members initialize in declaration order, so editor and menu are read from an effect that
  // already exists. All three are set before the constructor body opens the editor.
  std::unique_ptr<EffectProbe> effect = MakeEffect(44100.0);
  IGraphicsHeadless* editor = static_cast<IGraphicsHeadless*>(effect->Editor());
  PresetFunctionsMenu* menu = static_cast<PresetFunctionsMenu*>(editor->GetControl(kMenuIndex));
};

class PresetMenu : public ::testing::Test, public MenuHarness
{
protected:
  ScratchFolder folder;
};

TEST_F(PresetMenu, ListsTheSlotsThenTheFileCommandsUnderTheField)
{
  EXPECT_EQ(Shown(), "Default");
  // With no choice queued, the menu is dismissed and nothing is applied.
  Click();  // dismissed: nothing queued
  ASSERT_EQ(editor->ShownMenus().size(), 1u);
  const IGraphicsHeadless::ShownMenu& shown = editor->ShownMenus()[0];
  EXPECT_EQ(shown.mAt, IRECT(103, 339, 503, 357));
  ASSERT_EQ(shown.mItems.size(), 20u);
  // The first 17 items are the preset names in slot order.
  for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(shown.mItems[i].mText, effect->PresetName(i)) << i;
  EXPECT_EQ(shown.mItems[17].mFlags, MenuItemSeparator);
  EXPECT_EQ(shown.mItems[kSaveItem].mText, "Save Program...");
  EXPECT_EQ(shown.mItems[kLoadItem].mText, "Load Program...");
  EXPECT_EQ(effect->CurrentPresetIndex(), 0);
  EXPECT_TRUE(editor->FileDialogs().empty());
}

TEST_F(PresetMenu, PickingAPresetAppliesItAndShowsItsName)
{
  // Item 12 applies slot 12.
  Choose(12);
  EXPECT_EQ(effect->CurrentPresetIndex(), 12);
  EXPECT_EQ(Plain(LeftFeedback), 44.0);
  EXPECT_EQ(Plain(DryWet), 54.0);
  EXPECT_EQ(Plain(LeftDelayTimeSync), 8.0);
  EXPECT_EQ(Shown(), "Slowly Sneaking");
}

TEST_F(PresetMenu, RightClickRedrawsTheFieldWithoutAMenu)
{
  Shown();
  Click(kRight);
  EXPECT_TRUE(editor->ShownMenus().empty());
  // Only copies to the screen made after this call are kept, so the check sees the redraw caused
  // by the right click.
  editor->ForgetScreenCopies();
  ASSERT_TRUE(editor->RunFrame());
  const IRECT field(103, 339, 503, 357);
  // The latest copy to the screen covers the whole field.
  EXPECT_EQ(editor->ScreenCopies().back().OverlapWith(field), field);
}

TEST_F(PresetMenu, SavedProgramLoadsIntoAFreshInstanceWithTheSameValuesAndName)
{
  SetPlain(*effect, LeftFeedback, 73.0);
  SetPlain(*effect, LfoFrequency, 2.5);
  SetPlain(*effect, Vintage, 0.0);
  const std::string file = folder / "My Echo.fxp";
  Choose(kSaveItem, file);
  ASSERT_EQ(editor->FileDialogs().size(), 1u);
  const IGraphicsHeadless::FileDialog& asked = editor->FileDialogs()[0];
  // The save dialog proposes the current slot's name. Its action is 1, while the load dialog below
  // uses 0.
  EXPECT_EQ(asked.mProposedFile, "Default");
  EXPECT_EQ(asked.mAction, 1);
  EXPECT_EQ(asked.mExtensions, "fxp");
  // Saving renames slot 0 after the file, without its extension.
  EXPECT_EQ(effect->PresetName(0), std::string("My Echo"));
  EXPECT_EQ(Shown(), "My Echo");
  EXPECT_EQ(fs::file_size(file), 124u);

  // A second harness with its own effect and editor, which shares no state with the first.
  MenuHarness fresh;
  fresh.Choose(kLoadItem, file);
  ASSERT_EQ(fresh.editor->FileDialogs().size(), 1u);
  EXPECT_EQ(fresh.editor->FileDialogs()[0].mAction, 0);
  for (int32_t i = 0; i < DelayParamCount; ++i)
  {
    EXPECT_NEAR(fresh.effect->Param(i)->NormalizedValue(), effect->Param(i)->NormalizedValue(), 1e-7) << i;
  }
  EXPECT_EQ(fresh.Plain(Vintage), 0.0);
  EXPECT_EQ(fresh.effect->PresetName(0), std::string("My Echo"));
  EXPECT_EQ(fresh.Shown(), "My Echo");
  // The next dialog starts where the last one ended.
  fresh.Choose(kSaveItem);
  // The folder remembered from the load becomes the starting folder of the next dialog.
  EXPECT_EQ(fs::path(fresh.editor->FileDialogs()[1].mFolder), folder.Path());
}

struct NameRow
{
  const char* what;
  const char* file;  // in the scratch folder
  const char* name;  // of the current slot afterwards
};

// The slot takes the file's last path component without its final extension; a dot in a folder
// name is ignored. A file named only ".fxp" leaves the name as it was, "Default".
const NameRow kNames[] = {
  {"plain name", "My Echo.fxp", "My Echo"},
  {"dotted folder, no extension", "a.b/c", "c"},
  {"several dots", "x.y.fxp", "x.y"},
  {"POSIX separator", "sub/posix.fxp", "posix"},
  // On Linux the backslash is part of the file's name, on Windows a separator.
  {"Windows separator", "sub\\win.fxp", "win"},
  {"only an extension", ".fxp", "Default"},
};

TEST_F(PresetMenu, SavingOrLoadingNamesTheCurrentSlotAfterTheFileAndStoresItsValues)
{
  fs::create_directories(folder.Path() / "a.b");
  fs::create_directories(folder.Path() / "sub");
  for (const NameRow& row : kNames)
  {
    // Each row runs once for save and once for load, each time with a fresh harness.
    for (const int32_t command : {kSaveItem, kLoadItem})
    {
      const std::string what = std::string(row.what) + (command == kSaveItem ? ", save" : ", load");
      const CoreString file((folder / row.file).c_str());
      MenuHarness harness;
      // A loaded file holds the default 50 %; a saved one the 81 % set before.
      if (command == kLoadItem)
      {
        // For a load, the file is first saved holding the reset DryWet of 50; DryWet is then moved
        // to 81, so the load must bring back 50.
        ASSERT_TRUE(harness.effect->SaveProgramFile(&file)) << what;
      }
      SetPlain(*harness.effect, DryWet, 81.0);
      harness.Choose(command, file.Get());
      EXPECT_EQ(harness.effect->PresetName(0), std::string(row.name)) << what;
      EXPECT_EQ(harness.Shown(), row.name) << what;
      SetPlain(*harness.effect, DryWet, 20.0);
      // DryWet is moved to 20 and slot 0 is applied again, which shows what the command stored in
      // the slot.
      harness.effect->ApplyPreset(0);
      EXPECT_EQ(harness.Plain(DryWet), command == kSaveItem ? 81.0 : 50.0) << what;
      // Removing the file lets the next command start without it.
      fs::remove(file.Get());
    }
  }
}

TEST_F(PresetMenu, CancelledOrRefusedFileCommandsChangeNothing)
{
  // Slot 3 makes the field show "DJ Scratching", and DryWet is then moved off the preset's value
  // before the snapshot.
  Choose(3);
  SetPlain(*effect, DryWet, 81.0);
  const std::string garbage = folder / "garbage.fxp";
  std::FILE* f = std::fopen(garbage.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a program file at all, but long enough to hold the header fields", f);
  std::fclose(f);
  struct Case
  {
    const char* what;
    int32_t command;
    std::string answer;  // empty: the dialog is cancelled
  };
  const Case cases[] = {
    {"cancelled save", kSaveItem, ""},
    {"cancelled load", kLoadItem, ""},
    {"save into a missing folder", kSaveItem, folder / "missing/x.fxp"},
    {"load of a missing file", kLoadItem, folder / "absent.fxp"},
    {"load of a file that is no program", kLoadItem, garbage},
  };
  // Each case is compared with this one snapshot, so a change left behind by any earlier case also
  // fails.
  const std::string before = Snapshot(*effect);
  for (const Case& c : cases)
  {
    Choose(c.command, c.answer);
    EXPECT_EQ(Snapshot(*effect), before) << c.what;
    EXPECT_EQ(Shown(), "DJ Scratching") << c.what;
  }
  // Every case opened exactly one dialog, refused files included.
  EXPECT_EQ(editor->FileDialogs().size(), 5u);
}

// A menu that reports whatever item the test names, as a faulty backend might.
class PickingEditor : public IGraphicsHeadless
{
public:
  using IGraphicsHeadless::IGraphicsHeadless;
  // The menu's own choice is ignored and mPick is reported, even an index that no item holds.
  IPopupMenu* RunPopupMenu(IPopupMenu* menu, IRECT*) override
  {
    menu->SetPickedIndex(mPick);
    return menu;
  }
  int32_t mPick = 0;
};

TEST(PresetMenuEntries, AnEntryThatIsNoSlotOrCommandChangesNothing)
{
  auto effect = MakeEffect(44100.0);
  auto* editor = new PickingEditor(effect.get(), 700, 368, 0, "");
  const IRECT area(0, 0, 100, 20);
  IText style;
  auto* menu = new PresetFunctionsMenu(effect.get(), &area, &style);
  editor->AddControl(menu);
  // The effect takes both the editor and, through the editor, the field added to it.
  effect->AttachEditor(editor);
  IMouseKeys left = kLeft;
  auto pick = [&](int32_t item) {
    editor->mPick = item;
    editor->MousePressed(5, 5, &left);
    while (editor->RunFrame())
    {}
  };
  // Item 2 applies slot 2, "Central Repeater".
  pick(2);
  ASSERT_EQ(effect->CurrentPresetIndex(), 2);
  const std::string before = Snapshot(*effect);
  // 17 is the separator, 20 lies past the last item, and −1 picks nothing; none of them is a slot
  // or a command.
  for (const int32_t item : {17, 20, -1})
  {
    pick(item);
    EXPECT_EQ(Snapshot(*effect), before) << item;
    EXPECT_STREQ(menu->Text(), "Central Repeater") << item;
  }
  // None of these indices opened a save or load dialog.
  EXPECT_TRUE(editor->FileDialogs().empty());
}

}  // namespace
