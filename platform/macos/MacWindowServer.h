#pragma once

// Whether the X server GNUstep draws on answers. GNUstep raises an Objective-C
// exception when it cannot reach it, which must not unwind through a host.
bool MacWindowServerReachable();
