#pragma once
// What the X server shows, read back and written as PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/qo-host/PngImage.h"

#ifdef __OBJC__
@class NSWindow;
#endif

namespace qohost {

// The area of the default display's screen with its top-left corner at (x, y).
// False with a reason when the display cannot be opened or the area leaves the screen.
bool CaptureScreenArea(int x, int y, int width, int height, ScreenImage* out, std::string* error);

#ifdef __OBJC__
// Starts AppKit for windows on a bare X server, which has no window manager
// to ask about decorations.
void StartApplication();
// The window's content as the screen shows it once the window has drawn
// itself and the X server has every request of the window's connection.
bool CaptureWindowContent(NSWindow* window, ScreenImage* out, std::string* error);
#endif

// Waits until the X server has handled every request sent on this connection.
void SyncDisplay(void* display);

}  // namespace qohost
