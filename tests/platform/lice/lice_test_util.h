/*
 * Helpers shared by the LICE tests. Rgba splits a pixel into int channels and Show prints it as
 * "(r,g,b,a)". Near checks a pixel against an expected Rgba within a tolerance per channel. Fill
 * paints a whole bitmap, and CountOther counts the pixels that differ from a given value.
 */
#pragma once

#include "platform/lice/lice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lice_test {

struct Rgba
{
  // The channels are plain ints, so expected values can be written as literals and differences
  // taken with std::abs without unsigned wraparound.
  int r, g, b, a;
};

inline Rgba Channels(LICE_pixel p)
{
  return Rgba{static_cast<int>(LICE_GETR(p)), static_cast<int>(LICE_GETG(p)), static_cast<int>(LICE_GETB(p)),
              static_cast<int>(LICE_GETA(p))};
}

inline std::string Show(LICE_pixel p)
{
  const Rgba c = Channels(p);
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) +
         ")";
}

// Every channel within tolerance of the expected one.
inline ::testing::AssertionResult Near(LICE_pixel actual, Rgba want, int tolerance = 1)
{
  const Rgba c = Channels(actual);
  // The default tolerance of 1 allows for rounding in blends; a wanted 128 accepts anything from
  // 127 to 129.
  if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
      std::abs(c.b - want.b) <= tolerance && std::abs(c.a - want.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << Show(actual) << " wanted (" << want.r << "," << want.g << ","
                                       << want.b << "," << want.a << ")";
}

inline void Fill(LICE_IBitmap* bm, LICE_pixel p)
{
  LICE_FillRect(bm, 0, 0, bm->getWidth(), bm->getHeight(), p);
}

// Number of pixels that differ from p.
inline int CountOther(LICE_IBitmap* bm, LICE_pixel p)
{
  int n = 0;
  for (int y = 0; y < bm->getHeight(); ++y)
    for (int x = 0; x < bm->getWidth(); ++x) n += LICE_GetPixel(bm, x, y) != p;
  return n;
}

}  // namespace lice_test
