#pragma once

// The system calls of CoreFoundation, CoreGraphics and AppKit that the macOS
// editor and bundle entry make: Apple's own headers on macOS, small stand-ins
// on GNUstep. Where the two differ, calls of our own below.

#if defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>
#else
#include "platform/macos/MacStandIns.h"
#endif

#include <cstdint>

// The system version, as 0x1068 stands for 10.6.8.
int32_t MacSystemVersion();
// The colour space of the system's display profile, or null.
CGColorSpaceRef MacCreateSystemColorSpace();
// The context the view draws into now, null outside drawing.
CGContextRef MacCurrentDrawingContext();

#ifdef __OBJC__
@class NSWindow;
// The window of a Carbon window reference, retained.
NSWindow* MacRetainedWindowOfRef(void* windowRef);
#endif
