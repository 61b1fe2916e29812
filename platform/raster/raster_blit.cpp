/*
 * Implements whole-bitmap copies and the three blits. Each blit checks its arguments, turns alpha
 * into a 0..256 weight and clips to the bitmaps. WithCombiner then picks the pixel combination for
 * the mode, and the blit loops over the destination. A bitmap blitted into itself is read through
 * SourceCopy. The scaled and rotated blits work backwards: each destination pixel centre maps to a
 * source position, which is tested against a SourceArea and read by Sample, directly or
 * bilinearly.
 */
#include "platform/raster/raster.h"
#include "platform/raster/raster_blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace raster_detail;

namespace {

struct Rows
{
  RasterPixel* bits;
  int span;
  // The row address is computed in 64 bits, so y times span cannot overflow int.
  RasterPixel* Row(int y) const { return bits + static_cast<long long>(y) * span; }
};

Rows RowsOf(const RasterIBitmap* bm)
{
  return Rows{bm->getBits(), bm->getRowSpan()};
}

// A bitmap that blits into itself reads from a copy, so that no pixel is read
// after it was written.
class SourceCopy
{
public:
  SourceCopy(RasterIBitmap* dest, RasterIBitmap* src) : m_src(src)
  {
    if (dest == src)
    {
      RasterCopy(&m_copy, src);
      m_src = &m_copy;
    }
  }
  RasterIBitmap* get() const { return m_src; }

private:
  // lineAlign 1, so the copy's rows are exactly its width.
  RasterMemBitmap m_copy{0, 0, 1};
  RasterIBitmap* m_src;
};

// Bilinear mix of four pixels; fx and fy run from 0 to 255 towards the second.
inline RasterPixel Mix4(RasterPixel p00, RasterPixel p10, RasterPixel p01, RasterPixel p11, int fx, int fy)
{
  RasterPixel out = 0;
  for (int shift = 0; shift < 32; shift += 8)
  {
    // Every channel byte, alpha included, is weighted in fixed point, and +32768 rounds the 16-bit
    // shift. fx 128, fy 0 between 0 and 255 gives (255*128*256 + 32768) >> 16 = 128.
    const int top = static_cast<int>((p00 >> shift) & 0xFF) * (256 - fx) + static_cast<int>((p10 >> shift) & 0xFF) * fx;
    const int bottom =
      static_cast<int>((p01 >> shift) & 0xFF) * (256 - fx) + static_cast<int>((p11 >> shift) & 0xFF) * fx;
    const int v = (top * (256 - fy) + bottom * fy + 32768) >> 16;
    out |= static_cast<RasterPixel>(v) << shift;
  }
  return out;
}

// The source pixels a scaled or rotated blit may read: [left, right) x [top, bottom).
struct SourceArea
{
  int left, top, right, bottom;
  // Whether the pixel at continuous position (u, v) lies inside.
  bool Contains(double u, double v) const { return u >= left && u < right && v >= top && v < bottom; }
  int ClampX(long long x) const
  {
    // Filter neighbours outside the area read its edge pixels again. Callers check that the area
    // is not empty, so right - 1 >= left.
    return static_cast<int>(std::min<long long>(std::max<long long>(x, left), right - 1));
  }
  int ClampY(long long y) const
  {
    return static_cast<int>(std::min<long long>(std::max<long long>(y, top), bottom - 1));
  }
};

SourceArea AreaOfRect(const RasterIBitmap* src, double x, double y, double w, double h)
{
  const double width = src->getWidth();
  const double height = src->getHeight();
  auto clamp = [](double v, double limit) { return static_cast<int>(std::min(std::max(v, 0.0), limit)); };
  // Partly covered pixels count: x 1.5 with w 2 gives left 1 and right 4. Edges are clamped to the
  // bitmap, so the area can come out empty.
  return SourceArea{clamp(std::floor(x), width), clamp(std::floor(y), height), clamp(std::ceil(x + w), width),
                    clamp(std::ceil(y + h), height)};
}

// Reads at continuous source position (u, v), where pixel k spans [k, k + 1).
inline RasterPixel Sample(const Rows& s, const SourceArea& area, double u, double v, bool filter)
{
  // Unfiltered reads take the pixel under (u, v); callers test that position against the area
  // first.
  if (!filter) return s.Row(static_cast<int>(std::floor(v)))[static_cast<int>(std::floor(u))];
  // The half-pixel shift puts pixel centres on whole numbers. u 3.5 reads pixel 3 alone, while u
  // 3.75 gives x0 3 and fx 64, a quarter of pixel 4.
  const double fu = u - 0.5;
  const double fv = v - 0.5;
  const long long x0 = static_cast<long long>(std::floor(fu));
  const long long y0 = static_cast<long long>(std::floor(fv));
  const int fx = static_cast<int>((fu - static_cast<double>(x0)) * 256.0);
  const int fy = static_cast<int>((fv - static_cast<double>(y0)) * 256.0);
  const RasterPixel* r0 = s.Row(area.ClampY(y0));
  const RasterPixel* r1 = s.Row(area.ClampY(y0 + 1));
  const int xa = area.ClampX(x0);
  const int xb = area.ClampX(x0 + 1);
  // The min keeps both fractions within Mix4's 0..255 range.
  return Mix4(r0[xa], r0[xb], r1[xa], r1[xb], std::min(fx, 255), std::min(fy, 255));
}

bool IsUsableSize(float w, float h)
{
  // NaN fails every comparison, so it is rejected here along with zero, negative and infinite
  // sizes.
  return w > 0.0f && h > 0.0f && std::isfinite(w) && std::isfinite(h);
}

}  // namespace

