/*
 * Tests image loading through headless editors. The shipped product images must load with their
 * sizes and frame layout and reach the screen. The process-wide image cache must load each image
 * number once across editors and threads, must not keep a failed load, and must delete kept images
 * when they are forgotten. ProbeEditor's replaceable mLoader and its mLoads counter let a test
 * choose what a load returns and see how often the loader really ran. Because the cache outlives
 * each test, every cache test uses an image number of its own, so results do not depend on test
 * order.
 */
#include "tests/graphics/graphics_test_util.h"

#include "graphics/IControls.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace graphics_test;

namespace {

// Image numbers below are this file's own, apart from the product's 101-106:
// the image cache is shared by the whole process.

struct ProductImage
{
  // The expected values for one product image; frameHeight is height divided by frames, e.g. 8192
  // / 128 = 64 for the knobs.
  int32_t id;
  const char* name;
  int width, height, frames, frameHeight;
};

// Each entry is checked against what LoadBitmapResource reports for the real files under
// QO_IMAGE_FOLDER.
const ProductImage kProductImages[] = {
  {104, "resources/img/bg.png", 700, 368, 1, 368},
  {101, "resources/img/gold-dark-grey.png", 64, 8192, 128, 64},
  {106, "resources/img/gold-dark-grey-left-right.png", 64, 8192, 128, 64},
  {102, "resources/img/orange_on_off.png", 32, 128, 2, 64},
  {103, "resources/img/vintage-on-off-switch.png", 40, 80, 2, 40},
  {105, "resources/img/round-vu-meter.png", 80, 2080, 26, 80},
};

TEST(ProductImages, LoadWithTheirSizesAndFrames)
{
  IGraphicsHeadless editor(nullptr, 700, 368, 0, QO_IMAGE_FOLDER);
  for (const ProductImage& p : kProductImages)
  {
    SCOPED_TRACE(p.name);
    IFrameBitmap b = editor.LoadBitmapResource(p.id, p.name, p.frames, false);
    ASSERT_NE(nullptr, b.mImage);
    EXPECT_EQ(p.width, b.mWidth);
    EXPECT_EQ(p.height, b.mHeight);
    EXPECT_EQ(p.frames, b.mFrameCount);
    EXPECT_EQ(p.frameHeight, b.mHeight / b.mFrameCount);
    // The offset of the last frame is the strip height less one frame, e.g. 8192 - 64 = 8128 for
    // the knobs.
    EXPECT_EQ(p.height - p.frameHeight, b.FrameOffset(p.frames));
    // A second load of the same number returns the very same image, from the cache.
    EXPECT_EQ(b.mImage, editor.LoadBitmapResource(p.id, p.name, p.frames, false).mImage);
  }
}

TEST(ProductImages, BackgroundAndMeterReachTheScreen)
{
  IGraphicsHeadless editor(nullptr, 700, 368, 0, QO_IMAGE_FOLDER);
  editor.CreateDrawBitmaps();
  editor.SetBackgroundImage(104, "resources/img/bg.png");
  IFrameBitmap meter = editor.LoadBitmapResource(105, "resources/img/round-vu-meter.png", 26, false);
  // The control's area is placed at (13, 125) and sized to one 80 by 80 frame, giving right 93 and
  // bottom 205.
  const int32_t meterIdx = editor.AddControl(new IBitmapControl(nullptr, 13, 125, -1, &meter));
  EXPECT_EQ(IRECT(13, 125, 93, 205), *editor.GetControl(meterIdx)->Area());
  editor.PushValueToControl(meterIdx, 0.0);
  // The final value 1.0 is expected to show frame 26, the last one, which the pixel loop below
  // compares against.
  editor.PushValueToControl(meterIdx, 1.0);
  // RunFrame returns true when the frame drew something.
  ASSERT_TRUE(editor.RunFrame());

  IFrameBitmap bg = editor.LoadBitmapResource(104, "resources/img/bg.png", 1, false);
  int opaque = 0, differ = 0, frameMatches = 0, frameOpaque = 0;
  for (int y = 0; y < 368; ++y)
  {
    for (int x = 0; x < 700; ++x)
    {
      const RasterPixel want = RasterGetPixel(bg.mImage, x, y);
      const RasterPixel got = RasterGetPixel(editor.Screen(), x, y);
      opaque += RASTER_GETA(want) == 255;
      if (!editor.GetControl(meterIdx)->Area()->ContainsPoint(x, y))
      {
        // Outside the meter, the screen must equal the background pixel for pixel.
        differ += want != got;
        continue;
      }
      // Frame 26 of the meter, where it covers the background fully.
      const RasterPixel frame = RasterGetPixel(meter.mImage, x - 13, y - 125 + meter.FrameOffset(26));
      // Translucent meter pixels blend with the background, so only fully opaque ones can be
      // compared exactly.
      if (RASTER_GETA(frame) != 255) continue;
      ++frameOpaque;
      frameMatches += frame == got;
    }
  }
  // A fully opaque background is what allows the exact comparison outside the meter.
  EXPECT_EQ(700 * 368, opaque) << "the background is fully opaque";
  EXPECT_EQ(0, differ);
  EXPECT_GT(frameOpaque, 0);
  EXPECT_EQ(frameOpaque, frameMatches);
}

TEST(ImageCache, EditorsShareOneImageLoadedOnce)
{
  ProbeEditor first(nullptr, 10, 10, 0, "");
  ProbeEditor second(nullptr, 10, 10, 0, "");
  // Both editors get the same loader; the counts below show that only the first one ever calls it.
  for (ProbeEditor* e : {&first, &second}) e->mLoader = [](int32_t, const char*) { return new RasterMemBitmap(3, 5); };
  IFrameBitmap a = first.LoadBitmapResource(9201, "a.png", 1, false);
  // The cached image is shared, but the strip direction comes from this request, so
  // b.mStripIsHorizontal is true.
  IFrameBitmap b = second.LoadBitmapResource(9201, "a.png", 1, true);
  EXPECT_EQ(a.mImage, b.mImage);
  EXPECT_EQ(1, first.mLoads);
  EXPECT_EQ(0, second.mLoads);
  EXPECT_EQ(3, b.mWidth);
  EXPECT_EQ(5, b.mHeight);
  EXPECT_TRUE(b.mStripIsHorizontal);
}

TEST(ImageCache, EditorsOnTwoThreadsStillLoadOnce)
{
  // The first load waits until the other thread is about to ask too, then a
  // little longer, so the two requests overlap. (Two threads only: more make
  // the 32-bit emulator under wine crash.)
  std::atomic<int> loads(0);
  std::atomic<int> asking(0);
  // Each call counts itself in loads, spins until both threads have announced themselves (or 5
  // seconds pass), then spins 50 ms more.
  const auto slowLoader = [&](int32_t, const char*) -> RasterIBitmap* {
    ++loads;
    const auto start = std::chrono::steady_clock::now();
    while (asking < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {}
    const auto overlap = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < overlap)
    {}
    return new RasterMemBitmap(2, 2);
  };
  auto load = [&] {
    ProbeEditor editor(nullptr, 10, 10, 0, "");
    editor.mLoader = slowLoader;
    // Incremented just before the request, so the first loader call knows the second request is
    // imminent.
    ++asking;
    return editor.LoadBitmapResource(9202, "b.png", 1, false).mImage;
  };
  RasterIBitmap* other = nullptr;
  std::thread thread([&] { other = load(); });
  RasterIBitmap* mine = load();
  thread.join();
  // A single loader call means the second request waited for the first load instead of starting
  // its own.
  EXPECT_EQ(1, loads.load());
  EXPECT_EQ(mine, other);
}

TEST(ImageCache, AMissingImageIsNotCached)
{
  ProbeEditor editor(nullptr, 10, 10, 0, "");
  editor.mLoader = [](int32_t, const char*) -> RasterIBitmap* { return nullptr; };
  // A failed load gives a null image of zero size but keeps the frame count that was asked for.
  IFrameBitmap missing = editor.LoadBitmapResource(9203, "c.png", 4, true);
  EXPECT_EQ(nullptr, missing.mImage);
  EXPECT_EQ(0, missing.mWidth);
  EXPECT_EQ(0, missing.mHeight);
  EXPECT_EQ(4, missing.mFrameCount);

  // The next editor tries again and keeps what it finds.
  editor.mLoader = [](int32_t, const char*) { return new RasterMemBitmap(6, 6); };
  // The failure was not cached, so this call runs the loader again and caches the result; the next
  // call is served from the cache.
  EXPECT_EQ(6, editor.LoadBitmapResource(9203, "c.png", 4, true).mWidth);
  EXPECT_EQ(6, editor.LoadBitmapResource(9203, "c.png", 4, true).mWidth);
  // One failed load plus one successful load; the cached third request adds nothing.
  EXPECT_EQ(2, editor.mLoads);

  // A background without its image has no area: it draws nothing, and the
  // frame that finds it dirty leaves it clean.
  editor.mLoader = [](int32_t, const char*) -> RasterIBitmap* { return nullptr; };
  // The back buffer is filled with a marker colour so that any drawing would show up in
  // ChangedBounds.
  editor.CreateDrawBitmaps();
  Fill(editor.BackBuffer(), RASTER_RGBA(1, 2, 3, 255));
  editor.SetBackgroundImage(9204, "d.png");
  // Control 0 is the background control, which gets an empty area because its image is missing.
  EXPECT_TRUE(editor.GetControl(0)->Area()->IsEmpty());
  EXPECT_TRUE(editor.RunFrame());
  // The first frame cleared the dirty background, so a second frame has nothing to draw.
  EXPECT_FALSE(editor.RunFrame());
  EXPECT_TRUE(ChangedBounds(editor.BackBuffer(), RASTER_RGBA(1, 2, 3, 255)).IsEmpty());
}

TEST(ImageCache, KeptImagesCanBeForgotten)
{
  IGraphicsHeadless editor(nullptr, 10, 10, 0, "");
  IFrameBitmap kept;
  kept.mImage = new RasterMemBitmap(1, 1);
  // KeepBitmap puts the image in the cache; ForgetBitmap then removes and deletes it.
  editor.KeepBitmap(&kept);
  editor.ForgetBitmap(&kept);  // deletes it: the address sanitizer sees no leak
  IFrameBitmap stranger;
  RasterMemBitmap notCached(1, 1);
  stranger.mImage = &notCached;
  // notCached lives on the stack, so deleting it here would be a fault the sanitizer would report.
  editor.ForgetBitmap(&stranger);  // not in the cache: left alone
  EXPECT_EQ(1, notCached.getWidth());
}

TEST(HeadlessImages, ReadFromTheFolderByBaseName)
{
  IGraphicsHeadless editor(nullptr, 10, 10, 0, QO_GRAPHICS_FIXTURES);
  // Any folder part, with either slash kind, is dropped and the base name is looked up in the
  // folder.
  const char* found[] = {"strip3.png", "resources/img/strip3.png", "..\\..\\strip3.png"};
  for (const char* name : found)
  {
    std::unique_ptr<RasterIBitmap> image(editor.LoadPlatformBitmap(0, name));
    ASSERT_NE(nullptr, image) << name;
    EXPECT_EQ(4, image->getWidth());
    EXPECT_EQ(12, image->getHeight());
    // Pixel (1, 5) lies in the second 4-pixel frame of the 4 by 12 strip, which the fixture fills
    // with opaque green.
    EXPECT_EQ(Opaque(0, 255, 0), RasterGetPixel(image.get(), 1, 5));
  }
  // A missing extension, a wrong extension, an absent file, an empty name or a folder-like name
  // all return null.
  const char* notFound[] = {"strip3", "strip3.txt", "missing.png", "", "fixtures/", ".."};
  for (const char* name : notFound) EXPECT_EQ(nullptr, editor.LoadPlatformBitmap(0, name)) << name;
  EXPECT_EQ(nullptr, editor.LoadPlatformBitmap(0, nullptr));

  IFrameBitmap strip = editor.LoadBitmapResource(9205, "img/strip3.png", 3, false);
  ASSERT_NE(nullptr, strip.mImage);
  // Three frames over 12 pixels are 4 high each, so frame 3 starts at 8.
  EXPECT_EQ(8, strip.FrameOffset(3));
}

}  // namespace
