#include "graphics/PlatformEditor.h"

#include "headless/IGraphicsHeadless.h"

// The Windows editor window takes the module handle (win/ModuleHandle.h) for
// its images and window class; until it is built here the Windows modules
// carry the windowless editor, without images.
IGraphics* MakePlatformEditor(IPlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
{
  return new IGraphicsHeadless(plug, width, height, frameRate, "");
}
