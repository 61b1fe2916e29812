/*
 * Draws one line of text into a bitmap with a platform font: Measure gets its extent, Rasterize
 * paints it white on black into the reusable m_scratch bitmap, and DrawText blends the text colour
 * into the target weighted by the scratch's coverage, clipped to the bitmap and, unless DT_NOCLIP,
 * to rect. Windows goes through GDI on the scratch's DC; other platforms go through the QoGdi
 * functions on its bits.
 */
#include "platform/raster/raster_text.h"
#include "platform/raster/raster_blend.h"

#include <algorithm>
#include <cstring>

using namespace raster_detail;

RasterCachedFont::RasterCachedFont() : m_color(RASTER_RGBA(0, 0, 0, 255)) {}

RasterCachedFont::~RasterCachedFont()
{
  ReleaseFont();
}

void RasterCachedFont::ReleaseFont()
{
  if (m_font && (m_flags & RASTER_FONT_FLAG_OWNS_HFONT)) DeleteObject(m_font);
  m_font = nullptr;
  m_flags = 0;
}

void RasterCachedFont::SetFromHFont(HFONT font, int flags)
{
  // Setting the font already held only updates the flags, because ReleaseFont would delete an
  // owned font and then keep its dead handle.
  if (font == m_font)
  {
    m_flags = flags;
    return;
  }
  ReleaseFont();
  m_font = font;
  m_flags = flags;
}

RasterPixel RasterCachedFont::SetTextColor(RasterPixel color)
{
  const RasterPixel previous = m_color;
  m_color = color;
  return previous;
}

#ifdef _WIN32

bool RasterCachedFont::Measure(const char* text, int length, int* width, int* height)
{
  HDC dc = m_scratch.getDC();
  if (!dc) return false;
  HGDIOBJ previous = SelectObject(dc, m_font);
  SIZE size = {};
  const BOOL ok = GetTextExtentPoint32A(dc, text, length, &size);
  SelectObject(dc, previous);
  *width = size.cx;
  *height = size.cy;
  return ok != 0;
}

bool RasterCachedFont::Rasterize(const char* text, int length, int x)
{
  HDC dc = m_scratch.getDC();
  if (!dc) return false;
  HGDIOBJ previous = SelectObject(dc, m_font);
  // A transparent background keeps the black fill of the cell, and GdiFlush at the end makes GDI
  // finish before DrawText reads the bits directly.
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(255, 255, 255));
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const BOOL ok = TextOutA(dc, x, 0, text, length);
  SelectObject(dc, previous);
  GdiFlush();
  return ok != 0;
}

#else

bool RasterCachedFont::Measure(const char* text, int length, int* width, int* height)
{
  SIZE size = {};
  const BOOL ok = QoGdiGetTextExtent(m_font, text, length, &size);
  *width = size.cx;
  *height = size.cy;
  return ok != 0;
}

bool RasterCachedFont::Rasterize(const char* text, int length, int x)
{
  return QoGdiTextOut(m_font, x, 0, text, length, m_scratch.getBits(), m_scratch.getWidth(), m_scratch.getHeight(),
                      m_scratch.getRowSpan()) != 0;
}

#endif

int RasterCachedFont::DrawText(RasterIBitmap* bm, const char* str, int strcnt, RECT* rect, UINT dtFlags)
{
  if (!m_font || !str || !rect) return 0;
  const int length = strcnt < 0 ? static_cast<int>(std::strlen(str)) : strcnt;
  int width = 0, height = 0;
  if (length == 0 || !Measure(str, length, &width, &height) || height <= 0) return 0;
  if (dtFlags & DT_CALCRECT)
  {
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    // This returns before bm is checked, so measuring needs no bitmap.
    return height;
  }
  if (!bm || !bm->getBits()) return 0;

  long long left = rect->left;
  // For example, with rect 10..110 and width 40, the centred left is 10 + (100 - 40) / 2 = 40 and
  // the right-aligned left is 110 - 40 = 70.
  if (dtFlags & DT_CENTER)
    left += (static_cast<long long>(rect->right) - rect->left - width) / 2;
  else if (dtFlags & DT_RIGHT)
    left = static_cast<long long>(rect->right) - width;
  const long long top = rect->top;

  // Glyphs may reach a little beyond the advance widths; keep room for them.
  const int pad = height / 2 + 1;
  // For example, height 16 gives pad 9 and a cell 18 wider than the text, which is drawn at x = 9.
  const int cellWidth = width + 2 * pad;
  if (m_scratch.getWidth() < cellWidth || m_scratch.getHeight() < height)
    m_scratch.resize(std::max(m_scratch.getWidth(), cellWidth), std::max(m_scratch.getHeight(), height));
  // The scratch only ever grows; this check catches a resize that fell short.
  if (m_scratch.getWidth() < cellWidth || m_scratch.getHeight() < height) return 0;
  RasterFillRect(&m_scratch, 0, 0, cellWidth, height, 0);
  if (!Rasterize(str, length, pad)) return 0;

  long long clipLeft = 0, clipTop = 0, clipRight = bm->getWidth(), clipBottom = bm->getHeight();
  if (!(dtFlags & DT_NOCLIP))
  {
    clipLeft = std::max<long long>(clipLeft, rect->left);
    clipTop = std::max<long long>(clipTop, rect->top);
    clipRight = std::min<long long>(clipRight, rect->right);
    clipBottom = std::min<long long>(clipBottom, rect->bottom);
  }
  // Scratch column 0 lands at originX in the target; an empty overlap with the clip draws nothing
  // but still returns height.
  const long long originX = left - pad;
  const long long x0 = std::max(clipLeft, originX), x1 = std::min(clipRight, originX + cellWidth);
  const long long y0 = std::max(clipTop, top), y1 = std::min(clipBottom, top + height);

  // The coverage becomes the weight of an opaque pixel of the text colour.
  const int colorWeight = (dtFlags & RASTER_DT_USEFGALPHA) ? ByteWeight(static_cast<int>(RASTER_GETA(m_color))) : 256;
  // Alpha is forced to 255, so the colour's own alpha acts only through colorWeight.
  const RasterPixel ink = (m_color & ~RASTER_RGBA(0, 0, 0, 255)) | RASTER_RGBA(0, 0, 0, 255);
  const Combiner<CopyOp, true> combine;
  RasterPixel* bits = bm->getBits();
  const long long span = bm->getRowSpan();
  for (long long y = y0; y < y1; ++y)
  {
    const RasterPixel* cover = m_scratch.getBits() + (y - top) * m_scratch.getRowSpan();
    RasterPixel* out = bits + y * span;
    for (long long x = x0; x < x1; ++x)
    {
      // White glyphs make green the coverage; with colorWeight 256 the weight stays
      // ByteWeight(coverage), and zero coverage leaves the pixel untouched.
      const int coverage = static_cast<int>(RASTER_GETG(cover[x - originX]));
      if (coverage) out[x] = combine(out[x], ink, (ByteWeight(coverage) * colorWeight) >> 8);
    }
  }
  return height;
}
