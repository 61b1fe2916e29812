/*
 * Reports whether the default X display opens, closing it at once.
 */
#include "platform/macos/MacWindowServer.h"

#include <X11/Xlib.h>

bool MacWindowServerReachable()
{
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}
