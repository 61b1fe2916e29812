#pragma once

#include "platform/aaxsdk/AAX_CEffectGUI.h"

class IGraphics;
class PlugAAX;

// Shows an instance's editor in the host's view container. The editor stays
// the instance's: this object never creates or deletes it. The instance and
// this object know each other, so whichever the host deletes first, the other
// keeps no pointer to it.
class AAX_CPlugEffectGUI : public AAX_CEffectGUI
{
public:
  // Process procedure 1.
  static AAX_IEffectGUI* CreateInstance();
  // Closes the editor when it is still open in this object's view.
  ~AAX_CPlugEffectGUI() override;

  IGraphics* Editor() const { return mEditorGraphics; }
  // The instance is going: its editor and its parameters object with it. An
  // editor open in this object's view is closed first.
  void ForgetInstance();

protected:
  AAX_Result ViewSize(AAX_Point* size) override;
  void FetchEditor() override;
  void OpenEditorInContainer() override;
  // Closes the editor and clears its container, so no later press or resize reaches a container the host took away.
  void CloseEditorInContainer() override;

private:
  PlugAAX* Instance() const;
  void CloseEditorOpenInThisView();

  IGraphics* mEditorGraphics = nullptr;
};
