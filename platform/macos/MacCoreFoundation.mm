// Reference counting, strings, alerts, the system version and application
// start-up, over GNUstep's Foundation and AppKit.

#include "platform/macos/MacSystem.h"
#include "platform/macos/MacWindowServer.h"

#import <AppKit/AppKit.h>

#include <string>

namespace {
// What GNUstep stands for: a system later than 10.7.
constexpr int32_t kSystemVersion = 0x1090;

long gScriptedResponse = -1;

struct AlertRecord
{
  std::string mHeader, mMessage, mDefault, mAlternate, mOther;
  MacSystemScript::ShownAlert mShown = {};
};
AlertRecord gLastAlert;

const char* Utf8Of(CFStringRef text, std::string* storage)
{
  if (!text) return nullptr;
  *storage = [(NSString*)text UTF8String];
  return storage->c_str();
}

void RecordAlert(CFOptionFlags flags, CFStringRef header, CFStringRef message, CFStringRef defaultButton,
                 CFStringRef alternateButton, CFStringRef otherButton)
{
  AlertRecord& r = gLastAlert;
  r.mShown.mFlags = flags;
  r.mShown.mHeader = Utf8Of(header, &r.mHeader);
  r.mShown.mMessage = Utf8Of(message, &r.mMessage);
  r.mShown.mDefault = Utf8Of(defaultButton, &r.mDefault);
  r.mShown.mAlternate = Utf8Of(alternateButton, &r.mAlternate);
  r.mShown.mOther = Utf8Of(otherButton, &r.mOther);
}

CFOptionFlags RunAlertPanel(CFStringRef header, CFStringRef message, CFStringRef defaultButton,
                            CFStringRef alternateButton, CFStringRef otherButton)
{
  const NSInteger answer = NSRunAlertPanel((NSString*)header, @"%@", defaultButton ? (NSString*)defaultButton : @"OK",
                                           (NSString*)alternateButton, (NSString*)otherButton, (NSString*)message);
  if (answer == NSAlertDefaultReturn) return kCFUserNotificationDefaultResponse;
  if (answer == NSAlertAlternateReturn) return kCFUserNotificationAlternateResponse;
  if (answer == NSAlertOtherReturn) return kCFUserNotificationOtherResponse;
  return kCFUserNotificationCancelResponse;
}
}  // namespace

extern "C" {

const CFAllocatorRef kCFAllocatorNull = nullptr;

CFTypeRef CFRetain(CFTypeRef object)
{
  return [(id)object retain];
}

void CFRelease(CFTypeRef object)
{
  // A host may release outside any pool of its own.
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  [(id)object release];
  [pool release];
}

CFIndex CFGetRetainCount(CFTypeRef object)
{
  return static_cast<CFIndex>([(id)object retainCount]);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const uint8_t* path, CFIndex length, bool isDirectory)
{
  if (!path || length < 0) return nullptr;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* text = [[NSString alloc] initWithBytes:path
                                            length:static_cast<NSUInteger>(length)
                                          encoding:NSUTF8StringEncoding];
  NSURL* url = text ? [[NSURL alloc] initFileURLWithPath:text isDirectory:isDirectory ? YES : NO] : nil;
  [text release];
  [pool release];
  return url;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* path = bundleURL ? [(NSURL*)bundleURL path] : nil;
  // GNUstep reads Info.plist and Resources at a bundle's top: a macOS bundle
  // has them in Contents.
  NSString* contents = [path stringByAppendingPathComponent:@"Contents"];
  if ([[NSFileManager defaultManager] fileExistsAtPath:[contents stringByAppendingPathComponent:@"Info.plist"]])
    path = contents;
  NSBundle* bundle = path ? [[NSBundle alloc] initWithPath:path] : nil;
  [pool release];
  return bundle;
}

CFStringRef CFStringCreateWithCStringNoCopy(CFAllocatorRef, const char* text, CFStringEncoding encoding, CFAllocatorRef)
{
  if (!text || encoding != kCFStringEncodingMacRoman) return nullptr;
  return [[NSString alloc] initWithBytesNoCopy:(void*)text
                                        length:strlen(text)
                                      encoding:NSMacOSRomanStringEncoding
                                  freeWhenDone:NO];
}

SInt32 CFUserNotificationDisplayAlert(CFTimeInterval, CFOptionFlags flags, CFURLRef, CFURLRef, CFURLRef,
                                      CFStringRef alertHeader, CFStringRef alertMessage, CFStringRef defaultButtonTitle,
                                      CFStringRef alternateButtonTitle, CFStringRef otherButtonTitle,
                                      CFOptionFlags* responseFlags)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  RecordAlert(flags, alertHeader, alertMessage, defaultButtonTitle, alternateButtonTitle, otherButtonTitle);
  const CFOptionFlags response = gScriptedResponse >= 0 ? static_cast<CFOptionFlags>(gScriptedResponse)
                                                        : RunAlertPanel(alertHeader, alertMessage, defaultButtonTitle,
                                                                        alternateButtonTitle, otherButtonTitle);
  if (responseFlags) *responseFlags = response;
  [pool release];
  return 0;
}

bool NSApplicationLoad()
{
  if (!NSApp && !MacWindowServerReachable()) return false;
  [NSApplication sharedApplication];
  return true;
}
}

int32_t MacSystemVersion()
{
  return kSystemVersion;
}

namespace MacSystemScript {
void SetAlertResponse(long response)
{
  gScriptedResponse = response;
}

const ShownAlert& LastAlert()
{
  return gLastAlert.mShown;
}
}  // namespace MacSystemScript
