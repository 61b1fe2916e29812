/*
 * Implements the two bitmap kinds. RasterMemBitmap keeps its pixels in one heap block, reused when
 * it already holds enough pixels and cleared on every size change. On Windows, RasterSysBitmap
 * instead creates a memory device context once and swaps in a fresh 32-bit section on each size
 * change.
 */
#include "platform/raster/raster.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

// A lineAlign of zero or less becomes 1, so resize never divides by zero.
RasterMemBitmap::RasterMemBitmap(int width, int height, int lineAlign) : m_lineAlign(lineAlign > 0 ? lineAlign : 1)
{
  resize(width, height);
}

RasterMemBitmap::~RasterMemBitmap()
{
  delete[] m_bits;
}

bool RasterMemBitmap::resize(int width, int height)
{
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == m_width && height == m_height) return false;
  // Width is rounded up to a multiple of lineAlign: width 5 with lineAlign 4 gives a span of 8, so
  // 3 rows take 24 pixels.
  const long long span = (static_cast<long long>(width) + m_lineAlign - 1) / m_lineAlign * m_lineAlign;
  const long long count = span * height;
  // A smaller size keeps the present block; only a span beyond int range or a larger pixel count
  // allocates.
  if (span > INT_MAX || static_cast<unsigned long long>(count) > m_capacity)
  {
    RasterPixel* bits = span <= INT_MAX && static_cast<unsigned long long>(count) <= SIZE_MAX / sizeof(RasterPixel)
                          ? new (std::nothrow) RasterPixel[static_cast<size_t>(count)]
                          : nullptr;
    if (!bits)
    {
      // Out of memory: an empty bitmap rather than a wrong-sized one.
      delete[] m_bits;
      m_bits = nullptr;
      m_capacity = 0;
      m_width = m_height = m_rowSpan = 0;
      return true;
    }
    delete[] m_bits;
    m_bits = bits;
    m_capacity = static_cast<size_t>(count);
  }
  m_width = width;
  m_height = height;
  m_rowSpan = static_cast<int>(span);
  // Every pixel is cleared, kept ones too; with a zero count the block may be null and is left
  // alone.
  if (count > 0) std::memset(m_bits, 0, static_cast<size_t>(count) * sizeof(RasterPixel));
  return true;
}

#ifdef _WIN32

RasterSysBitmap::RasterSysBitmap(int width, int height)
{
  // Without this context, resize leaves the bitmap empty.
  m_dc = CreateCompatibleDC(nullptr);
  resize(width, height);
}

RasterSysBitmap::~RasterSysBitmap()
{
  FreeSection();
  if (m_dc) DeleteDC(m_dc);
}

void RasterSysBitmap::FreeSection()
{
  if (m_section)
  {
    // The old bitmap goes back into the context first, since GDI does not delete a bitmap that is
    // still selected.
    SelectObject(m_dc, m_oldBitmap);
    DeleteObject(m_section);
  }
  m_section = nullptr;
  m_oldBitmap = nullptr;
  m_bits = nullptr;
  m_width = m_height = 0;
}

bool RasterSysBitmap::resize(int width, int height)
{
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == m_width && height == m_height) return false;
  FreeSection();
  // A zero size keeps no section and still counts as a change.
  if (!m_dc || width == 0 || height == 0) return true;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The system hands out sections zero-filled.
  m_section = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!m_section || !bits)
  {
    if (m_section) DeleteObject(m_section);
    m_section = nullptr;
    return true;
  }
  m_oldBitmap = SelectObject(m_dc, m_section);
  m_bits = static_cast<RasterPixel*>(bits);
  m_width = width;
  m_height = height;
  return true;
}

#endif
