#include "mac/IGraphicsMac.h"

#include "core/Trace.h"
#include "graphics/IControl.h"
#include "mac/IGraphicsCocoa.h"
#include "mac/MacEditorRules.h"
#include "platform/raster/raster.h"

#include <climits>
#include <cmath>
#include <cstring>

#ifndef QO_MAC_BUNDLE_ID
#error "QO_MAC_BUNDLE_ID names the bundle whose images the editor shows"
#endif

namespace {
constexpr int32_t kSaveAction = 1;

NSRect NSRectOf(const MacViewRect& r)
{
  return NSMakeRect(r.mX, r.mY, r.mWidth, r.mHeight);
}

// A string that wraps text without copying it, or null.
CFStringRef WrapMacRoman(const char* text)
{
  return text ? CFStringCreateWithCStringNoCopy(nullptr, text, kCFStringEncodingMacRoman, kCFAllocatorNull) : nullptr;
}

void ReleaseIfAny(CFStringRef text)
{
  if (text) CFRelease(text);
}

void SetFromString(CoreString* out, NSString* text)
{
  out->Set(text ? [text UTF8String] : "");
}

void SetToFirstFolder(CoreString* out, NSSearchPathDirectory directory, NSSearchPathDomainMask domain)
{
  NSArray* folders = NSSearchPathForDirectoriesInDomains(directory, domain, YES);
  SetFromString(out, [folders count] ? (NSString*)[folders objectAtIndex:0] : nil);
}

CGColorSpaceRef MakeColorSpace()
{
  if (UsesSystemColorProfile(MacSystemVersion()))
  {
    if (CGColorSpaceRef space = MacCreateSystemColorSpace()) return space;
  }
  return CGColorSpaceCreateDeviceRGB();
}
}  // namespace

