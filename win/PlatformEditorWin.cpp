#include "graphics/PlatformEditor.h"

#include "win/IGraphicsWin.h"
#include "win/ModuleHandle.h"

// The window class and the images belong to the module the editor is built in.
IGraphics* MakePlatformEditor(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
{
  auto* editor = new IGraphicsWin(plug, width, height, frameRate);
  editor->mModuleHandle = static_cast<HINSTANCE>(gModuleHandle);
  return editor;
}
