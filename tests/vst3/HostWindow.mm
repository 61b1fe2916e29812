#import <AppKit/AppKit.h>

#include "HostWindow.h"

#include "hosts/qo-host/ScreenCapture.h"
#include "mac/IGraphicsMac.h"

const char* const kHostWindowType = "NSView";

namespace {
// AppKit, started once, with a pool that lasts as long as the program.
void StartAppKit()
{
  static NSAutoreleasePool* pool = [] {
    NSAutoreleasePool* made = [[NSAutoreleasePool alloc] init];
    qohost::StartApplication();
    return made;
  }();
  (void)pool;
}
}  // namespace

HostWindow::HostWindow()
{
  StartAppKit();
  NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, 800, 500)
                                                 styleMask:NSWindowStyleMaskBorderless
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setReleasedWhenClosed:NO];
  mWindow = window;
  mHandle = [window contentView];
}

HostWindow::~HostWindow()
{
  NSWindow* window = static_cast<NSWindow*>(mWindow);
  [window close];
  [window release];
}

bool HostWindow::Holds(void* editorView) const
{
  return editorView && [static_cast<NSView*>(editorView) superview] == static_cast<NSView*>(mHandle);
}

bool HostWindow::HoldsAny() const
{
  return [[static_cast<NSView*>(mHandle) subviews] count] > 0;
}

void HostWindow::DropChildren()
{
  // Inside a pool of its own, as a host's event loop drains one: what the
  // removal let go of is freed before the next call.
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSArray* children = [[[static_cast<NSView*>(mHandle) subviews] copy] autorelease];
  for (NSUInteger i = 0; i < [children count]; ++i) [[children objectAtIndex:i] removeFromSuperview];
  [pool release];
}

IGraphics* MakeWindowEditor(PlugBase* plug, int32_t width, int32_t height)
{
  StartAppKit();
  return new IGraphicsMac(plug, width, height, 0);
}

void PressInTheMiddle(void* editorView)
{
  NSView* view = static_cast<NSView*>(editorView);
  // A window that is not shown gets no events.
  [[view window] orderFront:nil];
  const NSRect bounds = [view bounds];
  const NSPoint at = [view convertPoint:NSMakePoint(NSMidX(bounds), NSMidY(bounds)) toView:nil];
  NSEvent* press = [NSEvent mouseEventWithType:NSLeftMouseDown
                                      location:at
                                 modifierFlags:0
                                     timestamp:0
                                  windowNumber:[[view window] windowNumber]
                                       context:nil
                                   eventNumber:0
                                    clickCount:1
                                      pressure:1.0f];
  [[view window] sendEvent:press];
}
