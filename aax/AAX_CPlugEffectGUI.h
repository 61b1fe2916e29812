#pragma once

#include "platform/aaxsdk/AAX_CEffectGUI.h"

class IGraphics;

// Shows an instance's editor in the host's view container. The editor stays
// the instance's: this object never creates or deletes it.
class AAX_CPlugEffectGUI : public AAX_CEffectGUI
{
public:
  // Process procedure 1.
  static AAX_IEffectGUI* CreateInstance();

  IGraphics* Editor() const { return mEditorGraphics; }

protected:
  AAX_Result ViewSize(AAX_Point* size) override;
  void FetchEditor() override;
  void OpenEditorInContainer() override;
  // Closes the editor and clears its container, so no later press or resize reaches a container the host took away.
  void CloseEditorInContainer() override;

private:
  IGraphics* mEditorGraphics = nullptr;
};
