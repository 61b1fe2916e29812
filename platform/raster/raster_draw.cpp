/*
 * Implements the shape calls. WithPainter checks the bitmap and opacity, picks a combiner for the
 * mode and hands a Painter to the shape code. The shape code plots single pixels with a coverage
 * or fills clipped row spans. Rectangles, polygons and filled circles go row by row. Outlines of
 * circles, arcs and round-rectangle corners go through CircleOutline, which runs either a midpoint
 * walk on whole pixels or an antialiased pass by distance, while a Keep predicate picks which
 * offsets from the centre are plotted.
 */
#include "platform/raster/raster.h"
#include "platform/raster/raster_blend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using namespace raster_detail;

namespace {

// A full turn; an arc spanning this much keeps every point.
constexpr double kTwoPi = 6.283185307179586;
// Radii beyond this draw nothing: no bitmap is that large.
constexpr double kMaxRadius = 1 << 24;

// Draws one colour into a bitmap, clipped, through a combiner.
template <class Combine>
struct Painter
{
  RasterPixel* bits;
  // Kept in 64 bits so that y * span cannot overflow.
  long long span;
  int width;
  int height;
  RasterPixel color;
  int weight;
  Combine combine;

  // coverage runs from 0 to 256.
  void Plot(long long x, long long y, int coverage = 256) const
  {
    // Pixels outside the bitmap and zero coverage are dropped, so shapes may run past the edges.
    // Coverage scales the weight: weight 256 at coverage 128 combines at 128.
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
    RasterPixel& p = bits[y * span + x];
    p = combine(p, color, coverage >= 256 ? weight : (weight * coverage) >> 8);
  }

  // Pixels x0 to x1 inclusive of row y.
  void Span(long long y, long long x0, long long x1) const
  {
    if (y < 0 || y >= height) return;
    // Clamped to the row; a span wholly outside leaves x0 > x1, and the loop does nothing.
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, width - 1);
    RasterPixel* row = bits + y * span;
    for (long long x = x0; x <= x1; ++x) row[x] = combine(row[x], color, weight);
  }
};

template <class F>
void WithPainter(RasterIBitmap* dest, RasterPixel color, float alpha, int mode, F&& f)
{
  // Null bitmaps, bitmaps without pixels and zero opacity draw nothing.
  if (!dest || !dest->getBits()) return;
  const int weight = OpacityWeight(alpha);
  if (!weight) return;
  WithCombiner(mode, [&](auto combine) {
    Painter<decltype(combine)> p{
      dest->getBits(), dest->getRowSpan(), dest->getWidth(), dest->getHeight(), color, weight, combine};
    f(p);
  });
}

int CoverageOf(double c)
{
  // Fraction to weight, rounded: 0.5 gives 128, 0 and below give 0, and 1 and above give 256.
  return c <= 0.0 ? 0 : c >= 1.0 ? 256 : static_cast<int>(c * 256.0 + 0.5);
}

// floor(v) and ceil(v) clamped into a range that casts safely.
long long FloorClamped(double v, long long lo, long long hi)
{
  v = std::floor(v);
  // Comparing as doubles before the cast keeps huge or infinite values out of the conversion.
  return v < lo ? lo : v > hi ? hi : static_cast<long long>(v);
}
long long CeilClamped(double v, long long lo, long long hi)
{
  v = std::ceil(v);
  return v < lo ? lo : v > hi ? hi : static_cast<long long>(v);
}

