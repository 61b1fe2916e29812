/*
 * Shows an instance's editor inside the host's view: FetchEditor finds the PlugAAX behind this
 * object's parameters, links itself to it and borrows its editor. The open and close overrides
 * attach that editor to this view's container, and the container recorded on the editor decides
 * which GUI object may close it.
 */
#include "aax/AAX_CPlugEffectGUI.h"

#include "aax/PlugAAX.h"
#include "graphics/IGraphics.h"

#include <new>

AAX_IEffectGUI* AAX_CPlugEffectGUI::CreateInstance()
{
  // Null when allocation fails.
  return new (std::nothrow) AAX_CPlugEffectGUI;
}

AAX_CPlugEffectGUI::~AAX_CPlugEffectGUI()
{
  CloseEditorOpenInThisView();
  if (PlugAAX* plug = Instance()) plug->UnlinkGUI(this);
}

void AAX_CPlugEffectGUI::CloseEditorOpenInThisView()
{
  AAX_IViewContainer* container = GetViewContainer();
  // Closes only when the editor's recorded container is this view's, so an editor shown in another
  // view stays open.
  if (mEditorGraphics && container && mEditorGraphics->mViewContainer == container) CloseEditorInContainer();
}

PlugAAX* AAX_CPlugEffectGUI::Instance() const
{
  return dynamic_cast<PlugAAX*>(GetEffectParameters());
}

void AAX_CPlugEffectGUI::ForgetInstance()
{
  // While the instance can still be called, so a knob held in the editor
  // ends its host edit.
  CloseEditorOpenInThisView();
  mEditorGraphics = nullptr;
  ForgetEffectParameters();
}

void AAX_CPlugEffectGUI::FetchEditor()
{
  PlugAAX* plug = Instance();
  if (!plug) return;
  // Unlinked, the instance could not tell this object when it goes.
  if (!plug->LinkGUI(this))
  {
    ForgetInstance();
    return;
  }
  mEditorGraphics = plug->Editor();
}

AAX_Result AAX_CPlugEffectGUI::ViewSize(AAX_Point* size)
{
  // Without an editor the size is left as the host passed it, and success is still returned.
  if (mEditorGraphics)
  {
    size->vert = static_cast<float>(mEditorGraphics->EditorHeight());
    size->horz = static_cast<float>(mEditorGraphics->EditorWidth());
  }
  return AAX_SUCCESS;
}

void AAX_CPlugEffectGUI::OpenEditorInContainer()
{
  AAX_IViewContainer* container = GetViewContainer();
  void* window = container ? container->GetPtr() : nullptr;
  if (!window || !mEditorGraphics) return;
  mEditorGraphics->mViewContainer = container;
  mEditorGraphics->OpenEditor(window);
}

void AAX_CPlugEffectGUI::CloseEditorInContainer()
{
  if (!mEditorGraphics) return;
  mEditorGraphics->CloseEditor();
  mEditorGraphics->mViewContainer = nullptr;
}
