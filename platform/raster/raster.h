#pragma once

// The raster kit the editor draws with: 32-bit bitmaps, blits, shapes and PNG
// reading. Every drawing call clips to the destination bitmap and reads only
// pixels inside the source bitmap.

#include "platform/gdi/gdi.h"

#include <cstddef>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel layout assumes little-endian");

typedef unsigned int RasterPixel;

// Byte positions of the channels in memory. Windows (and Linux): blue, green,
// red, alpha from the low byte up; macOS: alpha, red, green, blue.
#ifdef QO_MAC
constexpr int RASTER_PIXEL_A = 0;
constexpr int RASTER_PIXEL_R = 1;
constexpr int RASTER_PIXEL_G = 2;
constexpr int RASTER_PIXEL_B = 3;
#else
constexpr int RASTER_PIXEL_B = 0;
constexpr int RASTER_PIXEL_G = 1;
constexpr int RASTER_PIXEL_R = 2;
constexpr int RASTER_PIXEL_A = 3;
#endif

constexpr RasterPixel RASTER_RGBA(unsigned r, unsigned g, unsigned b, unsigned a)
{
  return ((r & 0xFFu) << (8 * RASTER_PIXEL_R)) | ((g & 0xFFu) << (8 * RASTER_PIXEL_G)) |
         ((b & 0xFFu) << (8 * RASTER_PIXEL_B)) | ((a & 0xFFu) << (8 * RASTER_PIXEL_A));
}
constexpr unsigned RASTER_GETR(RasterPixel p)
{
  return (p >> (8 * RASTER_PIXEL_R)) & 0xFFu;
}
constexpr unsigned RASTER_GETG(RasterPixel p)
{
  return (p >> (8 * RASTER_PIXEL_G)) & 0xFFu;
}
constexpr unsigned RASTER_GETB(RasterPixel p)
{
  return (p >> (8 * RASTER_PIXEL_B)) & 0xFFu;
}
constexpr unsigned RASTER_GETA(RasterPixel p)
{
  return (p >> (8 * RASTER_PIXEL_A)) & 0xFFu;
}

// Drawing modes: one operation, optionally combined with the flags.
constexpr int RASTER_BLIT_MODE_MASK = 0xFF;
constexpr int RASTER_BLIT_MODE_COPY = 0;
constexpr int RASTER_BLIT_MODE_ADD = 1;
constexpr int RASTER_BLIT_MODE_DODGE = 2;
constexpr int RASTER_BLIT_FILTER_BILINEAR = 0x100;  // scaled and rotated blits
constexpr int RASTER_BLIT_USE_ALPHA = 0x10000;      // weight by the source's alpha

class RasterIBitmap
{
public:
  virtual ~RasterIBitmap() = default;
  virtual RasterPixel* getBits() const = 0;
  virtual int getWidth() const = 0;
  virtual int getHeight() const = 0;
  virtual int getRowSpan() const = 0;  // in pixels
  // New pixels are transparent black. False when the size stays as it was.
  virtual bool resize(int width, int height) = 0;
#ifdef _WIN32
  virtual HDC getDC() const
  {
    return nullptr;
  }
#endif
};

class RasterMemBitmap : public RasterIBitmap
{
public:
  // Rows are padded to a multiple of lineAlign pixels.
  explicit RasterMemBitmap(int width = 0, int height = 0, int lineAlign = 4);
  ~RasterMemBitmap() override;
  RasterMemBitmap(const RasterMemBitmap&) = delete;
  RasterMemBitmap& operator=(const RasterMemBitmap&) = delete;

  RasterPixel* getBits() const override { return m_bits; }
  int getWidth() const override { return m_width; }
  int getHeight() const override { return m_height; }
  int getRowSpan() const override { return m_rowSpan; }
  bool resize(int width, int height) override;

private:
  RasterPixel* m_bits = nullptr;
  size_t m_capacity = 0;
  int m_width = 0;
  int m_height = 0;
  int m_rowSpan = 0;
  int m_lineAlign = 4;
};

#ifdef _WIN32
// A top-down DIB section selected into its own memory device context.
class RasterSysBitmap : public RasterIBitmap
{
public:
  explicit RasterSysBitmap(int width = 0, int height = 0);
  ~RasterSysBitmap() override;
  RasterSysBitmap(const RasterSysBitmap&) = delete;
  RasterSysBitmap& operator=(const RasterSysBitmap&) = delete;

  RasterPixel* getBits() const override { return m_bits; }
  int getWidth() const override { return m_width; }
  int getHeight() const override { return m_height; }
  int getRowSpan() const override { return m_width; }
  bool resize(int width, int height) override;
  HDC getDC() const override { return m_dc; }

private:
  void FreeSection();

