#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

#include "hosts/qo-host/ScreenCapture.h"

namespace qohost {

void StartApplication()
{
  NSDictionary* defaults = [NSDictionary dictionaryWithObject:@"NO" forKey:@"GSX11HandlesWindowDecorations"];
  [[NSUserDefaults standardUserDefaults] registerDefaults:defaults];
  [NSApplication sharedApplication];
}

bool CaptureWindowContent(NSWindow* window, ScreenImage* out, std::string* error)
{
  [window display];
  [window flushWindow];
  SyncDisplay([GSCurrentServer() serverDevice]);
  // Screen points count from the bottom, X pixels from the top.
  const NSRect content = [window contentRectForFrameRect:[window frame]];
  const CGFloat screenHeight = [[window screen] frame].size.height;
  return CaptureScreenArea(static_cast<int>(content.origin.x),
                           static_cast<int>(screenHeight - content.origin.y - content.size.height),
                           static_cast<int>(content.size.width), static_cast<int>(content.size.height), out, error);
}

}  // namespace qohost
