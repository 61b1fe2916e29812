#include "graphics/PlatformEditor.h"

#include "headless/IGraphicsHeadless.h"

// Tests and the bench draw the editor from the source tree's images.
IGraphics* MakePlatformEditor(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
{
  return new IGraphicsHeadless(plug, width, height, frameRate, QO_IMAGE_FOLDER);
}
