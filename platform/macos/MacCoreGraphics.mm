// Colour spaces, images drawn into the focused view, the display's cursor and
// the colour profile, over GNUstep's AppKit.

#include "platform/macos/MacSystem.h"

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

#include <new>

struct CGColorSpace
{
  bool mFromProfile;
};

struct MacProfile
{
  int mUnused;
};

struct CGDataProvider
{
  void* mInfo;
  const void* mData;
  size_t mSize;
  CGDataProviderReleaseDataCallback mRelease;
  int mReferences;
};

struct CGImage
{
  size_t mWidth;
  size_t mHeight;
  size_t mBytesPerRow;
  CGDataProviderRef mProvider;
};

struct CGContext
{
  double mScale;
};

namespace {
double gDevicePixelsPerPoint = 1.0;
CGContext gDrawingContext = {1.0};
int32_t gImagesDrawn = 0;
int32_t gDrawnWidth = 0;
int32_t gDrawnHeight = 0;

void ReleaseProvider(CGDataProviderRef provider)
{
  if (!provider || --provider->mReferences > 0) return;
  if (provider->mRelease) provider->mRelease(provider->mInfo, provider->mData, provider->mSize);
  delete provider;
}

// The image as 24-bit RGB, the byte before each pixel's red skipped.
NSBitmapImageRep* RgbCopyOf(CGImageRef image)
{
  const NSInteger width = static_cast<NSInteger>(image->mWidth);
  const NSInteger height = static_cast<NSInteger>(image->mHeight);
  NSBitmapImageRep* rep = [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:NULL
                                                                  pixelsWide:width
                                                                  pixelsHigh:height
                                                               bitsPerSample:8
                                                             samplesPerPixel:3
                                                                    hasAlpha:NO
                                                                    isPlanar:NO
                                                              colorSpaceName:NSDeviceRGBColorSpace
                                                                 bytesPerRow:width * 3
                                                                bitsPerPixel:24];
  if (!rep) return nil;
  const auto* source = static_cast<const unsigned char*>(image->mProvider->mData);
  unsigned char* out = [rep bitmapData];
  for (NSInteger y = 0; y < height; ++y)
  {
    const unsigned char* in = source + static_cast<size_t>(y) * image->mBytesPerRow;
    for (NSInteger x = 0; x < width; ++x, in += 4, out += 3)
    {
      out[0] = in[1];
      out[1] = in[2];
      out[2] = in[3];
    }
  }
  return rep;
}
}  // namespace

extern "C" {

OSStatus CMGetSystemProfile(CMProfileRef* profile)
{
  static MacProfile systemProfile = {0};
  if (!profile) return -50;  // paramErr
  *profile = &systemProfile;
  return noErr;
}

OSStatus CMCloseProfile(CMProfileRef)
{
  return noErr;
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
{
  return new (std::nothrow) CGColorSpace{false};
}

CGColorSpaceRef CGColorSpaceCreateWithPlatformColorSpace(const void* profile)
{
  return profile ? new (std::nothrow) CGColorSpace{true} : nullptr;
}

void CGColorSpaceRelease(CGColorSpaceRef space)
{
  delete space;
}

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData)
{
  return new (std::nothrow) CGDataProvider{info, data, size, releaseData, 1};
}

void CGDataProviderRelease(CGDataProviderRef provider)
{
  ReleaseProvider(provider);
}

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel, size_t bytesPerRow,
                         CGColorSpaceRef space, CGBitmapInfo bitmapInfo, CGDataProviderRef provider, const CGFloat*,
                         bool, CGColorRenderingIntent)
{
  if (!space || !provider || width == 0 || height == 0) return nullptr;
  if (bitsPerComponent != 8 || bitsPerPixel != 32 || bitmapInfo != kCGImageAlphaNoneSkipFirst) return nullptr;
  if (bytesPerRow < width * 4 || provider->mSize < bytesPerRow * (height - 1) + width * 4) return nullptr;
  CGImage* image = new (std::nothrow) CGImage{width, height, bytesPerRow, provider};
  if (image) ++provider->mReferences;
  return image;
}

void CGImageRelease(CGImageRef image)
{
  if (!image) return;
  ReleaseProvider(image->mProvider);
  delete image;
}

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image)
{
  if (!context || !image) return;
  NSBitmapImageRep* rep = RgbCopyOf(image);
  if (!rep) return;
  [rep drawInRect:NSMakeRect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height)];
  [rep release];
  ++gImagesDrawn;
  gDrawnWidth = static_cast<int32_t>(image->mWidth);
  gDrawnHeight = static_cast<int32_t>(image->mHeight);
}

CGSize CGContextConvertSizeToDeviceSpace(CGContextRef context, CGSize size)
{
  const double scale = context ? context->mScale : 1.0;
  return CGSize{size.width * scale, size.height * scale};
}

CGDirectDisplayID CGMainDisplayID()
{
  return 1;
}

CGError CGDisplayHideCursor(CGDirectDisplayID)
{
  [NSCursor hide];
  return kCGErrorSuccess;
}

CGError CGDisplayShowCursor(CGDirectDisplayID)
{
  [NSCursor unhide];
  return kCGErrorSuccess;
}

CGError CGDisplayMoveCursorToPoint(CGDirectDisplayID display, CGPoint point)
{
  // Display points count from the top, the window server's from the bottom.
  const NSPoint at = NSMakePoint(point.x, static_cast<CGFloat>(CGDisplayPixelsHigh(display)) - point.y);
  [GSCurrentServer() setMouseLocation:at onScreen:0];
  return kCGErrorSuccess;
}

size_t CGDisplayPixelsHigh(CGDirectDisplayID)
{
  return static_cast<size_t>([[NSScreen mainScreen] frame].size.height);
}
}

CGColorSpaceRef MacCreateSystemColorSpace()
{
  CMProfileRef profile = nullptr;
  if (CMGetSystemProfile(&profile) != noErr) return nullptr;
  CGColorSpaceRef space = CGColorSpaceCreateWithPlatformColorSpace(profile);
  CMCloseProfile(profile);
  return space;
}

CGContextRef MacCurrentDrawingContext()
{
  if (![NSView focusView] || ![NSGraphicsContext currentContext]) return nullptr;
  gDrawingContext.mScale = gDevicePixelsPerPoint;
  return &gDrawingContext;
}

NSWindow* MacRetainedWindowOfRef(void* windowRef)
{
  return [(NSWindow*)windowRef retain];
}

namespace MacSystemScript {
void SetDevicePixelsPerPoint(double scale)
{
  gDevicePixelsPerPoint = scale;
}

int32_t DrawnImageWidth()
{
  return gDrawnWidth;
}

int32_t DrawnImageHeight()
{
  return gDrawnHeight;
}

int32_t ImagesDrawn()
{
  return gImagesDrawn;
}
}  // namespace MacSystemScript
