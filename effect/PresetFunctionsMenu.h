#pragma once

#include "graphics/IControls.h"
#include "platform/containers/CoreMutex.h"
#include "platform/containers/CoreString.h"

#include <cstdint>

// The editor's preset field: shows the chosen preset's name and, on a left
// click, lists every preset slot followed by "Save Program..." and
// "Load Program...". A saved or loaded program file names the current slot
// after its base name. A dismissed menu, a cancelled dialog, a file that
// cannot be written or read, and an entry that is no slot change nothing.
class PresetFunctionsMenu : public ITextControl
{
public:
  PresetFunctionsMenu(PlugBase* plug, const IRECT* area, const IText* style);
  ~PresetFunctionsMenu() override;

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  bool Render(IGraphics* graphics) override;

private:
  void ShowMenu();
  // Asks for a program file and saves or loads it; true when that succeeded.
  bool RunProgramFileDialog(bool save, CoreString* file);

  CoreString mPresetFolder;
  int32_t mChosenPreset = 0;
  CoreMutex mMenuLock;
};
