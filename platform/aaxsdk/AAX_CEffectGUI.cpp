/*
 * Gives the module's GUI objects their shared base. Each one is counted among the module's live
 * objects for as long as it exists. It is linked once to a parameters object, and it passes
 * container changes and size queries on to the hooks a subclass overrides.
 */
#include "platform/aaxsdk/AAX_CEffectGUI.h"

#include "platform/aaxsdk/AAX_CEffectParameters.h"

AAX_CEffectGUI::AAX_CEffectGUI()
{
  AAX_CountObject(1);
}

AAX_CEffectGUI::~AAX_CEffectGUI()
{
  AAX_CountObject(-1);
}

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* parameters)
{
  if (!parameters) return AAX_ERROR_NULL_OBJECT;
  // A second link is refused even with a different object, so FetchEditor runs only once until
  // ForgetEffectParameters clears the link.
  if (mEffectParameters) return AAX_ERROR_INITIALIZED;
  mEffectParameters = parameters;
  FetchEditor();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
  mViewContainer = container;
  if (container)
    OpenEditorInContainer();
  else
    CloseEditorInContainer();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point* size)
{
  // A null output is refused before ViewSize is asked.
  return size ? ViewSize(size) : AAX_ERROR_NULL_OBJECT;
}
