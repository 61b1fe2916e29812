/*
 * Helpers shared by the raster tests split a packed pixel into integer channels, print it, compare
 * it within a tolerance, fill a whole bitmap and count the pixels that differ from one colour.
 * Each bitmap helper reads the size from getWidth and getHeight, so it always covers the whole
 * bitmap.
 */
#pragma once

#include "platform/raster/raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace raster_test {

struct Rgba
{
  int r, g, b, a;
};

inline Rgba Channels(RasterPixel p)
{
  return Rgba{static_cast<int>(RASTER_GETR(p)), static_cast<int>(RASTER_GETG(p)), static_cast<int>(RASTER_GETB(p)),
              static_cast<int>(RASTER_GETA(p))};
}

inline std::string Show(RasterPixel p)
{
  const Rgba c = Channels(p);
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) +
         ")";
}

// Every channel within tolerance of the expected one.
inline ::testing::AssertionResult Near(RasterPixel actual, Rgba want, int tolerance = 1)
{
  const Rgba c = Channels(actual);
  // A pixel passes only if all four channels, alpha included, pass; with the default tolerance of
  // 1, (254,0,0,255) matches a wanted (255,0,0,255) but (253,0,0,255) does not.
  if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
      std::abs(c.b - want.b) <= tolerance && std::abs(c.a - want.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << Show(actual) << " wanted (" << want.r << "," << want.g << ","
                                       << want.b << "," << want.a << ")";
}

inline void Fill(RasterIBitmap* bm, RasterPixel p)
{
  RasterFillRect(bm, 0, 0, bm->getWidth(), bm->getHeight(), p);
}

// Number of pixels that differ from p.
inline int CountOther(RasterIBitmap* bm, RasterPixel p)
{
  int n = 0;
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x) n += RasterGetPixel(bm, x, y) != p;
  return n;
}

}  // namespace raster_test
