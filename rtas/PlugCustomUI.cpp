/*
 * Provides the custom UI's shared pieces. It places the editor in the host's client area and draws
 * and sizes through the editor. Its factories return null instead of throwing, and it keeps the
 * module-wide instance handle used when a process has none.
 */
#include "rtas/PlugCustomUI.h"

#include "graphics/IGraphics.h"
#include "rtas/PlugProcess.h"

#include <cstdint>
#include <new>

namespace {

void* gCustomUIModuleInstance = nullptr;

}  // namespace

EditorPlacement PlaceEditor(int32_t clientLeft, int32_t clientTop, int32_t clientWidth, int32_t clientHeight,
                            int32_t editorLeft, int32_t editorWidth, int32_t editorHeight)
{
  (void)clientLeft;
  EditorPlacement at{};
  // Negative when the editor is taller than the client area.
  at.offsetY = clientHeight - editorHeight;
  // A client 600 wide and an editor 400 wide give x = 100; equal widths keep editorLeft.
  // clientLeft takes no part.
  at.x = editorWidth == clientWidth ? editorLeft : (clientWidth - editorWidth) / 2;
  at.y = clientTop + at.offsetY;
  return at;
}

void PlugCustomUI::Draw(int32_t, int32_t, int32_t, int32_t)
{
  if (mEditor) mEditor->MarkAllControlsDirty();
}

void PlugCustomUI::GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom)
{
  mRect[0] = 0;
  mRect[1] = 0;
  // Without an editor the rectangle is 0 x 0.
  mRect[2] = mEditor ? mEditor->EditorWidth() : 0;
  mRect[3] = mEditor ? mEditor->EditorHeight() : 0;
  *left = static_cast<int16_t>(mRect[0]);
  *top = static_cast<int16_t>(mRect[1]);
  *right = static_cast<int16_t>(mRect[2]);
  *bottom = static_cast<int16_t>(mRect[3]);
}

void PlugDigiView::DrawContents(rtas::Rect* area)
{
  if (mCustomUI && area) mCustomUI->Draw(area->left, area->top, area->right, area->bottom);
}

PlugCustomUI* NewPlugCustomUI(PlugProcess* process)
{
  try
  {
    // Catches the error code that a failing window-class registration throws, so callers get null.
    return new PlugCustomUI(process);
  }
  catch (...)
  {
    return nullptr;
  }
}

rtas::CPlugInView* NewPlugDigiView()
{
  return new (std::nothrow) PlugDigiView;
}

void SetCustomUIModuleInstance(void* instance)
{
  gCustomUIModuleInstance = instance;
}

void* CustomUIModuleInstance()
{
  return gCustomUIModuleInstance;
}
