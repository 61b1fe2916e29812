// Images and fonts, loaded once per process into caches that every editor
// shares and that live until the module is unloaded.

#include "graphics/IGraphics.h"

#include "core/ConsistencyCheck.h"
#include "graphics/RasterModes.h"
#include "platform/raster/raster_text.h"
#include "platform/containers/CoreMutex.h"
#include "platform/containers/CorePtrList.h"

#include <algorithm>
#include <cstring>

namespace {

// Pairs a resource number with the image loaded for it; the cache deletes the image when the entry
// is forgotten or the cache is destroyed.
struct ImageEntry
{
  int32_t mId;  // -1 for images kept for other reasons than their number
  RasterIBitmap* mImage;
};

// Both caches hold their lock while they load, so that editors constructed on
// two threads at once still load each image and font only once.
class LoadedImageCache
{
public:
  ~LoadedImageCache()
  {
    // Deletes every image still cached, kept ones included, so any IFrameBitmap that outlives the
    // cache points at freed memory.
    for (int i = 0; i < mEntries.GetSize(); ++i) delete mEntries.Get(i)->mImage;
    mEntries.Empty(true);
  }

  // Linear search in insertion order: if two entries share an id, the first one added wins.
  RasterIBitmap* Find(int32_t id) const
  {
    for (int i = 0; i < mEntries.GetSize(); ++i)
    {
      const ImageEntry* entry = mEntries.Get(i);
      if (entry->mId == id) return entry->mImage;
    }
    return nullptr;
  }

  void Add(int32_t id, RasterIBitmap* image) { mEntries.Add(new ImageEntry{id, image}); }

  // Removes the first entry holding exactly this pointer and deletes its image, so no IFrameBitmap
  // that still refers to it may be drawn afterwards. A pointer the cache does not hold, null
  // included, changes nothing.
  void Forget(const RasterIBitmap* image)
  {
    for (int i = 0; i < mEntries.GetSize(); ++i)
    {
      ImageEntry* entry = mEntries.Get(i);
      if (entry->mImage != image) continue;
      mEntries.Delete(i);
      delete entry->mImage;
      delete entry;
      return;
    }
  }

  CoreMutex mLock;

private:
  CorePtrList<ImageEntry> mEntries;
};

constexpr int kFontFaceSize = 36;

struct FontEntry
{
  int32_t mSize;
  int32_t mOrientation;
  int32_t mStyle;
  int32_t mSmoothing;  // fonts of one face and size differ by their quality
  char mFace[kFontFaceSize];
  RasterCachedFont* mFont;
};

class LoadedFontCache
{
public:
  ~LoadedFontCache()
  {
    for (int i = 0; i < mEntries.GetSize(); ++i) delete mEntries.Get(i)->mFont;
    mEntries.Empty(true);
  }

  // An entry matches only if size, angle, style, smoothing and face all agree. The face is
  // compared over at most kFaceNameSize characters, the length IText stores.
  RasterCachedFont* Find(const IText* text) const
  {
    for (int i = 0; i < mEntries.GetSize(); ++i)
    {
      const FontEntry* entry = mEntries.Get(i);
      if (entry->mSize == text->mPointSize && entry->mOrientation == text->mAngle &&
          entry->mStyle == text->mFontStyle && entry->mSmoothing == text->mSmoothing &&
          std::strncmp(entry->mFace, text->mFaceName, kFaceNameSize) == 0)
        return entry->mFont;
    }
    return nullptr;
  }

  void Add(const IText* text, RasterCachedFont* font)
  {
    // The face is copied separately below because mFace cannot be brace-initialised from another
    // array.
    FontEntry* entry = new FontEntry{text->mPointSize, text->mAngle, text->mFontStyle, text->mSmoothing, {}, font};
    std::memcpy(entry->mFace, text->mFaceName, kFaceNameSize);
    // Forces a terminator, so a face that fills all kFaceNameSize bytes still ends inside the
    // field.
    entry->mFace[kFaceNameSize - 1] = '\0';
    mEntries.Add(entry);
  }

