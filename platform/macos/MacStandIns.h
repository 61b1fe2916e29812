#pragma once

// The few system calls of CoreFoundation, CoreGraphics, ColorSync and Carbon
// that the macOS editor and bundle entry make, for builds of the Cocoa code on
// GNUstep, which has none of them; only those builds include this file (through
// platform/macos/MacSystem.h). Reference-counted types are Objective-C objects
// (strings are NSString, bundles NSBundle), as the system bridges them.

#include <cstddef>
#include <cstdint>

#ifdef __OBJC__
#import <AppKit/NSEvent.h>
// Current AppKit names that GNUstep knows by their old names only.
constexpr NSEventType NSEventTypeApplicationDefined = NSApplicationDefined;
#endif

typedef int16_t OSErr;
typedef int32_t OSStatus;
typedef int32_t SInt32;
typedef unsigned long CFOptionFlags;
typedef double CFTimeInterval;
typedef const void* CFTypeRef;
typedef CFTypeRef CFStringRef;
typedef CFTypeRef CFBundleRef;
typedef CFTypeRef CFURLRef;
typedef CFTypeRef CFAllocatorRef;
typedef uint32_t CFStringEncoding;
typedef long CFIndex;

extern "C" {

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);

constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
// The allocator that frees nothing: a string made with it wraps its bytes.
extern const CFAllocatorRef kCFAllocatorNull;
CFStringRef CFStringCreateWithCStringNoCopy(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding,
                                            CFAllocatorRef deallocator);

constexpr CFOptionFlags kCFUserNotificationNoteAlertLevel = 1;
constexpr CFOptionFlags kCFUserNotificationDefaultResponse = 0;
constexpr CFOptionFlags kCFUserNotificationAlternateResponse = 1;
constexpr CFOptionFlags kCFUserNotificationOtherResponse = 2;
constexpr CFOptionFlags kCFUserNotificationCancelResponse = 3;
// A modal alert; a null default button is OK, a null alternate or other button is left out.
SInt32 CFUserNotificationDisplayAlert(CFTimeInterval timeout, CFOptionFlags flags, CFURLRef iconURL, CFURLRef soundURL,
                                      CFURLRef localizationURL, CFStringRef alertHeader, CFStringRef alertMessage,
                                      CFStringRef defaultButtonTitle, CFStringRef alternateButtonTitle,
                                      CFStringRef otherButtonTitle, CFOptionFlags* responseFlags);

// A bundle of a folder; the module's own bundle is found by its identifier once
// made. GNUstep's bundle of a macOS bundle is its Contents folder.
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const uint8_t* path, CFIndex length,
                                                 bool isDirectory);
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);

constexpr OSErr noErr = 0;

typedef struct MacProfile* CMProfileRef;
OSStatus CMGetSystemProfile(CMProfileRef* profile);
OSStatus CMCloseProfile(CMProfileRef profile);

typedef double CGFloat;
struct CGPoint
{
  CGFloat x;
  CGFloat y;
};
struct CGSize
{
  CGFloat width;
  CGFloat height;
};
struct CGRect
{
  CGPoint origin;
  CGSize size;
};
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
  return CGRect{{x, y}, {width, height}};
}

typedef struct CGColorSpace* CGColorSpaceRef;
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceCreateWithPlatformColorSpace(const void* profile);
void CGColorSpaceRelease(CGColorSpaceRef space);

typedef void (*CGDataProviderReleaseDataCallback)(void* info, const void* data, size_t size);
typedef struct CGDataProvider* CGDataProviderRef;
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData);
void CGDataProviderRelease(CGDataProviderRef provider);

typedef uint32_t CGBitmapInfo;
constexpr CGBitmapInfo kCGImageAlphaNoneSkipFirst = 6;
typedef int32_t CGColorRenderingIntent;
constexpr CGColorRenderingIntent kCGRenderingIntentDefault = 0;
typedef struct CGImage* CGImageRef;
// Only 8 bits per component, 32 per pixel, no alpha with the first byte skipped.
CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel, size_t bytesPerRow,
                         CGColorSpaceRef space, CGBitmapInfo bitmapInfo, CGDataProviderRef provider,
                         const CGFloat* decode, bool shouldInterpolate, CGColorRenderingIntent intent);
void CGImageRelease(CGImageRef image);

typedef struct CGContext* CGContextRef;
// Draws the image upright into the rectangle of the context's user space.
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
CGSize CGContextConvertSizeToDeviceSpace(CGContextRef context, CGSize size);

typedef uint32_t CGDirectDisplayID;
typedef int32_t CGError;
constexpr CGError kCGErrorSuccess = 0;
CGDirectDisplayID CGMainDisplayID();
CGError CGDisplayHideCursor(CGDirectDisplayID display);
CGError CGDisplayShowCursor(CGDirectDisplayID display);
CGError CGDisplayMoveCursorToPoint(CGDirectDisplayID display, CGPoint point);
size_t CGDisplayPixelsHigh(CGDirectDisplayID display);

bool NSApplicationLoad();
}

// What tests script and watch.
namespace MacSystemScript {
// The next alert closes with this response at once (-1: shown to the user).
void SetAlertResponse(long response);
struct ShownAlert
{
  CFOptionFlags mFlags;
  const char* mHeader;
  const char* mMessage;
  const char* mDefault;
  const char* mAlternate;
  const char* mOther;
};
// The last alert shown, its texts as UTF-8 (null for a missing button).
const ShownAlert& LastAlert();
// Device pixels per point of the screen, as a high-density screen answers.
void SetDevicePixelsPerPoint(double scale);
// The size of the image CGContextDrawImage drew last, and how many it drew.
int32_t DrawnImageWidth();
int32_t DrawnImageHeight();
int32_t ImagesDrawn();
}  // namespace MacSystemScript
