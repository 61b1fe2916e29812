#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>

namespace win_test {

// How long a test waits for input or a window message to arrive: far longer
// than it takes on a loaded machine.
constexpr int kArrivalMs = 10000;

// Dispatches the thread's messages until done() holds, for at most ms; the
// result of done(). A message that dispatch() refuses is taken off the queue
// and dropped.
bool PumpUntil(const std::function<bool()>& done, int ms = kArrivalMs,
               const std::function<bool(const MSG&)>& dispatch = nullptr);

}  // namespace win_test
