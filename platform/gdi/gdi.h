#pragma once

// GDI font creation. Windows: the real Win32 GDI. Elsewhere: a stand-in over
// FreeType and fontconfig that creates fonts with GDI's metrics (a positive
// height is the cell height, ascent plus descent) and draws their text into
// 32-bit pixel buffers the way GDI draws into a DIB section.

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#else

#ifdef QO_MAC
// The macOS build shares Objective-C's BOOL with its Cocoa code.
#include <objc/objc.h>
#else
typedef int BOOL;
#endif
typedef unsigned int UINT;
typedef unsigned int DWORD;
typedef int LONG;
typedef const char* LPCSTR;
typedef void* HGDIOBJ;
typedef struct QoGdiFont* HFONT;

struct RECT
{
  LONG left, top, right, bottom;
};

struct SIZE
{
  LONG cx, cy;
};

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DRAFT_QUALITY = 1;
constexpr DWORD PROOF_QUALITY = 2;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD CLEARTYPE_QUALITY = 5;
constexpr DWORD DEFAULT_PITCH = 0;

constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;

// Width, escapement, orientation, underline, strike-out, character set,
// precisions and pitch are accepted and not used: text is drawn upright and
// undecorated. Returns null only when no font file can be loaded.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName);

// Deletes a font made by CreateFontA; anything else gives FALSE.
BOOL DeleteObject(HGDIOBJ object);

// The stand-in's text services (no Win32 names: GDI does these through a DC).
// Text is single-byte Windows-1252; no kerning, as GDI's TextOut.
BOOL QoGdiGetTextExtent(HFONT font, const char* text, int length, SIZE* size);
// Draws white text with its cell's top-left corner at (x, y) into 32-bit pixels
// (every byte of a pixel takes the coverage; brighter pixels stay), clipped.
BOOL QoGdiTextOut(HFONT font, int x, int y, const char* text, int length, unsigned int* pixels, int width, int height,
                  int rowSpan);
// The character a byte of text is drawn as: its Windows-1252 character; the
// five bytes that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// are the control characters of the same number, as Windows reads them.
unsigned long QoGdiCharacterOf(unsigned char byte);

#endif