void RasterCopy(RasterIBitmap* dest, RasterIBitmap* src)
{
  // A bitmap copied onto itself needs no work.
  if (!dest || !src || dest == src) return;
  const int w = src->getWidth();
  const int h = src->getHeight();
  dest->resize(w, h);
  // If the resize failed, dest has another size and nothing is copied, so no row is overrun.
  if (dest->getWidth() != w || dest->getHeight() != h) return;
  const Rows d = RowsOf(dest);
  const Rows s = RowsOf(src);
  // Copied row by row, since the two bitmaps may pad their rows differently.
  for (int y = 0; y < h; ++y) std::memcpy(d.Row(y), s.Row(y), sizeof(RasterPixel) * static_cast<size_t>(w));
}

void RasterBlit(RasterIBitmap* dest, RasterIBitmap* src, int dstx, int dsty, int srcx, int srcy, int srcw, int srch,
                float alpha, int mode)
{
  if (!dest || !src) return;
  const int weight = OpacityWeight(alpha);
  if (!weight) return;
  // Held as long long so that sums of offsets and widths near the int limits cannot overflow.
  // Example: srcx -3, srcw 10 and dstx 0 leave 7 columns, read from source column 0 into
  // destination column 3.
  long long sx = srcx, sy = srcy, w = srcw, h = srch, dx = dstx, dy = dsty;
  // Clip to the source, moving the destination along, then to the destination.
  if (sx < 0)
  {
    w += sx;
    dx -= sx;
    sx = 0;
  }
  if (sy < 0)
  {
    h += sy;
    dy -= sy;
    sy = 0;
  }
  w = std::min<long long>(w, src->getWidth() - sx);
  h = std::min<long long>(h, src->getHeight() - sy);
  if (dx < 0)
  {
    w += dx;
    sx -= dx;
    dx = 0;
  }
  if (dy < 0)
  {
    h += dy;
    sy -= dy;
    dy = 0;
  }
  w = std::min<long long>(w, dest->getWidth() - dx);
  h = std::min<long long>(h, dest->getHeight() - dy);
  if (w <= 0 || h <= 0) return;

  // Made after the early returns, so a self-blit that draws nothing copies nothing.
  SourceCopy source(dest, src);
  const Rows d = RowsOf(dest);
  const Rows s = RowsOf(source.get());
  const int cols = static_cast<int>(w);
  const int rows = static_cast<int>(h);
  if (IsPlainCopy(mode, weight))
  {
    // Source and destination are distinct bitmaps here, so the memcpy ranges cannot overlap.
    for (int y = 0; y < rows; ++y)
      std::memcpy(d.Row(static_cast<int>(dy) + y) + dx, s.Row(static_cast<int>(sy) + y) + sx,
                  sizeof(RasterPixel) * static_cast<size_t>(cols));
    return;
  }
  // The generic lambda is built once per combiner type, so the per-pixel loop holds no mode
  // switch.
  WithCombiner(mode, [&](auto combine) {
    for (int y = 0; y < rows; ++y)
    {
      RasterPixel* out = d.Row(static_cast<int>(dy) + y) + dx;
      const RasterPixel* in = s.Row(static_cast<int>(sy) + y) + sx;
      for (int x = 0; x < cols; ++x) out[x] = combine(out[x], in[x], weight);
    }
  });
}

