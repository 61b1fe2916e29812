/*
 * Reads a rectangle of the default X screen's root window into 8-bit RGB. It opens its own display
 * connection, fetches one ZPixmap image and converts each pixel through the image's color masks.
 * Every path closes the connection before returning.
 */
#include "hosts/qo-host/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace qohost {

namespace {

// The 8-bit value of a channel under mask.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
  // An image without this channel reads it as 0.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // For a mask of 0xF800, shift becomes 11 and max 31. A field value of 16 then gives 16*255/31 =
  // 131, and a full field gives 255.
  const unsigned long max = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

bool CaptureScreenArea(int x, int y, int width, int height, ScreenImage* out, std::string* error)
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
  {
    *error = "cannot open the X display";
    return false;
  }
  const int screen = DefaultScreen(display);
  // The whole area must lie on the screen, with a positive width and height.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth(display, screen) ||
      y + height > DisplayHeight(display, screen))
  {
    XCloseDisplay(display);
    *error = "the area leaves the screen";
    return false;
  }
  XImage* image = XGetImage(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image)
  {
    XCloseDisplay(display);
    *error = "the X server gave no image";
    return false;
  }
  out->width = width;
  out->height = height;
  out->rgb.resize(static_cast<size_t>(width) * height * 3);
  uint8_t* p = out->rgb.data();
  for (int row = 0; row < height; ++row)
  {
    for (int column = 0; column < width; ++column, p += 3)
    {
      const unsigned long pixel = XGetPixel(image, column, row);
      p[0] = Channel(pixel, image->red_mask);
      p[1] = Channel(pixel, image->green_mask);
      p[2] = Channel(pixel, image->blue_mask);
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  return true;
}

void SyncDisplay(void* display)
{
  // A null display is ignored.
  if (display) XSync(static_cast<Display*>(display), False);
}

}  // namespace qohost
