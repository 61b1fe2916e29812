// The RTAS module's editor window: the modifier keys come from the host's key
// map, a Command+Control press goes to the host for its automation shortcut,
// and owner-drawn menu messages are the host's to answer.

#include "platform/rtaslib/RtasHost.h"
#include "win/IGraphicsWinHost.h"

#include <windowsx.h>

namespace IGraphicsWinHost {

bool AltKeyDown()
{
  return rtas::Host().KeyDown(rtas::kKeyOption);
}

bool TakesPress(IGraphicsWin* editor, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (!rtas::Host().KeyDown(rtas::kKeyControl) || !rtas::Host().KeyDown(rtas::kKeyCommand)) return false;
  HWND root = GetAncestor(window, GA_ROOT);
  POINT corner{0, 0};
  MapWindowPoints(window, root, &corner, 1);
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  if (editor->ParamAtPointForHostAutomation(x, y) >= 0)
  {
    SendMessageA(root, message, wParam, MAKELPARAM(static_cast<WORD>(x + corner.x), static_cast<WORD>(y + corner.y)));
  }
  return true;
}

bool AnswersMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
  if (message != WM_DRAWITEM && message != WM_MEASUREITEM) return false;
  *result = SendMessageA(GetAncestor(window, GA_ROOT), message, wParam, lParam);
  return true;
}

}  // namespace IGraphicsWinHost