void RasterScaledBlit(RasterIBitmap* dest, RasterIBitmap* src, int dstx, int dsty, int dstw, int dsth, float srcx,
                      float srcy, float srcw, float srch, float alpha, int mode)
{
  if (!dest || !src || dstw <= 0 || dsth <= 0 || !IsUsableSize(srcw, srch)) return;
  if (!std::isfinite(srcx) || !std::isfinite(srcy)) return;
  const int weight = OpacityWeight(alpha);
  if (!weight) return;
  int x0 = dstx, cols = dstw, y0 = dsty, rows = dsth;
  // Only the destination is clipped here; the source side is settled by the area tests below.
  if (!ClipSpan(&x0, &cols, dest->getWidth()) || !ClipSpan(&y0, &rows, dest->getHeight())) return;

  SourceCopy source(dest, src);
  const SourceArea area = AreaOfRect(source.get(), srcx, srcy, srcw, srch);
  if (area.left >= area.right || area.top >= area.bottom) return;
  const bool filter = (mode & RASTER_BLIT_FILTER_BILINEAR) != 0;
  // Source pixels per destination pixel. srcw 2 over dstw 4 gives 0.5, so columns 0..3 sample at
  // 0.25, 0.75, 1.25 and 1.75, which is two columns per source pixel.
  const double stepX = static_cast<double>(srcw) / dstw;
  const double stepY = static_cast<double>(srch) / dsth;
  // Destination pixel i samples the source at the image of its centre.
  auto sourceX = [&](int x) { return srcx + (x - static_cast<double>(dstx) + 0.5) * stepX; };
  auto sourceY = [&](int y) { return srcy + (y - static_cast<double>(dsty) + 0.5) * stepY; };
  auto inColumns = [&](int x) {
    const double u = sourceX(x);
    return u >= area.left && u < area.right;
  };
  // The columns that land inside the source form one run.
  int first = x0;
  while (first < x0 + cols && !inColumns(first)) ++first;
  // stepX is positive, so sourceX grows with x and the in-area columns are contiguous; their
  // bounds are found once for all rows.
  int last = first;
  while (last < x0 + cols && inColumns(last)) ++last;
  // No column maps into the area.
  if (first == last) return;

  const Rows d = RowsOf(dest);
  const Rows s = RowsOf(source.get());
  WithCombiner(mode, [&](auto combine) {
    for (int y = y0; y < y0 + rows; ++y)
    {
      const double v = sourceY(y);
      // Destination pixels whose source position falls outside the area keep their value,
      // including those opposite source-rectangle parts beyond the bitmap.
      if (v < area.top || v >= area.bottom) continue;
      RasterPixel* out = d.Row(y);
      for (int x = first; x < last; ++x) out[x] = combine(out[x], Sample(s, area, sourceX(x), v, filter), weight);
    }
  });
}

void RasterRotatedBlit(RasterIBitmap* dest, RasterIBitmap* src, int dstx, int dsty, int dstw, int dsth, float srcx,
                       float srcy, float srcw, float srch, float angle, bool cliptosourcerect, float alpha, int mode,
                       float rotxcent, float rotycent)
{
  if (!dest || !src || dstw <= 0 || dsth <= 0 || !IsUsableSize(srcw, srch)) return;
  if (!std::isfinite(srcx) || !std::isfinite(srcy) || !std::isfinite(angle)) return;
  const int weight = OpacityWeight(alpha);
  if (!weight) return;
  int x0 = dstx, cols = dstw, y0 = dsty, rows = dsth;
  if (!ClipSpan(&x0, &cols, dest->getWidth()) || !ClipSpan(&y0, &rows, dest->getHeight())) return;

  SourceCopy source(dest, src);
  // Without cliptosourcerect, any pixel of the source bitmap may be read.
  const SourceArea area = cliptosourcerect ? AreaOfRect(source.get(), srcx, srcy, srcw, srch)
                                           : SourceArea{0, 0, source.get()->getWidth(), source.get()->getHeight()};
  if (area.left >= area.right || area.top >= area.bottom) return;
  const bool filter = (mode & RASTER_BLIT_FILTER_BILINEAR) != 0;
  // The rotation centre in destination coordinates: the rectangle's middle moved by (rotxcent,
  // rotycent).
  const double cx = dstx + dstw * 0.5 + rotxcent;
  const double cy = dsty + dsth * 0.5 + rotycent;
  const double c = std::cos(static_cast<double>(angle));
  const double sn = std::sin(static_cast<double>(angle));
  const double scaleX = static_cast<double>(srcw) / dstw;
  const double scaleY = static_cast<double>(srch) / dsth;

  const Rows d = RowsOf(dest);
  const Rows s = RowsOf(source.get());
  WithCombiner(mode, [&](auto combine) {
    for (int y = y0; y < y0 + rows; ++y)
    {
      RasterPixel* out = d.Row(y);
      const double py = y + 0.5 - cy;
      for (int x = x0; x < x0 + cols; ++x)
      {
        const double px = x + 0.5 - cx;
        // Turn the pixel centre back by the angle, then map it into the source.
        const double u = srcx + (c * px + sn * py + cx - dstx) * scaleX;
        const double v = srcy + (-sn * px + c * py + cy - dsty) * scaleY;
        // Every pixel of the clipped destination rectangle is tested; those mapping outside the
        // area keep their value.
        if (!area.Contains(u, v)) continue;
        out[x] = combine(out[x], Sample(s, area, u, v, filter), weight);
      }
    }
  });
}
