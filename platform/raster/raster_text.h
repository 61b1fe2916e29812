#pragma once

// Text through platform fonts: GDI on Windows, the GDI stand-in elsewhere.

#include "platform/raster/raster.h"

// The font object deletes the platform font when it is replaced or destroyed.
constexpr int RASTER_FONT_FLAG_OWNS_HFONT = 0x1;
// Accepted for callers that ask for it: text is always drawn by the platform.
constexpr int RASTER_FONT_FLAG_FORCE_NATIVE = 0x2;

// Draw flag besides DT_LEFT, DT_CENTER, DT_RIGHT, DT_NOCLIP and DT_CALCRECT:
// weight the text by its colour's alpha (otherwise the text is opaque).
constexpr UINT RASTER_DT_USEFGALPHA = 0x80000000u;

class RasterIFont
{
public:
  virtual ~RasterIFont() = default;
  virtual void SetFromHFont(HFONT font, int flags = 0) = 0;
  // Returns the previous colour.
  virtual RasterPixel SetTextColor(RasterPixel color) = 0;
  // One line of text (length -1: up to its end) at the top of rect, aligned
  // left, centred or right, clipped to rect unless DT_NOCLIP. With DT_CALCRECT
  // nothing is drawn: rect's right and bottom become left + width and top +
  // height. Returns the text's height, 0 when nothing could be done.
  virtual int DrawText(RasterIBitmap* bm, const char* str, int strcnt, RECT* rect, UINT dtFlags) = 0;
};

class RasterCachedFont : public RasterIFont
{
public:
  RasterCachedFont();
  ~RasterCachedFont() override;
  RasterCachedFont(const RasterCachedFont&) = delete;
  RasterCachedFont& operator=(const RasterCachedFont&) = delete;

  void SetFromHFont(HFONT font, int flags = 0) override;
  RasterPixel SetTextColor(RasterPixel color) override;
  int DrawText(RasterIBitmap* bm, const char* str, int strcnt, RECT* rect, UINT dtFlags) override;
  HFONT GetHFont() const { return m_font; }

private:
  bool Measure(const char* text, int length, int* width, int* height);
  // White text on black into the scratch bitmap with its cell at (x, 0).
  bool Rasterize(const char* text, int length, int x);
  void ReleaseFont();

  HFONT m_font = nullptr;
  int m_flags = 0;
  RasterPixel m_color;
  RasterSysBitmap m_scratch;
};