  HDC m_dc = nullptr;
  HBITMAP m_section = nullptr;
  HGDIOBJ m_oldBitmap = nullptr;
  RasterPixel* m_bits = nullptr;
  int m_width = 0;
  int m_height = 0;
};
#else
// Without a native device context the screen bitmap is plain memory.
class RasterSysBitmap : public RasterMemBitmap
{
public:
  explicit RasterSysBitmap(int width = 0, int height = 0) : RasterMemBitmap(width, height, 4) {}
};
#endif

// dest takes src's size and pixels.
void RasterCopy(RasterIBitmap* dest, RasterIBitmap* src);

// alpha is an opacity from 0 to 1; mode as above.
void RasterBlit(RasterIBitmap* dest, RasterIBitmap* src, int dstx, int dsty, int srcx, int srcy, int srcw, int srch,
                float alpha, int mode);
void RasterScaledBlit(RasterIBitmap* dest, RasterIBitmap* src, int dstx, int dsty, int dstw, int dsth, float srcx,
                      float srcy, float srcw, float srch, float alpha, int mode);
// The source rectangle, scaled into the destination rectangle, turned clockwise
// by angle (radians) about the destination's centre moved by (rotxcent,
// rotycent). Only the destination rectangle is drawn; without cliptosourcerect
// the pixels around the source rectangle (inside the source bitmap) show too.
void RasterRotatedBlit(RasterIBitmap* dest, RasterIBitmap* src, int dstx, int dsty, int dstw, int dsth, float srcx,
                       float srcy, float srcw, float srch, float angle, bool cliptosourcerect, float alpha, int mode,
                       float rotxcent = 0.0f, float rotycent = 0.0f);

// Shapes. Pixel centres lie on integer coordinates; angles are in radians,
// 0 pointing up and growing clockwise.
void RasterFillRect(RasterIBitmap* dest, int x, int y, int w, int h, RasterPixel color, float alpha = 1.0f,
                    int mode = RASTER_BLIT_MODE_COPY);
void RasterLine(RasterIBitmap* dest, int x1, int y1, int x2, int y2, RasterPixel color, float alpha = 1.0f,
                int mode = RASTER_BLIT_MODE_COPY, bool aa = true);
void RasterArc(RasterIBitmap* dest, float cx, float cy, float r, float minAngle, float maxAngle, RasterPixel color,
               float alpha = 1.0f, int mode = RASTER_BLIT_MODE_COPY, bool aa = true);
void RasterCircle(RasterIBitmap* dest, float cx, float cy, float r, RasterPixel color, float alpha = 1.0f,
                  int mode = RASTER_BLIT_MODE_COPY, bool aa = true);
void RasterFillCircle(RasterIBitmap* dest, float cx, float cy, float r, RasterPixel color, float alpha = 1.0f,
                      int mode = RASTER_BLIT_MODE_COPY, bool aa = true);
// Outline of the w x h pixels at (x, y) with corners of radius cornerRadius.
void RasterRoundRect(RasterIBitmap* dest, int x, int y, int w, int h, int cornerRadius, RasterPixel color,
                     float alpha = 1.0f, int mode = RASTER_BLIT_MODE_COPY, bool aa = true);
void RasterFillTriangle(RasterIBitmap* dest, int x1, int y1, int x2, int y2, int x3, int y3, RasterPixel color,
                        float alpha = 1.0f, int mode = RASTER_BLIT_MODE_COPY);
void RasterFillConvexPolygon(RasterIBitmap* dest, const int* xs, const int* ys, int count, RasterPixel color,
                             float alpha = 1.0f, int mode = RASTER_BLIT_MODE_COPY);
void RasterPutPixel(RasterIBitmap* dest, int x, int y, RasterPixel color, float alpha = 1.0f,
                    int mode = RASTER_BLIT_MODE_COPY);
// 0 (transparent) outside the bitmap.
RasterPixel RasterGetPixel(RasterIBitmap* src, int x, int y);

// PNG images of every kind become 8-bit pixels with alpha. The image goes into
// bmp when given (resized), else into a new RasterMemBitmap the caller owns.
// Null for a missing, truncated or undecodable image.
RasterIBitmap* RasterLoadPNG(const char* filename, RasterIBitmap* bmp = nullptr);
RasterIBitmap* RasterLoadPNGFromMemory(const void* data, int length, RasterIBitmap* bmp = nullptr);
#ifdef _WIN32
// The module's resource of type "PNG" with this number.
RasterIBitmap* RasterLoadPNGFromResource(HINSTANCE module, int resourceId, RasterIBitmap* bmp = nullptr);
#endif
