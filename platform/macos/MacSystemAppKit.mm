// The calls of our own over Apple's AppKit and CoreGraphics.

#include "platform/macos/MacSystem.h"

#import <AppKit/AppKit.h>

namespace {
int32_t DecimalDigit(NSInteger n)
{
  return static_cast<int32_t>(n < 0 ? 0 : n > 9 ? 9 : n);
}
}  // namespace

int32_t MacSystemVersion()
{
  // As the old system query packed it: the major number's two digits, then minor and patch up to 9.
  const NSOperatingSystemVersion v = [[NSProcessInfo processInfo] operatingSystemVersion];
  return (DecimalDigit(v.majorVersion / 10) << 12) | (DecimalDigit(v.majorVersion % 10) << 8) |
         (DecimalDigit(v.minorVersion) << 4) | DecimalDigit(v.patchVersion);
}

CGColorSpaceRef MacCreateSystemColorSpace()
{
  return CGDisplayCopyColorSpace(CGMainDisplayID());
}

CGContextRef MacCurrentDrawingContext()
{
  NSGraphicsContext* context = [NSGraphicsContext currentContext];
  return context ? [context CGContext] : nullptr;
}

NSWindow* MacRetainedWindowOfRef(void* windowRef)
{
  // The Cocoa window of the host's Carbon window, made for the editor and let go when it closes.
  return windowRef ? [[NSWindow alloc] initWithWindowRef:windowRef] : nil;
}
