#pragma once

// Pixel combination shared by the kit's drawing calls. Weights run from 0
// (keep the destination) to 256 (full effect).

#include "platform/raster/raster.h"

#include <type_traits>

namespace raster_detail {

constexpr int kShiftR = 8 * RASTER_PIXEL_R;
constexpr int kShiftG = 8 * RASTER_PIXEL_G;
constexpr int kShiftB = 8 * RASTER_PIXEL_B;
constexpr int kShiftA = 8 * RASTER_PIXEL_A;

// Opacity factor to weight; NaN and negatives give 0.
inline int OpacityWeight(float alpha)
{
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 256;
  return static_cast<int>(alpha * 256.0f + 0.5f);
}

// 0..255 to 0..256, so that 255 means all.
inline int ByteWeight(int v)
{
  return v + (v >> 7);
}

struct CopyOp
{
  static int Channel(int d, int s, int w) { return d + (((s - d) * w) >> 8); }
};

struct AddOp
{
  static int Channel(int d, int s, int w)
  {
    const int v = d + ((s * w) >> 8);
    return v > 255 ? 255 : v;
  }
};

struct DodgeOp
{
  static int Channel(int d, int s, int w)
  {
    int v = 255;
    if (s < 255)
    {
      v = (d * 255) / (255 - s);
      if (v > 255) v = 255;
    }
    return d + (((v - d) * w) >> 8);
  }
};

// Combines one source pixel into one destination pixel with weight w. With the
// source's alpha the weight shrinks by it and the destination's alpha grows as
// under a layer of that coverage; without it, alpha combines like a colour.
template <class Op, bool UseSourceAlpha>
struct Combiner
{
  RasterPixel operator()(RasterPixel d, RasterPixel s, int w) const
  {
    const int sa = static_cast<int>((s >> kShiftA) & 0xFF);
    const int da = static_cast<int>((d >> kShiftA) & 0xFF);
    if (UseSourceAlpha) w = (ByteWeight(sa) * w) >> 8;
    if (w <= 0) return d;
    if (std::is_same<Op, CopyOp>::value && w >= 256) return s;  // an opaque source pixel
    const int r = Op::Channel(static_cast<int>((d >> kShiftR) & 0xFF), static_cast<int>((s >> kShiftR) & 0xFF), w);
    const int g = Op::Channel(static_cast<int>((d >> kShiftG) & 0xFF), static_cast<int>((s >> kShiftG) & 0xFF), w);
    const int b = Op::Channel(static_cast<int>((d >> kShiftB) & 0xFF), static_cast<int>((s >> kShiftB) & 0xFF), w);
    const int a = UseSourceAlpha ? da + (((255 - da) * w) >> 8) : Op::Channel(da, sa, w);
    return (static_cast<RasterPixel>(r) << kShiftR) | (static_cast<RasterPixel>(g) << kShiftG) |
           (static_cast<RasterPixel>(b) << kShiftB) | (static_cast<RasterPixel>(a) << kShiftA);
  }
};

// Calls f with the combiner that mode selects; unknown operations copy.
template <class F>
void WithCombiner(int mode, F&& f)
{
  const bool useAlpha = (mode & RASTER_BLIT_USE_ALPHA) != 0;
  switch (mode & RASTER_BLIT_MODE_MASK)
  {
    case RASTER_BLIT_MODE_ADD:
      if (useAlpha)
        f(Combiner<AddOp, true>());
      else
        f(Combiner<AddOp, false>());
      break;
    case RASTER_BLIT_MODE_DODGE:
      if (useAlpha)
        f(Combiner<DodgeOp, true>());
      else
        f(Combiner<DodgeOp, false>());
      break;
    default:
      if (useAlpha)
        f(Combiner<CopyOp, true>());
      else
        f(Combiner<CopyOp, false>());
      break;
  }
}

// True for a plain copy at full opacity, which needs no per-pixel arithmetic.
inline bool IsPlainCopy(int mode, int weight)
{
  return weight >= 256 && (mode & (RASTER_BLIT_MODE_MASK | RASTER_BLIT_USE_ALPHA)) == RASTER_BLIT_MODE_COPY;
}

// Clips the span [start, start + length) to [0, limit); false when empty.
inline bool ClipSpan(int* start, int* length, int limit)
{
  long long s = *start;
  long long e = s + *length;
  if (s < 0) s = 0;
  if (e > limit) e = limit;
  if (e <= s) return false;
  *start = static_cast<int>(s);
  *length = static_cast<int>(e - s);
  return true;
}

}  // namespace raster_detail