IGraphicsMac* MakeEditor(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
{
  IGraphicsMac* graphics = new IGraphicsMac(plug, width, height, frameRate);
  graphics->SetBundleId(QO_MAC_BUNDLE_ID);
  return graphics;
}

int32_t GetUserOSVersion()
{
  const int32_t version = MacSystemVersion();
  WriteTrace("GetUserOSVersion", __LINE__, "%x", static_cast<unsigned>(version));
  return version;
}

IGraphicsMac::IGraphicsMac(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
    : IGraphics(plug, width, height, frameRate)
{
  NSApplicationLoad();
}

IGraphicsMac::~IGraphicsMac()
{
  // The plug-in is being destroyed: closing must not end a held press's edit.
  ForgetPress();
  CloseEditor();
  if (mColorSpace) CGColorSpaceRelease(mColorSpace);
}

bool IGraphicsMac::BlitToScreen(IRECT*)
{
  if (!mCocoaView || !mBackBuffer) return false;
  CGContextRef context = MacCurrentDrawingContext();
  if (!context) return false;
  if (!mColorSpace) mColorSpace = MakeColorSpace();

  const void* pixels = mBackBuffer->getBits();
  int32_t width = mBackBuffer->getWidth();
  int32_t height = mBackBuffer->getHeight();
  int32_t span = mBackBuffer->getRowSpan();
  if (UsesPixelDoubling(CGContextConvertSizeToDeviceSpace(context, CGSize{1.0, 1.0}).width))
  {
    const size_t bytes = DoublingBufferBytes(width, height);
    void* memory = bytes <= INT_MAX ? mRetinaBuffer.Resize(static_cast<int>(bytes)) : nullptr;
    if (memory)
    {
      const uintptr_t aligned = (reinterpret_cast<uintptr_t>(memory) + 31) & ~uintptr_t(31);
      auto* doubled = reinterpret_cast<uint32_t*>(aligned);
      const int32_t doubledSpan = DoubledRowLength(width);
      DoublePixels(static_cast<const uint32_t*>(pixels), width, height, span, doubled, doubledSpan);
      pixels = doubled;
      width *= 2;
      height *= 2;
      span = doubledSpan;
    }
  }

  const size_t rowBytes = static_cast<size_t>(span) * 4;
  CGDataProviderRef provider =
    CGDataProviderCreateWithData(nullptr, pixels, rowBytes * static_cast<size_t>(height), nullptr);
  CGImageRef image = CGImageCreate(width, height, 8, 32, rowBytes, mColorSpace, kCGImageAlphaNoneSkipFirst, provider,
                                   nullptr, false, kCGRenderingIntentDefault);
  CGDataProviderRelease(provider);
  if (!image) return true;
  CGContextDrawImage(context, CGRectMake(0, 0, mEditorWidth, mEditorHeight), image);
  CGImageRelease(image);
  return true;
}

bool IGraphicsMac::MeasureTextRect(IText* text, const char* str, IRECT* r)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  const bool measured = IGraphics::MeasureTextRect(text, str, r);
  [pool release];
  return measured;
}

void IGraphicsMac::CancelTextEntry()
{
  [mCocoaView endUserInput];
}

void IGraphicsMac::SetEditorSize(int32_t width, int32_t height)
{
  if (width == mEditorWidth && height == mEditorHeight) return;
  IGraphics::SetEditorSize(width, height);
  [mCocoaView setFrameSize:NSMakeSize(width, height)];
}

bool IGraphicsMac::IsEditorOpen()
{
  return mCocoaView != nullptr;
}

int32_t IGraphicsMac::ShowAlert(const char* text, const char* caption, int32_t type)
{
  const MacAlertButtons buttons = AlertButtonsOf(type);
  CFStringRef message = WrapMacRoman(text);
  CFStringRef header = WrapMacRoman(caption);
  CFStringRef defaultButton = WrapMacRoman(buttons.mDefault);
  CFStringRef alternateButton = WrapMacRoman(buttons.mAlternate);
  CFStringRef otherButton = WrapMacRoman(buttons.mOther);
  CFOptionFlags response = kCFUserNotificationCancelResponse;
  const SInt32 failed =
    CFUserNotificationDisplayAlert(0, kCFUserNotificationNoteAlertLevel, nullptr, nullptr, nullptr, header, message,
                                   defaultButton, alternateButton, otherButton, &response);
  for (CFStringRef s : {message, header, defaultButton, alternateButton, otherButton}) ReleaseIfAny(s);
  return failed ? 0 : AlertAnswerOf(type, response);
}

IPopupMenu* IGraphicsMac::RunPopupMenu(IPopupMenu* menu, IRECT* at)
{
  DropMouseCapture();
  if (!mCocoaView || !menu) return nullptr;
  const IRECT where = at ? *at : IRECT();
  return [mCocoaView createIPopupMenu:(menu):(NSRectOf(ViewRectOf(where, mEditorHeight)))];
}

void IGraphicsMac::StartTextEntry(IControl* control, IText* text, IRECT* r, const char* initialText, IParam* param)
{
  if (!mCocoaView || !r) return;
  IText plain;
  if (!text) text = &plain;
  [mCocoaView createTextEntry:(control):(param):(text):(initialText):(NSRectOf(ViewRectOf(*r, mEditorHeight)))];
}

void IGraphicsMac::GetHostFolder(CoreString* out)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* path = [[NSBundle bundleWithIdentifier:CocoaStringOf(mBundleId.Get())] executablePath];
  if (path) out->Set([path UTF8String]);
  [pool release];
}

void IGraphicsMac::GetPluginFolder(CoreString* out)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* path = [[NSBundle bundleWithIdentifier:CocoaStringOf(mBundleId.Get())] bundlePath];
  if (path)
  {
    out->Set([[path stringByDeletingLastPathComponent] UTF8String]);
    out->Append("/");
  }
  [pool release];
}

void IGraphicsMac::GetDesktopFolder(CoreString* out)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  SetToFirstFolder(out, NSDesktopDirectory, NSUserDomainMask);
  [pool release];
}

