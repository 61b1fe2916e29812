#pragma once

// How the editor's records become the raster kit's pixels and modes.

#include "graphics/IGraphicsTypes.h"
#include "platform/lice/lice.h"

inline LICE_pixel ColorToPixel(const IColor* color)
{
  return LICE_RGBA(static_cast<unsigned>(color->mR), static_cast<unsigned>(color->mG), static_cast<unsigned>(color->mB),
                   static_cast<unsigned>(color->mA));
}

inline IColor PixelToColor(LICE_pixel pixel)
{
  return IColor(static_cast<int32_t>(LICE_GETA(pixel)), static_cast<int32_t>(LICE_GETR(pixel)),
                static_cast<int32_t>(LICE_GETG(pixel)), static_cast<int32_t>(LICE_GETB(pixel)));
}

// No blend draws as BlendDefault at full opacity; unknown modes as BlendDefault.
inline int BlendRasterMode(const IChannelBlend* blend)
{
  switch (blend ? blend->mMode : BlendDefault)
  {
    case BlendOverwrite: return LICE_BLIT_MODE_COPY;
    case BlendAdditive: return LICE_BLIT_MODE_ADD | LICE_BLIT_USE_ALPHA;
    case BlendDodge: return LICE_BLIT_MODE_DODGE | LICE_BLIT_USE_ALPHA;
    default: return LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA;
  }
}

inline float BlendOpacity(const IChannelBlend* blend)
{
  return blend ? static_cast<float>(blend->mOpacity) : 1.0f;
}
