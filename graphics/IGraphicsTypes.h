#pragma once

// The records the editor and its controls share.

#include "core/RelaxedAtomic.h"

#include <cstdint>

class RasterIBitmap;
class RasterIFont;

// Pixels; right and bottom are exclusive.
struct IRECT
{
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;

  constexpr IRECT() = default;
  constexpr IRECT(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : mLeft(left), mTop(top), mRight(right), mBottom(bottom)
  {}

  // Only the all-zero rectangle is empty; a zero-width one elsewhere is not.
  bool IsEmpty() const { return mLeft == 0 && mTop == 0 && mRight == 0 && mBottom == 0; }
  int32_t Width() const { return mRight - mLeft; }
  int32_t Height() const { return mBottom - mTop; }
  bool ContainsPoint(int32_t x, int32_t y) const
  {
    return !IsEmpty() && x >= mLeft && x < mRight && y >= mTop && y < mBottom;
  }
  // A right or bottom edge that only touches the other's left or top edge counts.
  bool Overlaps(const IRECT& other) const
  {
    if (IsEmpty() || other.IsEmpty()) return false;
    return mRight >= other.mLeft && mLeft < other.mRight && mBottom >= other.mTop && mTop < other.mBottom;
  }
  IRECT OverlapWith(const IRECT& other) const;
  IRECT UnionWith(const IRECT& other) const;

  bool operator==(const IRECT& other) const
  {
    return mLeft == other.mLeft && mTop == other.mTop && mRight == other.mRight && mBottom == other.mBottom;
  }
  bool operator!=(const IRECT& other) const { return !(*this == other); }
};

// Alpha first; each channel 0..255.
struct IColor
{
  int32_t mA = 255;
  int32_t mR = 0;
  int32_t mG = 0;
  int32_t mB = 0;

  constexpr IColor() = default;
  constexpr IColor(int32_t a, int32_t r, int32_t g, int32_t b) : mA(a), mR(r), mG(g), mB(b) {}

  bool operator==(const IColor& other) const
  {
    return mA == other.mA && mR == other.mR && mG == other.mG && mB == other.mB;
  }
  bool operator!=(const IColor& other) const { return !(*this == other); }
};

constexpr IColor PaletteTransparent(0, 0, 0, 0);
constexpr IColor PaletteBlack(255, 0, 0, 0);
constexpr IColor PaletteGray(255, 127, 127, 127);
constexpr IColor PaletteWhite(255, 255, 255, 255);
constexpr IColor PaletteRed(255, 255, 0, 0);
constexpr IColor PaletteGreen(255, 0, 255, 0);
constexpr IColor PaletteBlue(255, 0, 0, 255);
constexpr IColor PaletteYellow(255, 255, 255, 0);
constexpr IColor PaletteOrange(255, 255, 127, 0);
constexpr IColor TextDefaultInk = PaletteBlack;
constexpr IColor TextDefaultEntryPaper = PaletteWhite;
constexpr IColor TextDefaultEntryInk = PaletteBlack;

#ifdef QO_MAC
constexpr int32_t kTextDefaultSize = 11;
#else
constexpr int32_t kTextDefaultSize = 12;
#endif
constexpr int kFaceNameSize = 32;

// A text style and the font found for it.
struct IText
{
  char mFaceName[kFaceNameSize];
  int32_t mPointSize;
  IColor mTextColor;
  IColor mEntryPaper;
  IColor mEntryInk;
  int32_t mFontStyle;                  // 0 regular, 1 bold, 2 italic
  int32_t mAlignment;                  // 0 left, 1 centre, anything else right
  int32_t mAngle;                      // degrees
  int32_t mSmoothing;                  // 0 default, 1 none, 2 antialiased, 3 ClearType; others as 1
  RasterIFont* mCachedFont = nullptr;  // owned by the font cache

  explicit IText(int32_t pointSize = kTextDefaultSize, const IColor& textColor = TextDefaultInk,
                 const char* faceName = "Arial", int32_t fontStyle = 0, int32_t alignment = 1, int32_t angle = 0,
                 int32_t smoothing = 0, const IColor& entryPaper = TextDefaultEntryPaper,
                 const IColor& entryInk = TextDefaultEntryInk);

  void SetFaceName(const char* faceName);
};

enum BlendMode : int32_t
{
  BlendDefault = 0,    // copy weighted by the source's alpha
  BlendOverwrite = 1,  // plain copy
  BlendAdditive = 2,
  BlendDodge = 3,
};

// How a control's drawing combines with the back buffer. The audio thread
// writes the opacity when it grays a control, so the opacity is atomic.
struct IChannelBlend
{
  int32_t mMode;
  RelaxedAtomic<float> mOpacity;

  IChannelBlend(int32_t mode = BlendDefault, float opacity = 1.0f) : mMode(mode), mOpacity(opacity) {}
  IChannelBlend(const IChannelBlend& other) : mMode(other.mMode), mOpacity(static_cast<float>(other.mOpacity)) {}
  IChannelBlend& operator=(const IChannelBlend& other)
  {
    mMode = other.mMode;
    mOpacity = static_cast<float>(other.mOpacity);
    return *this;
  }
};

struct IMouseKeys
{
  bool mLeft = false;
  bool mRight = false;
  bool mShift = false;
  bool mControl = false;
  bool mAlt = false;

  constexpr IMouseKeys() = default;
  constexpr IMouseKeys(bool left, bool right, bool shift, bool control, bool alt)
      : mLeft(left), mRight(right), mShift(shift), mControl(control), mAlt(alt)
  {}
};

// Key codes the backends pass to the editor; letters are case folded.
enum EditorKey : int32_t
{
  EditorKeySpace = 0,
  EditorKeyUp,
  EditorKeyDown,
  EditorKeyLeft,
  EditorKeyRight,
  EditorKeyDigit0,
  EditorKeyDigit1,
  EditorKeyDigit2,
  EditorKeyDigit3,
  EditorKeyDigit4,
  EditorKeyDigit5,
  EditorKeyDigit6,
  EditorKeyDigit7,
  EditorKeyDigit8,
  EditorKeyDigit9,
  EditorKeyA,
  EditorKeyB,
  EditorKeyC,
  EditorKeyD,
  EditorKeyE,
  EditorKeyF,
  EditorKeyG,
  EditorKeyH,
  EditorKeyI,
  EditorKeyJ,
  EditorKeyK,
  EditorKeyL,
  EditorKeyM,
  EditorKeyN,
  EditorKeyO,
  EditorKeyP,
  EditorKeyQ,
  EditorKeyR,
  EditorKeyS,
  EditorKeyT,
  EditorKeyU,
  EditorKeyV,
  EditorKeyW,
  EditorKeyX,
  EditorKeyY,
  EditorKeyZ,
};

// An image strip from the image cache. An image that could not be loaded
// gives a record without image and of size 0, which every draw skips.
struct IFrameBitmap
{
  RasterIBitmap* mImage = nullptr;  // owned by the image cache
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mFrameCount = 1;
  bool mStripIsHorizontal = false;

  // Offset of frame k (from 1) along the strip.
  int32_t FrameOffset(int32_t frame) const;
};
