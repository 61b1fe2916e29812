#include "graphics/PlatformEditor.h"

#include "mac/IGraphicsMac.h"

// The editor finds its images among the resources of the bundle it belongs to.
IGraphics* MakePlatformEditor(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
{
  auto* editor = new IGraphicsMac(plug, width, height, frameRate);
  editor->SetBundleId(QO_MAC_BUNDLE_ID);
  return editor;
}