long long FloorDiv(long long n, long long d)
{
  long long q = n / d;
  // C++ division truncates towards zero, so when the signs differ and there is a remainder the
  // quotient is one too high: -7 / 2 gives -3, corrected to -4.
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

long long CeilDiv(long long n, long long d)
{
  // ceil(n / d) is -floor(-n / d): 7 / 2 gives -floor(-3.5) = 4.
  return -FloorDiv(-n, d);
}

// Farther away, a circle of the largest radius cannot reach any bitmap.
constexpr double kMaxCentre = 1e9;

bool RadiusUsable(double cx, double cy, double r)
{
  // A NaN centre or radius fails these comparisons and is rejected.
  return std::fabs(cx) < kMaxCentre && std::fabs(cy) < kMaxCentre && r >= 0.0 && r <= kMaxRadius;
}

// Which points of a circle an outline keeps, by offset from the centre.
struct KeepAll
{
  bool operator()(double, double) const { return true; }
};

struct KeepArc
{
  double from;
  double span;
  bool operator()(double dx, double dy) const
  {
    if (span >= kTwoPi) return true;
    // atan2(dx, -dy) is 0 straight above the centre and pi / 2 to its right, which matches the
    // header's angles. rel is the angle past from, in [0, 2pi). With from 0 and span pi / 2, the
    // quarter from the top to the right is kept. The tolerance keeps the end point.
    double rel = std::fmod(std::atan2(dx, -dy) - from, kTwoPi);
    if (rel < 0.0) rel += kTwoPi;
    return rel <= span + 1e-9;
  }
};

// A quarter with inclusive bounds on the offsets.
struct KeepQuarter
{
  long long minX, maxX, minY, maxY;
  bool operator()(double dx, double dy) const { return dx >= minX && dx <= maxX && dy >= minY && dy <= maxY; }
};

// One-pixel outline of a circle with integer centre, each pixel once.
template <class P, class Keep>
void PlainCircle(const P& p, long long cx, long long cy, long long r, Keep keep)
{
  auto plot = [&](long long dx, long long dy) {
    if (keep(static_cast<double>(dx), static_cast<double>(dy))) p.Plot(cx + dx, cy + dy);
  };
  // Radius 0 is the centre pixel alone.
  if (r == 0)
  {
    plot(0, 0);
    return;
  }
  // A midpoint walk over one octant, from (r, 0) until y passes x; d decides when x steps inwards.
  long long x = r, y = 0, d = 1 - r;
  while (y <= x)
  {
    // On the axes and the diagonal the eight mirror images coincide in pairs, so only four are
    // plotted. Each pixel is then combined once, which counts under partial alpha and the add and
    // dodge modes.
    if (y == 0)
    {
      plot(x, 0);
      plot(-x, 0);
      plot(0, x);
      plot(0, -x);
    }
    else if (x == y)
    {
      plot(x, y);
      plot(-x, y);
      plot(x, -y);
      plot(-x, -y);
    }
    else
    {
      plot(x, y);
      plot(-x, y);
      plot(x, -y);
      plot(-x, -y);
      plot(y, x);
      plot(-y, x);
      plot(y, -x);
      plot(-y, -x);
    }
    ++y;
    // Trace for r 2: at (2, 0) the four axis pixels are plotted and d becomes 2; at (2, 1) eight
    // are plotted. x then drops to 1, and y 2 ends the walk with 12 pixels in all.
    if (d < 0)
    {
      d += 2 * y + 1;
    }
    else
    {
      --x;
      d += 2 * (y - x) + 1;
    }
  }
}

// Antialiased outline: each pixel covered by its distance from the circle.
template <class P, class Keep>
void SmoothCircle(const P& p, double cx, double cy, double r, Keep keep)
{
  // Rows within r + 1 of the centre, clamped to the bitmap; a circle off the bitmap gives y0 > y1.
  const long long y0 = CeilClamped(cy - r - 1.0, 0, p.height);
  const long long y1 = FloorClamped(cy + r + 1.0, -1, p.height - 1);
  auto run = [&](long long y, double dy, long long x0, long long x1) {
    for (long long x = x0; x <= x1; ++x)
    {
      const double dx = x - cx;
      // Coverage falls linearly with distance from the circle line and reaches 0 one pixel away.
      const int cov = CoverageOf(1.0 - std::fabs(std::sqrt(dx * dx + dy * dy) - r));
      if (cov && keep(dx, dy)) p.Plot(x, y, cov);
    }
  };
  for (long long y = y0; y <= y1; ++y)
  {
    const double dy = y - cy;
    // Each row visits only the ring between radii r - 1 and r + 1, since pixels outside it get no
    // coverage.
    const double outer2 = (r + 1.0) * (r + 1.0) - dy * dy;
    if (outer2 <= 0.0) continue;
    const double ox = std::sqrt(outer2);
    // Clamped to one past each edge so the loops stay short; Plot drops the -1 and width columns.
    const long long a = CeilClamped(cx - ox, -1, p.width);
    const long long d = FloorClamped(cx + ox, -1, p.width);
    const double inner2 = r > 1.0 ? (r - 1.0) * (r - 1.0) - dy * dy : -1.0;
    // Rows that miss the inner disc, and every row when r <= 1, take the whole chord as one run.
    if (inner2 <= 0.0)
    {
      run(y, dy, a, d);
      continue;
    }
    const double ix = std::sqrt(inner2);
    const long long b = FloorClamped(cx - ix, -1, p.width);
    // c is at least b + 1, so the two runs never share a pixel.
    const long long c = std::max(CeilClamped(cx + ix, -1, p.width), b + 1);
    run(y, dy, a, b);
    run(y, dy, c, d);
  }
}

template <class P, class Keep>
void CircleOutline(const P& p, double cx, double cy, double r, bool aa, Keep keep)
{
  if (aa)
  {
    SmoothCircle(p, cx, cy, r, keep);
  }
  else
  {
    // Centre and radius round to whole pixels: a radius of 2.5 becomes 3.
    PlainCircle(p, std::llround(cx), std::llround(cy), std::llround(r), keep);
  }
}

// Rows of a convex polygon: every pixel whose centre lies inside or on an edge.
template <class P>
void FillPolygon(const P& p, const int* xs, const int* ys, int count)
{
  long long top = LLONG_MAX, bottom = LLONG_MIN;
  for (int i = 0; i < count; ++i)
  {
    top = std::min<long long>(top, ys[i]);
    bottom = std::max<long long>(bottom, ys[i]);
  }
  // Rows between the highest and lowest vertex, clamped to the bitmap.
  top = std::max<long long>(top, 0);
  bottom = std::min<long long>(bottom, p.height - 1);
  for (long long y = top; y <= bottom; ++y)
  {
    // Each row takes the leftmost and rightmost crossing over all edges that reach it; for a
    // convex polygon the pixels between are inside.
    long long lo = LLONG_MAX, hi = LLONG_MIN;
    for (int i = 0; i < count; ++i)
    {
      const int j = (i + 1) % count;
      const long long xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
      if (y < std::min(ya, yb) || y > std::max(ya, yb)) continue;
      if (ya == yb)
      {
        // A horizontal edge on this row adds both its ends. So does a lone vertex, whose edge
        // joins it to itself.
        lo = std::min({lo, xa, xb});
        hi = std::max({hi, xa, xb});
        continue;
      }
      const long long dy = y - ya, dx = xb - xa, den = yb - ya;
      // Both factors below 2^31 keep the product below 2^62, so integer division is exact. lo
      // rounds up and hi rounds down, so only pixel centres inside are kept. Example: edge (0, 0)
      // to (3, 2) crosses row 1 at 1.5, giving lo 2 and hi 1 from this edge alone.
      if (std::llabs(dy) < (1LL << 31) && std::llabs(dx) < (1LL << 31))
      {
        lo = std::min(lo, xa + CeilDiv(dy * dx, den));
        hi = std::max(hi, xa + FloorDiv(dy * dx, den));
      }
      else
      {
        // Larger values fall back to doubles, clamped well inside long long.
        const double x = xa + static_cast<double>(dy) * static_cast<double>(dx) / static_cast<double>(den);
        lo = std::min(lo, CeilClamped(x, LLONG_MIN / 2, LLONG_MAX / 2));
        hi = std::max(hi, FloorClamped(x, LLONG_MIN / 2, LLONG_MAX / 2));
      }
    }
    // One span per row, so each pixel is combined once.
    if (lo <= hi) p.Span(y, lo, hi);
  }
}

}  // namespace

