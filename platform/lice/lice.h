#pragma once

// The raster kit the editor draws with: 32-bit bitmaps, blits, shapes and PNG
// reading. Every drawing call clips to the destination bitmap and reads only
// pixels inside the source bitmap.

#include "platform/gdi/gdi.h"

#include <cstddef>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel layout assumes little-endian");

typedef unsigned int LICE_pixel;

// Byte positions of the channels in memory. Windows (and Linux): blue, green,
// red, alpha from the low byte up; macOS: alpha, red, green, blue.
#ifdef QO_MAC
constexpr int LICE_PIXEL_A = 0;
constexpr int LICE_PIXEL_R = 1;
constexpr int LICE_PIXEL_G = 2;
constexpr int LICE_PIXEL_B = 3;
#else
constexpr int LICE_PIXEL_B = 0;
constexpr int LICE_PIXEL_G = 1;
constexpr int LICE_PIXEL_R = 2;
constexpr int LICE_PIXEL_A = 3;
#endif

constexpr LICE_pixel LICE_RGBA(unsigned r, unsigned g, unsigned b, unsigned a)
{
  return ((r & 0xFFu) << (8 * LICE_PIXEL_R)) | ((g & 0xFFu) << (8 * LICE_PIXEL_G)) |
         ((b & 0xFFu) << (8 * LICE_PIXEL_B)) | ((a & 0xFFu) << (8 * LICE_PIXEL_A));
}
constexpr unsigned LICE_GETR(LICE_pixel p)
{
  return (p >> (8 * LICE_PIXEL_R)) & 0xFFu;
}
constexpr unsigned LICE_GETG(LICE_pixel p)
{
  return (p >> (8 * LICE_PIXEL_G)) & 0xFFu;
}
constexpr unsigned LICE_GETB(LICE_pixel p)
{
  return (p >> (8 * LICE_PIXEL_B)) & 0xFFu;
}
constexpr unsigned LICE_GETA(LICE_pixel p)
{
  return (p >> (8 * LICE_PIXEL_A)) & 0xFFu;
}

// Drawing modes: one operation, optionally combined with the flags.
constexpr int LICE_BLIT_MODE_MASK = 0xFF;
constexpr int LICE_BLIT_MODE_COPY = 0;
constexpr int LICE_BLIT_MODE_ADD = 1;
constexpr int LICE_BLIT_MODE_DODGE = 2;
constexpr int LICE_BLIT_FILTER_BILINEAR = 0x100;  // scaled and rotated blits
constexpr int LICE_BLIT_USE_ALPHA = 0x10000;      // weight by the source's alpha

class LICE_IBitmap
{
public:
  virtual ~LICE_IBitmap() = default;
  virtual LICE_pixel* getBits() const = 0;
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

class LICE_MemBitmap : public LICE_IBitmap
{
public:
  // Rows are padded to a multiple of lineAlign pixels.
  explicit LICE_MemBitmap(int width = 0, int height = 0, int lineAlign = 4);
  ~LICE_MemBitmap() override;
  LICE_MemBitmap(const LICE_MemBitmap&) = delete;
  LICE_MemBitmap& operator=(const LICE_MemBitmap&) = delete;

  LICE_pixel* getBits() const override { return m_bits; }
  int getWidth() const override { return m_width; }
  int getHeight() const override { return m_height; }
  int getRowSpan() const override { return m_rowSpan; }
  bool resize(int width, int height) override;

private:
  LICE_pixel* m_bits = nullptr;
  size_t m_capacity = 0;
  int m_width = 0;
  int m_height = 0;
  int m_rowSpan = 0;
  int m_lineAlign = 4;
};

#ifdef _WIN32
// A top-down DIB section selected into its own memory device context.
class LICE_SysBitmap : public LICE_IBitmap
{
public:
  explicit LICE_SysBitmap(int width = 0, int height = 0);
  ~LICE_SysBitmap() override;
  LICE_SysBitmap(const LICE_SysBitmap&) = delete;
  LICE_SysBitmap& operator=(const LICE_SysBitmap&) = delete;

