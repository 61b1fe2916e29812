// The AAX module's editor window: the Alt key as it is while the message is
// handled. The host's view container is offered parameter presses by the
// editor itself, so the window passes every press on and answers no message
// for the host.

#include "win/IGraphicsWinHost.h"

namespace IGraphicsWinHost {

bool AltKeyDown()
{
  return GetAsyncKeyState(VK_MENU) < 0;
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