  CoreMutex mLock;

private:
  CorePtrList<FontEntry> mEntries;
};

// Made on first use, so after the platform's own font registry, and torn
// down when the module unloads, before that registry.
LoadedImageCache& ImageCache()
{
  // A function-local static is built on first call, and C++ makes that first construction
  // thread-safe.
  static LoadedImageCache cache;
  return cache;
}

LoadedFontCache& FontCache()
{
  static LoadedFontCache cache;
  return cache;
}

// With a null image the record is 0 by 0, which is how a missing image reaches the draw code. The
// frame count and orientation are kept either way.
IFrameBitmap MakeFrameBitmap(RasterIBitmap* image, int32_t frameCount, bool stripIsHorizontal)
{
  IFrameBitmap bitmap;
  bitmap.mImage = image;
  bitmap.mWidth = image ? image->getWidth() : 0;
  bitmap.mHeight = image ? image->getHeight() : 0;
  bitmap.mFrameCount = frameCount;
  bitmap.mStripIsHorizontal = stripIsHorizontal;
  return bitmap;
}

// Style 1 and any unknown value fall to the default case, which is non-antialiased. On Mac,
// ClearType (3) is served as plain antialiasing.
DWORD FontQuality(int32_t smoothing)
{
  switch (smoothing)
  {
    case 0: return DEFAULT_QUALITY;
    case 2: return ANTIALIASED_QUALITY;
#ifdef QO_MAC
    case 3: return ANTIALIASED_QUALITY;
#else
    case 3: return CLEARTYPE_QUALITY;
#endif
    default: return NONANTIALIASED_QUALITY;
  }
}

// A window onto part of a bitmap, so that text drawn through it is clipped
// to that part.
class BitmapWindow : public RasterIBitmap
{
public:
  // The start pointer is computed in 64 bits so that top times row span cannot overflow int. For
  // example, top 10, row span 800 and left 5 start 8005 pixels into the base. The window borrows
  // the base's pixels and row span and owns nothing.
  BitmapWindow(RasterIBitmap* base, int left, int top, int width, int height)
      : mBits(base->getBits() + static_cast<long long>(top) * base->getRowSpan() + left), mWidth(width),
        mHeight(height), mRowSpan(base->getRowSpan())
  {}

  RasterPixel* getBits() const override { return mBits; }
  int getWidth() const override { return mWidth; }
  int getHeight() const override { return mHeight; }
  int getRowSpan() const override { return mRowSpan; }
  // A window's size is fixed by the region it covers, so resizing always fails.
  bool resize(int, int) override { return false; }

private:
  RasterPixel* mBits;
  int mWidth;
  int mHeight;
  int mRowSpan;
};

}  // namespace

IFrameBitmap IGraphics::LoadBitmapResource(int32_t id, const char* name, int32_t frameCount, bool stripIsHorizontal)
{
  LoadedImageCache& cache = ImageCache();
  CoreMutexLock lock(&cache.mLock);
  RasterIBitmap* image = cache.Find(id);
  if (!image)
  {
    image = LoadPlatformBitmap(id, name);
    const bool imgResourceFound = image != nullptr;
    QO_CHECK(imgResourceFound);
    // A missing image is not cached: the next editor tries again.
    if (image) cache.Add(id, image);
  }
  // A record is returned even when loading failed; it then has no image and size 0.
  return MakeFrameBitmap(image, frameCount, stripIsHorizontal);
}

void IGraphics::KeepBitmap(IFrameBitmap* bitmap)
{
  if (!bitmap->mImage) return;
  LoadedImageCache& cache = ImageCache();
  CoreMutexLock lock(&cache.mLock);
  cache.Add(-1, bitmap->mImage);
}

void IGraphics::ForgetBitmap(IFrameBitmap* bitmap)
{
  LoadedImageCache& cache = ImageCache();
  CoreMutexLock lock(&cache.mLock);
  cache.Forget(bitmap->mImage);
}

IFrameBitmap IGraphics::MakeScaledBitmap(IFrameBitmap* source, int32_t width, int32_t height)
{
  // A source without an image gives an empty record of the same frame layout. A new image is
  // handed to the cache through KeepBitmap, which deletes it in ForgetBitmap or at unload.
  if (!source->mImage) return MakeFrameBitmap(nullptr, source->mFrameCount, source->mStripIsHorizontal);
  RasterMemBitmap* image = new RasterMemBitmap(width, height, 4);
  // The whole strip, every frame included, is resampled into width by height, so each frame scales
  // by the same factor.
  RasterScaledBlit(image, source->mImage, 0, 0, width, height, 0.0f, 0.0f, static_cast<float>(source->mWidth),
                   static_cast<float>(source->mHeight), 1.0f, RASTER_BLIT_MODE_COPY | RASTER_BLIT_FILTER_BILINEAR);
  IFrameBitmap scaled = MakeFrameBitmap(image, source->mFrameCount, source->mStripIsHorizontal);
  KeepBitmap(&scaled);
  return scaled;
}