  LICE_pixel* getBits() const override { return m_bits; }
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
  LICE_pixel* m_bits = nullptr;
  int m_width = 0;
  int m_height = 0;
};
#else
// Without a native device context the screen bitmap is plain memory.
class LICE_SysBitmap : public LICE_MemBitmap
{
public:
  explicit LICE_SysBitmap(int width = 0, int height = 0) : LICE_MemBitmap(width, height, 4) {}
};
#endif

// dest takes src's size and pixels.
void LICE_Copy(LICE_IBitmap* dest, LICE_IBitmap* src);

// alpha is an opacity from 0 to 1; mode as above.
void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstx, int dsty, int srcx, int srcy, int srcw, int srch,
               float alpha, int mode);
void LICE_ScaledBlit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstx, int dsty, int dstw, int dsth, float srcx,
                     float srcy, float srcw, float srch, float alpha, int mode);
// The source rectangle, scaled into the destination rectangle, turned clockwise
// by angle (radians) about the destination's centre moved by (rotxcent,
// rotycent). Only the destination rectangle is drawn; without cliptosourcerect
// the pixels around the source rectangle (inside the source bitmap) show too.
void LICE_RotatedBlit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstx, int dsty, int dstw, int dsth, float srcx,
                      float srcy, float srcw, float srch, float angle, bool cliptosourcerect, float alpha, int mode,
                      float rotxcent = 0.0f, float rotycent = 0.0f);

// Shapes. Pixel centres lie on integer coordinates; angles are in radians,
// 0 pointing up and growing clockwise.
void LICE_FillRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float alpha = 1.0f,
                   int mode = LICE_BLIT_MODE_COPY);
void LICE_Line(LICE_IBitmap* dest, int x1, int y1, int x2, int y2, LICE_pixel color, float alpha = 1.0f,
               int mode = LICE_BLIT_MODE_COPY, bool aa = true);
void LICE_Arc(LICE_IBitmap* dest, float cx, float cy, float r, float minAngle, float maxAngle, LICE_pixel color,
              float alpha = 1.0f, int mode = LICE_BLIT_MODE_COPY, bool aa = true);
void LICE_Circle(LICE_IBitmap* dest, float cx, float cy, float r, LICE_pixel color, float alpha = 1.0f,
                 int mode = LICE_BLIT_MODE_COPY, bool aa = true);
void LICE_FillCircle(LICE_IBitmap* dest, float cx, float cy, float r, LICE_pixel color, float alpha = 1.0f,
                     int mode = LICE_BLIT_MODE_COPY, bool aa = true);
// Outline of the w x h pixels at (x, y) with corners of radius cornerRadius.
void LICE_RoundRect(LICE_IBitmap* dest, int x, int y, int w, int h, int cornerRadius, LICE_pixel color,
                    float alpha = 1.0f, int mode = LICE_BLIT_MODE_COPY, bool aa = true);
void LICE_FillTriangle(LICE_IBitmap* dest, int x1, int y1, int x2, int y2, int x3, int y3, LICE_pixel color,
                       float alpha = 1.0f, int mode = LICE_BLIT_MODE_COPY);
void LICE_FillConvexPolygon(LICE_IBitmap* dest, const int* xs, const int* ys, int count, LICE_pixel color,
                            float alpha = 1.0f, int mode = LICE_BLIT_MODE_COPY);
void LICE_PutPixel(LICE_IBitmap* dest, int x, int y, LICE_pixel color, float alpha = 1.0f,
                   int mode = LICE_BLIT_MODE_COPY);
// 0 (transparent) outside the bitmap.
LICE_pixel LICE_GetPixel(LICE_IBitmap* src, int x, int y);

// PNG images of every kind become 8-bit pixels with alpha. The image goes into
// bmp when given (resized), else into a new LICE_MemBitmap the caller owns.
// Null for a missing, truncated or undecodable image.
LICE_IBitmap* LICE_LoadPNG(const char* filename, LICE_IBitmap* bmp = nullptr);
LICE_IBitmap* LICE_LoadPNGFromMemory(const void* data, int length, LICE_IBitmap* bmp = nullptr);
#ifdef _WIN32
// The module's resource of type "PNG" with this number.
LICE_IBitmap* LICE_LoadPNGFromResource(HINSTANCE module, int resourceId, LICE_IBitmap* bmp = nullptr);
#endif
