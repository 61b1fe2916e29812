// The editor images: "PNG" resources of the module.

#include "win/IGraphicsWin.h"

#include "platform/raster/raster.h"

#include <cstring>

namespace {

// The text after the last '.' of the name; without any '.', the text after
// its first character.
const char* ExtensionOf(const char* name)
{
  const char* p = name + std::strlen(name) - 1;
  while (p > name && *p != '.') --p;
  return p + 1;
}

}  // namespace

RasterIBitmap* IGraphicsWin::LoadPlatformBitmap(int32_t id, const char* name)
{
  if (!name || !*name || _stricmp(ExtensionOf(name), "png") != 0) return nullptr;
  return RasterLoadPNGFromResource(mModuleHandle, id);
}