void IGraphicsMac::GetSettingsFolder(CoreString* out, bool systemWide)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  SetToFirstFolder(out, NSApplicationSupportDirectory, systemWide ? NSSystemDomainMask : NSUserDomainMask);
  [pool release];
}

void IGraphicsMac::GetSandboxFolder(CoreString* out)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  SetFromString(out, [NSHomeDirectory() stringByAppendingString:@"/Music"]);
  [pool release];
}

void IGraphicsMac::AskForFile(CoreString* file, int32_t action, CoreString* folder, const char* extensions)
{
  if (!mCocoaView) return file->Set("");
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* defaultName = CocoaStringOf(file->Get());
  if (folder->GetLength() == 0) folder->Set(kMacDefaultPanelFolder);
  // Panels take no "~": the folder, stored as given, is expanded for the panel alone.
  NSString* shownFolder = [CocoaStringOf(folder->Get()) stringByExpandingTildeInPath];
  file->Set("");
  NSArray* types = [CocoaStringOf(extensions) componentsSeparatedByString:@" "];

  NSSavePanel* panel = nil;
  NSArray* openTypes = nil;
  if (action == kSaveAction)
  {
    panel = [NSSavePanel savePanel];
    [panel setAllowedFileTypes:types];
    [panel setAllowsOtherFileTypes:NO];
  }
  else
  {
    NSOpenPanel* openPanel = [NSOpenPanel openPanel];
    [openPanel setCanChooseFiles:YES];
    [openPanel setCanChooseDirectories:NO];
    [openPanel setResolvesAliases:YES];
    panel = openPanel;
    openTypes = types;
  }
  NSString* chosen = nil;
  if (CocoaModal().mRunFilePanel(panel, shownFolder, defaultName, openTypes, &chosen) == NSModalResponseOK && chosen)
  {
    file->Set([chosen UTF8String]);
    NSString* chosenFolder = [chosen stringByDeletingLastPathComponent];
    if ([chosenFolder length])
    {
      folder->Set([chosenFolder UTF8String]);
      folder->Append("/");
    }
  }
  [pool release];
}

bool IGraphicsMac::AskForColor(IColor*, const char*)
{
  return false;
}

bool IGraphicsMac::OpenWebPage(const char* url, const char*, const char*, const char*)
{
  if (!url) return false;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSURL* location =
    std::strstr(url, "http") ? [NSURL URLWithString:CocoaStringOf(url)] : [NSURL fileURLWithPath:CocoaStringOf(url)];
  const bool opened = location && [[NSWorkspace sharedWorkspace] openURL:location];
  [pool release];
  return opened;
}

void* IGraphicsMac::OpenEditor(void* parent)
{
  CloseEditor();
  mCocoaView = [[IGraphicsCocoa alloc] initWithIGraphics:this];
  if (parent) [(NSView*)parent addSubview:mCocoaView];
  RefreshTooltips();
  return mCocoaView;
}

void IGraphicsMac::OpenEditorInWindowRef(void* windowRef)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSWindow* host = MacRetainedWindowOfRef(windowRef);
  // Without a host window the editor would open in a window nothing holds.
  if (!host)
  {
    [pool release];
    return;
  }
  [host setCanHide:YES];
  [host setReleasedWhenClosed:NO];
  const NSRect frame = [host frame];
  const int offset =
    frame.size.width > mEditorWidth ? static_cast<int>(std::floor((frame.size.width - mEditorWidth) * 0.5)) : 0;
  CustomCocoaWindow* child = [[CustomCocoaWindow alloc]
    initWithContentRect:NSMakeRect(frame.origin.x + offset, frame.origin.y, mEditorWidth, mEditorHeight)
              styleMask:NSWindowStyleMaskBorderless
                backing:NSBackingStoreBuffered
                  defer:NO];
  [child setOpaque:YES];
  [child setCanHide:YES];
  [child setHasShadow:NO];
  [child setReleasedWhenClosed:NO];
  OpenEditor([child contentView]);
  [host addChildWindow:child ordered:NSWindowAbove];
  [host orderFront:nil];
  [host display];
  [child performSelector:@selector(orderFront:) withObject:nil afterDelay:0.05];
  // The host window's child list keeps the child; the editor keeps the host window.
  [child release];
  mHostWindow = host;
  [pool release];
}

