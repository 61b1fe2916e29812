#pragma once
// What the X server shows, read back and written as PNG.

#include <cstdint>
#include <string>
#include <vector>

#ifdef __OBJC__
@class NSWindow;
#endif

namespace qohost {

// 8-bit red, green, blue rows, top to bottom.
struct ScreenImage
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* Pixel(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// The area of the default display's screen with its top-left corner at (x, y).
// False with a reason when the display cannot be opened or the area leaves the screen.
bool CaptureScreenArea(int x, int y, int width, int height, ScreenImage* out, std::string* error);

bool WritePng(const std::string& path, const ScreenImage& image, std::string* error);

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