IFrameBitmap IGraphics::MakeCroppedBitmap(IFrameBitmap* source, IRECT* r)
{
  if (!source->mImage) return MakeFrameBitmap(nullptr, source->mFrameCount, source->mStripIsHorizontal);
  // The copy's origin is the rectangle's top-left corner in the source, and its size is the
  // rectangle's size.
  RasterMemBitmap* image = new RasterMemBitmap(r->Width(), r->Height(), 4);
  RasterBlit(image, source->mImage, 0, 0, r->mLeft, r->mTop, r->Width(), r->Height(), 1.0f, RASTER_BLIT_MODE_COPY);
  IFrameBitmap cropped = MakeFrameBitmap(image, source->mFrameCount, source->mStripIsHorizontal);
  KeepBitmap(&cropped);
  return cropped;
}

RasterCachedFont* IGraphics::FindOrCreateFont(IText* text)
{
  LoadedFontCache& cache = FontCache();
  CoreMutexLock lock(&cache.mLock);
  RasterCachedFont* font = cache.Find(text);
  if (!font)
  {
    // The platform call takes the angle in tenths of a degree, so 45 becomes 450.
    const int escapement = text->mAngle * 10;
    HFONT platformFont = CreateFontA(
      text->mPointSize, 0, escapement, escapement, text->mFontStyle == 1 ? FW_BOLD : FW_NORMAL, text->mFontStyle == 2,
      0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, FontQuality(text->mSmoothing), DEFAULT_PITCH, text->mFaceName);
    // A failed font is not cached, so the next call tries again; RenderText then reports false.
    if (!platformFont) return nullptr;
    font = new RasterCachedFont;
    font->SetFromHFont(platformFont, RASTER_FONT_FLAG_OWNS_HFONT | RASTER_FONT_FLAG_FORCE_NATIVE);
    cache.Add(text, font);
  }
  // Storing the font in the style lets later RenderText calls skip the cache and its lock.
  text->mCachedFont = font;
  return font;
}

bool IGraphics::RenderText(IText* text, const char* str, IRECT* r, bool measure)
{
  // There is nothing to draw or measure, so an empty or null string counts as success.
  if (!str || !*str) return true;
  RasterIFont* font = text->mCachedFont;
  if (!font) font = FindOrCreateFont(text);
  if (!font) return false;

  const IColor& color = text->mTextColor;
  font->SetTextColor(ColorToPixel(&color));
  UINT flags = DT_NOCLIP;
  // A translucent text colour asks the font to blend by its alpha instead of drawing opaque.
  if (color.mA != 255) flags |= RASTER_DT_USEFGALPHA;
  if (text->mAlignment == 0)
    flags |= DT_LEFT;
  else if (text->mAlignment == 1)
    flags |= DT_CENTER;
  else
    flags |= DT_RIGHT;

  if (measure)
  {
    RECT size = {0, 0, 0, 0};
    // DT_CALCRECT only computes the extent, so no target bitmap is needed.
    font->DrawText(nullptr, str, -1, &size, flags | DT_CALCRECT);
    const int32_t w = size.right - size.left;
    const int32_t h = size.bottom - size.top;
    if (text->mAlignment == 1)
    {
      // The text is centred on the old rectangle's midpoint. For example, left 10, right 110 and
      // width 41 give left 60 − 20 = 40 and right 81.
      r->mLeft = static_cast<int32_t>(static_cast<float>(r->mLeft + r->mRight) * 0.5f) - w / 2;
      r->mRight = r->mLeft + w;
    }
    else if (text->mAlignment == 0)
    {
      r->mRight = r->mLeft + w;
    }
    else
    {
      r->mLeft = r->mRight - w;
    }
    r->mBottom = r->mTop + h;
    return true;
  }

  // Text is clipped to the region being redrawn: drawn anywhere else it
  // would land on pixels that nothing redraws beneath it.
  if (!mBackBuffer) return true;
  // The redraw region is clipped to the back buffer, so the window never reaches outside its
  // pixels.
  const int left = std::max(0, mRegion.mLeft);
  const int top = std::max(0, mRegion.mTop);
  const int right = std::min(mBackBuffer->getWidth(), mRegion.mRight);
  const int bottom = std::min(mBackBuffer->getHeight(), mRegion.mBottom);
  if (right <= left || bottom <= top) return true;
  BitmapWindow window(mBackBuffer, left, top, right - left, bottom - top);
  // The text rectangle is moved into window coordinates, whose origin is the clipped region's
  // top-left corner.
  RECT where = {r->mLeft - left, r->mTop - top, r->mRight - left, r->mBottom - top};
  font->DrawText(&window, str, -1, &where, flags);
  return true;
}
