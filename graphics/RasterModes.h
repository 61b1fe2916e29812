#pragma once

// How the editor's records become the raster kit's pixels and modes.

#include "graphics/IGraphicsTypes.h"
#include "platform/raster/raster.h"

inline RasterPixel ColorToPixel(const IColor* color)
{
  return RASTER_RGBA(static_cast<unsigned>(color->mR), static_cast<unsigned>(color->mG),
                     static_cast<unsigned>(color->mB), static_cast<unsigned>(color->mA));
}

inline IColor PixelToColor(RasterPixel pixel)
{
  return IColor(static_cast<int32_t>(RASTER_GETA(pixel)), static_cast<int32_t>(RASTER_GETR(pixel)),
                static_cast<int32_t>(RASTER_GETG(pixel)), static_cast<int32_t>(RASTER_GETB(pixel)));
}

// No blend draws as BlendDefault at full opacity; unknown modes as BlendDefault.
inline int BlendRasterMode(const IChannelBlend* blend)
{
  switch (blend ? blend->mMode : BlendDefault)
  {
    case BlendOverwrite: return RASTER_BLIT_MODE_COPY;
    case BlendAdditive: return RASTER_BLIT_MODE_ADD | RASTER_BLIT_USE_ALPHA;
    case BlendDodge: return RASTER_BLIT_MODE_DODGE | RASTER_BLIT_USE_ALPHA;
    default: return RASTER_BLIT_MODE_COPY | RASTER_BLIT_USE_ALPHA;
  }
}

inline float BlendOpacity(const IChannelBlend* blend)
{
  return blend ? static_cast<float>(blend->mOpacity) : 1.0f;
}
