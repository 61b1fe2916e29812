#pragma once
// The base of an instance's GUI object: the link to its parameters object,
// the host's view container, and the hooks an editor host overrides.

#include "platform/aaxsdk/AAX_Interfaces.h"

class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
  AAX_CEffectGUI();
  ~AAX_CEffectGUI() override;
  AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
  AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

  // Links the parameters object, then runs FetchEditor; refused without one,
  // and while a link made before holds.
  AAX_Result Initialize(AAX_IEffectParameters* parameters) override;
  // A container runs OpenEditorInContainer once stored; null forgets the
  // container, then runs CloseEditorInContainer.
  AAX_Result SetViewContainer(AAX_IViewContainer* container) override;
  AAX_Result GetViewSize(AAX_Point* size) override;

  AAX_IEffectParameters* GetEffectParameters() const { return mEffectParameters; }
  AAX_IViewContainer* GetViewContainer() const { return mViewContainer; }

protected:
  virtual AAX_Result ViewSize(AAX_Point* size) = 0;
  virtual void FetchEditor() {}
  virtual void OpenEditorInContainer() {}
  virtual void CloseEditorInContainer() {}
  // For a parameters object that goes before its GUI.
  void ForgetEffectParameters() { mEffectParameters = nullptr; }

private:
  AAX_IEffectParameters* mEffectParameters = nullptr;
  AAX_IViewContainer* mViewContainer = nullptr;
};
