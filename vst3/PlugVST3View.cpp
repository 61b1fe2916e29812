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
  void* editorView = editor->OpenEditor(parent);
  if (!editorView) return kResultFalse;
  mEditorView = editorView;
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
  // A view attached since has moved the editor into its own window.
  IGraphics* editor = mPlug->Editor();
  if (editor && mEditorView && editor->GetNativeView() == mEditorView)
  {
    mPlug->EditorClosed();
    editor->CloseEditor();
  }
  mEditorView = nullptr;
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
