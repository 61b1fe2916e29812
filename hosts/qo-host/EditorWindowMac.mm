// qo-host editor on macOS: the view attached as "NSView" to a borderless
// window at the top-left of the screen, read back from the X server.

#import <AppKit/AppKit.h>

#include "hosts/qo-host/EditorWindow.h"
#include "hosts/qo-host/ScreenCapture.h"
#include "hosts/shared/Print.h"

namespace qohost {

namespace {

// Long enough for several frames of the editor's timer.
constexpr double kShowSeconds = 0.5;

void RunLoopFor(double seconds)
{
  NSDate* until = [NSDate dateWithTimeIntervalSinceNow:seconds];
  while ([until timeIntervalSinceNow] > 0) [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode beforeDate:until];
}

}  // namespace

const char kEditorPlatformType[] = "NSView";

int WithWindows(const std::function<int()>& body)
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  StartApplication();
  const int result = body();
  [pool release];
  return result;
}

int ShowInWindow(IPlugView* view, int width, int height, OutputFile* screenshot, FILE* out)
{
  const NSRect screen = [[NSScreen mainScreen] frame];
  NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, screen.size.height - height, width, height)
                                                 styleMask:NSBorderlessWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setReleasedWhenClosed:NO];
  [window orderFront:nil];
  int result = 0;
  if (view->attached([window contentView], kEditorPlatformType) != kResultOk)
  {
    result = EditorFail("attached(\"NSView\") failed");
  }
  else
  {
    RunLoopFor(kShowSeconds);
    PrintFormat(out, "editor: %d x %d\n", width, height);
    if (screenshot)
    {
      ScreenImage image;
      std::string error;
      if (!CaptureWindowContent(window, &image, &error) || !WritePng(*screenshot, image, &error))
        result = EditorFail(error);
      else
        PrintFormat(out, "screenshot: %s\n", screenshot->Destination().c_str());
    }
    view->removed();
  }
  [window close];
  [window release];
  return result;
}

}  // namespace qohost