void RasterFillRect(RasterIBitmap* dest, int x, int y, int w, int h, RasterPixel color, float alpha, int mode)
{
  if (!dest || !dest->getBits()) return;
  if (!ClipSpan(&x, &w, dest->getWidth()) || !ClipSpan(&y, &h, dest->getHeight())) return;
  // An opaque plain copy fills the rows directly.
  if (IsPlainCopy(mode, OpacityWeight(alpha)))
  {
    RasterPixel* bits = dest->getBits();
    const long long span = dest->getRowSpan();
    for (int row = y; row < y + h; ++row) std::fill_n(bits + row * span + x, w, color);
    return;
  }
  WithPainter(dest, color, alpha, mode, [&](const auto& p) {
    for (int row = y; row < y + h; ++row) p.Span(row, x, x + w - 1);
  });
}

void RasterLine(RasterIBitmap* dest, int x1, int y1, int x2, int y2, RasterPixel color, float alpha, int mode, bool aa)
{
  WithPainter(dest, color, alpha, mode, [&](const auto& p) {
    // Walk the longer axis ("major"), one pixel (or two, antialiased) per step.
    long long ax = x1, ay = y1, bx = x2, by = y2;
    // The swaps make the first axis the longer one and order the ends along it, so each major step
    // moves the minor position by at most one.
    const bool steep = std::llabs(by - ay) > std::llabs(bx - ax);
    if (steep)
    {
      std::swap(ax, ay);
      std::swap(bx, by);
    }
    if (ax > bx)
    {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    auto plot = [&](long long major, long long minor, int cov) {
      if (steep)
        p.Plot(minor, major, cov);
      else
        p.Plot(major, minor, cov);
    };
    const long long dx = bx - ax, dy = by - ay;
    // A zero longer extent means both ends coincide, giving one pixel.
    if (dx == 0)
    {
      plot(ax, ay, 256);
      return;
    }
    // Steps beyond the bitmap along the major axis are skipped; the minor side is clipped by Plot.
    const long long from = std::max<long long>(ax, 0);
    const long long to = std::min<long long>(bx, (steep ? p.height : p.width) - 1);
    if (from > to) return;
    // The minor position at step m is ay + q + r / dx, with 0 <= r < dx.
    const unsigned long long product =
      static_cast<unsigned long long>(from - ax) * static_cast<unsigned long long>(std::llabs(dy));
    // The start is found by multiplying rather than stepping, so a clipped start lands where the
    // full walk would. Both factors stay below 2^32, so the unsigned product fits.
    long long q = static_cast<long long>(product / static_cast<unsigned long long>(dx));
    long long r = static_cast<long long>(product % static_cast<unsigned long long>(dx));
    // For a falling line the quotient becomes a floor, keeping r in [0, dx): after one step with
    // dy -1 and dx 3, q is -1 and r is 2, that is -1/3.
    if (dy < 0 && r != 0)
    {
      q = -q - 1;
      r = dx - r;
    }
    else if (dy < 0)
    {
      q = -q;
    }
    for (long long m = from; m <= to; ++m)
    {
      if (aa)
      {
        // The fraction splits coverage between the two nearest minor pixels. With r / dx a
        // quarter, frac is 64, so ay + q gets 192 and the next pixel 64.
        const int frac = static_cast<int>((r * 256) / dx);
        plot(m, ay + q, 256 - frac);
        if (frac) plot(m, ay + q + 1, frac);
      }
      else
      {
        // Without antialiasing the position rounds to the nearer pixel, and exactly a half rounds
        // up.
        plot(m, ay + q + (2 * r >= dx ? 1 : 0), 256);
      }
      // Since |dy| <= dx, one carry per step keeps r in [0, dx).
      r += dy;
      if (r >= dx)
      {
        r -= dx;
        ++q;
      }
      else if (r < 0)
      {
        r += dx;
        --q;
      }
    }
  });
}

void RasterArc(RasterIBitmap* dest, float cx, float cy, float r, float minAngle, float maxAngle, RasterPixel color,
               float alpha, int mode, bool aa)
{
  if (!RadiusUsable(cx, cy, r) || !std::isfinite(minAngle) || !std::isfinite(maxAngle)) return;
  // The angles may come in either order; the arc runs clockwise from the smaller one over their
  // difference.
  const double from = std::min(minAngle, maxAngle);
  const KeepArc keep{from, std::max(minAngle, maxAngle) - from};
  WithPainter(dest, color, alpha, mode, [&](const auto& p) { CircleOutline(p, cx, cy, r, aa, keep); });
}

void RasterCircle(RasterIBitmap* dest, float cx, float cy, float r, RasterPixel color, float alpha, int mode, bool aa)
{
  if (!RadiusUsable(cx, cy, r)) return;
  WithPainter(dest, color, alpha, mode, [&](const auto& p) { CircleOutline(p, cx, cy, r, aa, KeepAll()); });
}

void RasterFillCircle(RasterIBitmap* dest, float cx, float cy, float r, RasterPixel color, float alpha, int mode,
                      bool aa)
{
  if (!RadiusUsable(cx, cy, r)) return;
  WithPainter(dest, color, alpha, mode, [&](const auto& p) {
    // Antialiased: a pixel is covered by how far the edge lies beyond its centre.
    const double reach = aa ? r + 0.5 : static_cast<double>(r);
    // Without antialiasing, pixels whose centres lie within r are filled.
    const long long y0 = CeilClamped(cy - reach, 0, p.height);
    const long long y1 = FloorClamped(cy + reach, -1, p.height - 1);
    for (long long y = y0; y <= y1; ++y)
    {
      const double dy = y - cy;
      const double outer2 = reach * reach - dy * dy;
      if (outer2 < 0.0) continue;
      const double ox = std::sqrt(outer2);
      const long long x0 = CeilClamped(cx - ox, -1, p.width);
      const long long x1 = FloorClamped(cx + ox, -1, p.width);
      if (!aa)
      {
        p.Span(y, x0, x1);
        continue;
      }
      const double inner2 = (r - 0.5) * (r - 0.5) - dy * dy;
      // ix is the half-width of this row's part inside radius r - 0.5, which is drawn at full
      // coverage; -1 means the row has no such part.
      const double ix = r >= 0.5 && inner2 > 0.0 ? std::sqrt(inner2) : -1.0;
      for (long long x = x0; x <= x1; ++x)
      {
        // Edge pixels get r + 0.5 minus their distance: radius 2 and distance 2.2 give 0.3, or 77.
        const double dx = x - cx;
        if (std::fabs(dx) <= ix)
          p.Plot(x, y);
        else
          p.Plot(x, y, CoverageOf(r + 0.5 - std::sqrt(dx * dx + dy * dy)));
      }
    }
  });
}

void RasterRoundRect(RasterIBitmap* dest, int x, int y, int w, int h, int cornerRadius, RasterPixel color, float alpha,
                     int mode, bool aa)
{
  // Empty rectangles draw nothing.
  if (w <= 0 || h <= 0) return;
  WithPainter(dest, color, alpha, mode, [&](const auto& p) {
    const long long l = x, t = y, r = static_cast<long long>(x) + w - 1, b = static_cast<long long>(y) + h - 1;
    // The radius is capped so corners cannot overlap, and a negative radius becomes 0: w 5, h 3
    // and radius 4 give 1.
    const long long cr = std::max(0, std::min({cornerRadius, (w - 1) / 2, (h - 1) / 2}));
    const long long lx = l + cr, rx = r - cr, ty = t + cr, by = b - cr;
    // Where two corners share a centre, the left or top one takes the shared pixels.
    const long long rightFrom = lx == rx ? 1 : 0;
    const long long bottomFrom = ty == by ? 1 : 0;
    // Each quarter includes its two axis pixels, so the straight edges start one pixel past the
    // corner centres.
    CircleOutline(p, lx, ty, cr, aa, KeepQuarter{-cr, 0, -cr, 0});
    CircleOutline(p, rx, ty, cr, aa, KeepQuarter{rightFrom, cr, -cr, 0});
    CircleOutline(p, lx, by, cr, aa, KeepQuarter{-cr, 0, bottomFrom, cr});
    CircleOutline(p, rx, by, cr, aa, KeepQuarter{rightFrom, cr, bottomFrom, cr});
    if (lx + 1 <= rx - 1)
    {
      p.Span(t, lx + 1, rx - 1);
      // A one-row rectangle has top and bottom on the same row, drawn once; the sides below do the
      // same for one column.
      if (b != t) p.Span(b, lx + 1, rx - 1);
    }
    for (long long row = ty + 1; row <= by - 1; ++row)
    {
      p.Plot(l, row);
      if (r != l) p.Plot(r, row);
    }
  });
}

void RasterFillTriangle(RasterIBitmap* dest, int x1, int y1, int x2, int y2, int x3, int y3, RasterPixel color,
                        float alpha, int mode)
{
  const int xs[3] = {x1, x2, x3};
  const int ys[3] = {y1, y2, y3};
  RasterFillConvexPolygon(dest, xs, ys, 3, color, alpha, mode);
}

void RasterFillConvexPolygon(RasterIBitmap* dest, const int* xs, const int* ys, int count, RasterPixel color,
                             float alpha, int mode)
{
  // Null arrays or no vertices draw nothing.
  if (!xs || !ys || count < 1) return;
  WithPainter(dest, color, alpha, mode, [&](const auto& p) { FillPolygon(p, xs, ys, count); });
}

void RasterPutPixel(RasterIBitmap* dest, int x, int y, RasterPixel color, float alpha, int mode)
{
  WithPainter(dest, color, alpha, mode, [&](const auto& p) { p.Plot(x, y); });
}

RasterPixel RasterGetPixel(RasterIBitmap* src, int x, int y)
{
  if (!src || !src->getBits() || x < 0 || y < 0 || x >= src->getWidth() || y >= src->getHeight()) return 0;
  // The index is computed in 64 bits so large rows cannot overflow int.
  return src->getBits()[static_cast<long long>(y) * src->getRowSpan() + x];
}
