/*
 * Runs a message loop on the calling thread until a condition holds or the time runs out, and a
 * filter can drop messages before they are translated and dispatched.
 */
#include "tests/win/MessagePump.h"

#include <chrono>

namespace win_test {

bool PumpUntil(const std::function<bool()>& done, int ms, const std::function<bool(const MSG&)>& dispatch)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done())
  {
    // done() is tested before the deadline, so a condition that holds late still counts as
    // success.
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      if (dispatch && !dispatch(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Waits up to 5 ms, or less if input arrives, so the loop does not spin between checks.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

}  // namespace win_test