void IGraphicsMac::CloseEditorInWindowRef()
{
  NSWindow* host = mHostWindow;
  if (!host) return;
  mHostWindow = nullptr;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSArray* children = [host childWindows];
  NSWindow* child = [children count] ? [[[children objectAtIndex:0] retain] autorelease] : nil;
  CloseEditor();
  [NSObject cancelPreviousPerformRequestsWithTarget:child selector:@selector(orderFront:) object:nil];
  [child orderOut:nil];
  [host orderOut:nil];
  [host removeChildWindow:child];
  [child close];
  [host close];
  [host release];
  [pool release];
}

void IGraphicsMac::CloseEditor()
{
  IGraphicsCocoa* view = mCocoaView;
  if (!view) return;
  [view removeAllToolTips];
  [view killTimer];
  mCocoaView = nullptr;
  if ([view graphics] == this)
  {
    [view forgetGraphics];
    [view removeFromSuperview];
  }
  [view release];
  // A press still held ends with its view: the host's edit is ended, and the
  // next view's input goes to the control under the pointer.
  DropMouseCapture();
}

void* IGraphicsMac::GetNativeView()
{
  return mCocoaView;
}

bool IGraphicsMac::ReadClipboardText(CoreString* out)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* text = [[NSPasteboard generalPasteboard] stringForType:NSPasteboardTypeString];
  SetFromString(out, text);
  [pool release];
  return text != nil;
}

void IGraphicsMac::HidePointer()
{
  if (mPointerHidden) return;
  const CGDirectDisplayID display = CGMainDisplayID();
  if (CGDisplayHideCursor(display) == kCGErrorSuccess) mPointerHidden = true;
  const NSPoint at = [NSEvent mouseLocation];
  mPointerSavedX = static_cast<int32_t>(at.x);
  mPointerSavedY = static_cast<int32_t>(CGDisplayPixelsHigh(display) - at.y);
}

void IGraphicsMac::ShowPointer()
{
  if (!mPointerHidden) return;
  const CGDirectDisplayID display = CGMainDisplayID();
  CGDisplayMoveCursorToPoint(display,
                             CGPoint{static_cast<CGFloat>(mPointerSavedX), static_cast<CGFloat>(mPointerSavedY)});
  if (CGDisplayShowCursor(display) == kCGErrorSuccess) mPointerHidden = false;
}

void IGraphicsMac::RefreshTooltips()
{
  if (!mCocoaView || !mShowTips) return;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  [mCocoaView removeAllToolTips];
  for (int32_t i = 0; i < mControlList.GetSize(); ++i)
  {
    IControl* control = mControlList.Get(i);
    IRECT area = *control->ClickArea();
    if (control->TooltipText() && !control->IsHidden() && !area.IsEmpty()) [mCocoaView registerToolTip:&area];
  }
  [pool release];
}

RasterIBitmap* IGraphicsMac::LoadPlatformBitmap(int32_t, const char* name)
{
  return LoadBundleImage(mBundleId.Get(), name);
}

RasterIBitmap* IGraphicsMac::LoadBundleImage(const char* bundleId, const char* fileName)
{
  if (!fileName || !bundleId || !IsPngImageName(fileName)) return nullptr;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSBundle* bundle = [NSBundle bundleWithIdentifier:CocoaStringOf(bundleId)];
  NSString* path = [bundle pathForResource:CocoaStringOf(ImageBaseName(fileName).c_str()) ofType:@"png"];
  RasterIBitmap* image = [path length] ? RasterLoadPNG([path UTF8String]) : nullptr;
  [pool release];
  return image;
}
