// qo-host validate, view: the editor view a controller creates, and what a host
// may ask of it before it is attached to a window.

#include "hosts/qo-host/Validate.h"

namespace qohost {

void CheckView(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin)
  {
    return;
  }
  IEditController* controller = plugin->Controller();
  IPtr<IPlugView> unknown = IPtr<IPlugView>::Adopt(controller->createView("qo-host: no such view"));
  effect.Check("view.unknown-type", "createView of an unknown view type answers null", !unknown);

  IPtr<IPlugView> view = IPtr<IPlugView>::Adopt(controller->createView(kEditorViewType));
  if (!view)
  {
    effect.Skip("view.release", "the module offers no editor view");
    return;
  }
  const uint32 left = view.Reset();
  effect.Check("view.release", "the host's release of the editor view is its last", left == 0,
               "the release answered " + std::to_string(left));
}

}  // namespace qohost
