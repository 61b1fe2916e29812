#include "hosts/qo-host/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>

namespace qohost {

namespace {

// The 8-bit value of a channel under mask.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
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
  if (display) XSync(static_cast<Display*>(display), False);
}

bool WritePng(const std::string& path, const ScreenImage& image, std::string* error)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
  {
    *error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info && !setjmp(png_jmpbuf(png)))
  {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < image.height; ++row) png_write_row(png, const_cast<png_bytep>(image.Pixel(0, row)));
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  written = std::fclose(file) == 0 && written;
  if (!written) *error = "writing " + path + " failed";
  return written;
}

}  // namespace qohost
