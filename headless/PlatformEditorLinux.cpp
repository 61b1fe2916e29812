#include "graphics/PlatformEditor.h"

#include "headless/IGraphicsHeadless.h"

// The Linux module lies in <bundle>/Contents/<processor>-linux and its images in
// <bundle>/Contents/Resources.
IGraphics* MakePlatformEditor(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
{
  CoreString images;
  IGraphicsHeadless::ModuleFolder(&images);
  if (images.GetLength() > 0) images.Append("/../Resources");
  return new IGraphicsHeadless(plug, width, height, frameRate, images.Get());
}
