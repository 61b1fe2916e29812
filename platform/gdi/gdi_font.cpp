#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GASP_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

// Each font owns its own FreeType library and face; glyphs is indexed by the byte of text and
// filled lazily by GlyphFor.
struct QoGdiFont
{
  struct Glyph
  {
    // Set before loading, so a glyph that fails to load or render stays cached with zero advance
    // and no coverage, and is not tried again.
    bool ready = false;
    int advance = 0;
    int left = 0;  // from the pen position to the first coverage column
    int top = 0;   // from the baseline up to the first coverage row
    int width = 0;
    int height = 0;
    // width * height bytes, row by row, 0 to 255 even for monochrome rendering, where each bit
    // becomes 0 or 255.
    std::vector<unsigned char> coverage;
  };

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // Pixels, rounded from the face's ascent and descent at the chosen size; their sum is the cell
  // height reported as the extent's cy.
  int ascent = 0;
  int descent = 0;
  bool antialias = true;
  std::mutex lock;  // guards the glyph cache and the FreeType face
  Glyph glyphs[256];

  // The face goes before the library that created it.
  ~QoGdiFont()
  {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// Cell height GDI gives a font created with height 0.
constexpr int kDefaultCellHeight = 16;
// Keeps glyph bitmaps within reason for absurd heights.
constexpr int kMaxPixelsPerEm = 2048;

// A handle counts as a font only while it is in this set.
std::mutex gLiveFontsLock;
std::unordered_set<QoGdiFont*> gLiveFonts;

// Windows-1252 code points 0x80 to 0x9F; the other bytes are Latin-1.
const unsigned short kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Rounds to nearest with halves up for positive values: RoundDiv(7, 2) = (14 + 2) / 4 = 4.
long RoundDiv(long num, long den)
{
  return (2 * num + den) / (2 * den);
}

// GDI scales TrueType fonts to whole pixels per em: for a positive height the
// largest size whose rounded cell height still fits.
int PixelsPerEm(int height, long cellUnits, long unitsPerEm)
{
  // A negative height asks for the em size directly: -12 gives 12 pixels per em.
  if (height < 0) return std::min(-height, kMaxPixelsPerEm);
  if (height == 0) height = kDefaultCellHeight;
  // Starts at one above the estimate and steps down. Example: height 16, cell 2400 units, em 2048:
  // 16 * 2048 / 2400 = 13, plus 1 is 14; RoundDiv(14 * 2400, 2048) = 16, which fits, so 14 pixels
  // per em.
  long ppem = std::min<long>(height * unitsPerEm / cellUnits + 1, kMaxPixelsPerEm);
  while (ppem > 1 && RoundDiv(ppem * cellUnits, unitsPerEm) > height) --ppem;
  return static_cast<int>(ppem);
}

bool SetUpFace(QoGdiFont* font, int height, DWORD quality)
{
  FT_Face face = font->face;
  // Bitmap-only faces are refused, and a zero em would divide by zero below.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  long winAscent = face->ascender;
  long winDescent = -face->descender;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // The OS/2 table's Windows ascent and descent are used when usable; otherwise FreeType's
  // ascender and descender, whose descender is negative.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
  {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  // Also keeps the division by cellUnits in PixelsPerEm away from zero.
  if (winAscent + winDescent <= 0) return false;
  const long em = face->units_per_EM;
  const int ppem = PixelsPerEm(height, winAscent + winDescent, em);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem))) return false;
  font->ascent = static_cast<int>(RoundDiv(winAscent * ppem, em));
  font->descent = static_cast<int>(RoundDiv(winDescent * ppem, em));
  // As GDI, greyscale only where the font's own table allows it at this size.
  const FT_Int gasp = FT_Get_Gasp(face, static_cast<FT_UInt>(ppem));
  // A font without a gasp table counts as allowing greyscale.
  const bool fontAllowsGrey = gasp == FT_GASP_NO_TABLE || (gasp & FT_GASP_DO_GRAY);
  font->antialias = quality != NONANTIALIASED_QUALITY && fontAllowsGrey;
  return true;
}

// The caller must hold font->lock: this writes the cache and the face's shared glyph slot.
const QoGdiFont::Glyph& GlyphFor(QoGdiFont* font, unsigned char c)
{
  QoGdiFont::Glyph& g = font->glyphs[c];
  if (g.ready) return g;
  g.ready = true;
  FT_Face face = font->face;
  const FT_UInt index = FT_Get_Char_Index(face, QoGdiCharacterOf(c));
  // Advances come from the default hinting whatever the rendering, as in GDI.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) return g;
  FT_GlyphSlot slot = face->glyph;
  // 26.6 fixed point rounded to whole pixels: an advance of 608 (9.5 pixels) gives (608 + 32) >> 6
  // = 10.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, font->antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO)) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
  const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int y = 0; y < g.height; ++y)
  {
    const unsigned char* row = bm.buffer + static_cast<size_t>(y) * pitch;
    unsigned char* out = &g.coverage[static_cast<size_t>(y) * g.width];
    for (int x = 0; x < g.width; ++x)
    {
      // Monochrome rows pack eight pixels a byte, most significant bit first.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else
        out[x] = row[x];
    }
  }
  return g;
}

