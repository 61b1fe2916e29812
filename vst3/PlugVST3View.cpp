#include "vst3/PlugVST3View.h"

#include "graphics/IGraphics.h"
#include "vst3/PlugVST3.h"

#include <cstring>

using namespace Vst;

namespace {

bool IsEditorWindowType(FIDString type)
{
#if defined(_WIN32)
  return type && std::strcmp(type, kPlatformTypeHWND) == 0;
#elif defined(QO_MAC)
  return type && std::strcmp(type, kPlatformTypeNSView) == 0;
#else
  (void)type;
  return false;
#endif
}

}  // namespace

PlugVST3View::PlugVST3View(PlugVST3* plug) : CPluginView(nullptr), mPlug(plug)
{
  mPlug->addRef();
}

PlugVST3View::~PlugVST3View()
{
  // A host may let go of a view it never removed.
  CloseOwnEditor();
  const int32 at = mPlug->mViews.find(this);
  if (at >= 0) mPlug->mViews.removeAt(at);
  mPlug->release();
}

tresult PLUGIN_API PlugVST3View::isPlatformTypeSupported(FIDString type)
{
  return mPlug->Editor() && IsEditorWindowType(type) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PlugVST3View::attached(void* parent, FIDString type)
{
  IGraphics* editor = mPlug->Editor();
  // Without a window the editor, which may be open in another view, is left alone.
  if (!editor || !parent || !IsEditorWindowType(type)) return kResultFalse;
  if (!editor->OpenEditor(parent)) return kResultFalse;
  mPlug->mEditorOwner = this;
  mPlug->EditorOpened();
  return kResultOk;
}

tresult PLUGIN_API PlugVST3View::removed()
{
  CloseOwnEditor();
  return CPluginView::removed();
}

void PlugVST3View::CloseOwnEditor()
{
  // A view attached since has moved the editor into its own window. The
  // editor's native view cannot tell: one the host closed may leave its
  // address to the next.
  if (mPlug->mEditorOwner != this) return;
  mPlug->mEditorOwner = nullptr;
  IGraphics* editor = mPlug->Editor();
  if (!editor || !editor->IsEditorOpen()) return;
  mPlug->EditorClosed();
  editor->CloseEditor();
}

tresult PLUGIN_API PlugVST3View::getSize(ViewRect* size)
{
  IGraphics* editor = mPlug->Editor();
  if (!editor || !size) return kResultFalse;
  *size = ViewRect{0, 0, editor->EditorWidth(), editor->EditorHeight()};
  return kResultOk;
}

tresult PLUGIN_API PlugVST3View::onSize(ViewRect* newSize)
{
  if (!newSize) return kResultOk;
  setRect(*newSize);
  if (mResizePending)
  {
    mPlug->EditorResizeDone();
    mResizePending = false;
  }
  return kResultOk;
}
