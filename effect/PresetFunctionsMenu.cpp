/*
 * Implements the preset field. Rendering shows the chosen preset's name. A left click builds a
 * popup of every preset slot plus save and load entries. A picked slot is applied at once, while
 * save or load runs a file dialog and renames the current preset after the file's base name.
 * mMenuLock lets one menu run at a time.
 */
#include "effect/PresetFunctionsMenu.h"

#include "core/PlugBase.h"
#include "graphics/IGraphics.h"
#include "graphics/IPopupMenu.h"

namespace {

// The separator takes index slots, so with 3 slots save is index 4 and load is index 5.
constexpr int32_t kSaveEntry = 1;  // after the separator that follows the slots
constexpr int32_t kLoadEntry = 2;

// The text after the last slash or backslash, without the extension that
// follows the last dot of that part.
void SetToBaseName(CoreString* out, const char* file)
{
  const char* start = file;
  const char* dot = nullptr;
  for (const char* p = file; *p; ++p)
  {
    if (*p == '/' || *p == '\\')
    {
      start = p + 1;
      // A dot inside a folder name is dropped, so "a.b/c" keeps "c" whole instead of cutting at
      // the folder's dot.
      dot = nullptr;
    }
    else if (*p == '.')
    {
      // Only the last dot counts: "x/name.v1.fxp" gives "name.v1".
      dot = p;
    }
  }
  out->Set(start);
  // A name with no dot keeps its full text; a leading dot such as ".fxp" leaves an empty name.
  if (dot) out->SetLen(static_cast<int>(dot - start));
}

}  // namespace

PresetFunctionsMenu::PresetFunctionsMenu(PlugBase* plug, const IRECT* area, const IText* style)
    : ITextControl(plug, area, style, "")
{}

PresetFunctionsMenu::~PresetFunctionsMenu() = default;

void PresetFunctionsMenu::MousePressed(int32_t, int32_t, IMouseKeys* keys)
{
  if (keys && keys->mLeft) ShowMenu();
  // Other buttons open no menu, but the field is still redrawn.
  SetRedrawPending();
  MarkDirty(true);
}

bool PresetFunctionsMenu::Render(IGraphics* graphics)
{
  mString.Set(mOwnerPlug->PresetName(mChosenPreset));
  return ITextControl::Render(graphics);
}

void PresetFunctionsMenu::ShowMenu()
{
  CoreMutexLock lock(&mMenuLock);
  IGraphics* editor = Editor();
  if (!editor) return;
  const int32_t slots = mOwnerPlug->PresetCount();
  IPopupMenu menu;
  for (int32_t i = 0; i < slots; ++i) menu.InsertText(mOwnerPlug->PresetName(i), -1, 0);
  menu.InsertSeparator(-1);
  menu.InsertText("Save Program...", -1, 0);
  menu.InsertText("Load Program...", -1, 0);

  IPopupMenu* picked = editor->RunPopupMenu(&menu, &mArea);
  // A null result leaves the chosen preset and the plug unchanged.
  if (!picked) return;
  const int32_t choice = picked->PickedIndex();
  if (choice >= 0 && choice < slots)
  {
    mChosenPreset = choice;
    mOwnerPlug->ApplyPreset(choice);
    return;
  }
  // Any index past the slots that is neither save nor load, such as the separator, returns without
  // action.
  const bool save = choice == slots + kSaveEntry;
  if (!save && choice != slots + kLoadEntry) return;

  CoreString file;
  if (!RunProgramFileDialog(save, &file)) return;
  CoreString baseName;
  SetToBaseName(&baseName, file.Get());
  // The current preset is renamed only after a save or load reported success.
  mOwnerPlug->ModifyCurrentPreset(baseName.Get());
  mChosenPreset = mOwnerPlug->CurrentPresetIndex();
  MarkDirty(true);
}

bool PresetFunctionsMenu::RunProgramFileDialog(bool save, CoreString* file)
{
  IGraphics* editor = Editor();
  // The save dialog proposes the current preset's name.
  file->Set(save ? mOwnerPlug->PresetName(mOwnerPlug->CurrentPresetIndex()) : "");
  // Mode 1 asks for a file to write and 0 for one to read; an empty result afterwards means no
  // file was chosen.
  editor->AskForFile(file, save ? 1 : 0, &mPresetFolder, "fxp");
  if (file->GetLength() == 0) return false;
  return save ? mOwnerPlug->SaveProgramFile(file) : mOwnerPlug->LoadProgramFile(file);
}