bool IsLive(QoGdiFont* font)
{
  std::lock_guard<std::mutex> hold(gLiveFontsLock);
  return gLiveFonts.count(font) != 0;
}

// A negative length means the text ends at its NUL.
int TextLength(const char* text, int length)
{
  return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

}  // namespace

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD quality,
                  DWORD, LPCSTR faceName)
{
  // At most 31 characters are copied; a null face name leaves the name empty, which the finders
  // take as the default face.
  char name[32] = {};  // GDI face names hold 31 characters
  if (faceName) std::strncpy(name, faceName, sizeof(name) - 1);
  std::string file;
  int index = 0;
  if (!QoGdiFindFontFile(name, weight, italic != 0, &file, &index)) return nullptr;
  QoGdiFont* font = new QoGdiFont;
  // On any failure the destructor frees whichever of library and face were made.
  if (FT_Init_FreeType(&font->library) || FT_New_Face(font->library, file.c_str(), index, &font->face) ||
      !SetUpFace(font, height, quality))
  {
    delete font;
    return nullptr;
  }
  // Only a fully set-up font becomes live.
  std::lock_guard<std::mutex> hold(gLiveFontsLock);
  gLiveFonts.insert(font);
  return font;
}

BOOL DeleteObject(HGDIOBJ object)
{
  QoGdiFont* font = static_cast<QoGdiFont*>(object);
  {
    std::lock_guard<std::mutex> hold(gLiveFontsLock);
    // An unknown handle, including null or an already deleted font, is not in the set and gives
    // FALSE.
    if (!gLiveFonts.erase(font)) return 0;
  }
  delete font;
  return 1;
}

BOOL QoGdiGetTextExtent(HFONT font, const char* text, int length, SIZE* size)
{
  if (!font || !text || !size || !IsLive(font)) return 0;
  length = TextLength(text, length);
  std::lock_guard<std::mutex> hold(font->lock);
  long width = 0;
  for (int i = 0; i < length; ++i) width += GlyphFor(font, static_cast<unsigned char>(text[i])).advance;
  size->cx = static_cast<LONG>(width);
  // The cell height, whatever the text, even for empty text.
  size->cy = font->ascent + font->descent;
  return 1;
}

BOOL QoGdiTextOut(HFONT font, int x, int y, const char* text, int length, unsigned int* pixels, int width, int height,
                  int rowSpan)
{
  if (!font || !text || !pixels || !IsLive(font)) return 0;
  length = TextLength(text, length);
  std::lock_guard<std::mutex> hold(font->lock);
  // y is the top of the cell; the baseline lies ascent pixels below it.
  const int baseline = y + font->ascent;
  long pen = x;
  for (int i = 0; i < length; ++i)
  {
    const QoGdiFont::Glyph& g = GlyphFor(font, static_cast<unsigned char>(text[i]));
    const long left = pen + g.left;
    const int top = baseline - g.top;
    // x0..x1 and y0..y1 are the glyph's own columns and rows whose destination falls inside width
    // x height; a glyph wholly outside gives an empty range.
    const int x0 = static_cast<int>(std::max<long>(0, -left));
    const int x1 = static_cast<int>(std::min<long>(g.width, width - left));
    const int y0 = std::max(0, -top);
    const int y1 = std::min(g.height, height - top);
    for (int gy = y0; gy < y1; ++gy)
    {
      const unsigned char* cov = &g.coverage[static_cast<size_t>(gy) * g.width];
      unsigned int* out = pixels + static_cast<size_t>(top + gy) * rowSpan;
      for (int gx = x0; gx < x1; ++gx)
      {
        unsigned int& p = out[left + gx];
        // Compares with the low byte and writes the coverage into all four bytes (0x80 becomes
        // 0x80808080), so overlapping glyphs never darken each other.
        if (cov[gx] > (p & 0xFF)) p = cov[gx] * 0x01010101u;
      }
    }
    // The pen advances even when the glyph was clipped away.
    pen += g.advance;
  }
  return 1;
}

unsigned long QoGdiCharacterOf(unsigned char byte)
{
  // Only 0x80 to 0x9F go through the table; every other byte is its own code point.
  return (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : byte;
}
