// The VST 3 modules' editor window: the Alt key as it was when the message
// was generated; the host takes no press and answers no message.

#include "win/IGraphicsWinHost.h"

namespace IGraphicsWinHost {

bool AltKeyDown()
{
  return GetKeyState(VK_MENU) < 0;
}

bool TakesPress(IGraphicsWin*, HWND, UINT, WPARAM, LPARAM)
{
  return false;
}

bool AnswersMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
  return false;
}

}  // namespace IGraphicsWinHost
