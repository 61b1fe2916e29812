// qo-host validate, view: the editor view a controller creates, and what a host
// may ask of it before it is attached to a window.

#include <vector>

#include "hosts/qo-host/Validate.h"

namespace qohost {

namespace {

// The window type of this platform's editors, and the types of the others
// (HIView is the retired macOS one).
#if defined(_WIN32)
constexpr const char* kNativeType = kPlatformTypeHWND;
// The window types of the other platforms; a view must refuse each of them in
// isPlatformTypeSupported and in attached.
const std::vector<const char*> kForeignTypes = {kPlatformTypeNSView, kPlatformTypeHIView,
                                                kPlatformTypeX11EmbedWindowID};
#elif defined(QO_MAC)
constexpr const char* kNativeType = kPlatformTypeNSView;
const std::vector<const char*> kForeignTypes = {kPlatformTypeHWND, kPlatformTypeHIView, kPlatformTypeX11EmbedWindowID};
#else
constexpr const char* kNativeType = kPlatformTypeX11EmbedWindowID;
const std::vector<const char*> kForeignTypes = {kPlatformTypeHWND, kPlatformTypeNSView, kPlatformTypeHIView};
#endif
// A type name no platform uses, added to the foreign types in the checks.
constexpr const char* kUnknownType = "QoHostUnknownType";

IPtr<IPlugView> MakeView(IEditController* controller, FIDString name)
{
  // Adopt is used because createView hands back a view the caller already holds a reference to, so
  // the IPtr becomes that reference's owner.
  return IPtr<IPlugView>::Adopt(controller->createView(name));
}

// kResultOk and kResultTrue share one value in VST3, so a success prints as kResultTrue; codes
// without a name print as numbers.
std::string Answer(tresult result)
{
  switch (result)
  {
    case kResultTrue: return "kResultTrue";
    case kResultFalse: return "kResultFalse";
    default: return "result " + std::to_string(result);
  }
}

void CheckSize(EffectUnderTest& effect, IPlugView* view)
{
  // Filled with -1 so that a getSize answering kResultOk without writing the rectangle fails the
  // 0, 0 test.
  ViewRect rect{-1, -1, -1, -1};
  const tresult result = view->getSize(&rect);
  const bool ok = result == kResultOk && rect.left == 0 && rect.top == 0 && rect.getWidth() > 0 && rect.getHeight() > 0;
  effect.Check("view.size",
               "getSize gives the editor's size at 0, 0 (" + std::to_string(rect.getWidth()) + " x " +
                 std::to_string(rect.getHeight()) + ")",
               ok,
               Answer(result) + " with " + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
                 std::to_string(rect.right) + ", " + std::to_string(rect.bottom));
}

void CheckPlatformTypes(EffectUnderTest& effect, IPlugView* view)
{
  std::vector<const char*> unsupported = kForeignTypes;
  unsupported.push_back(kUnknownType);
  std::string failure;
  for (const char* type : unsupported)
  {
    const tresult result = view->isPlatformTypeSupported(type);
    // Any answer but kResultFalse fails, errors included; only the last offending type stays in
    // the message.
    if (result != kResultFalse) failure = std::string(type) + " answers " + Answer(result);
  }
  effect.Check("view.foreign-types",
               "isPlatformTypeSupported answers kResultFalse for other platforms' types and an unknown one",
               failure.empty(), failure);
  const tresult native = view->isPlatformTypeSupported(kNativeType);
  // Either answer passes, since a view may or may not offer this platform's window; only other
  // codes fail.
  effect.Check("view.native-type",
               std::string("isPlatformTypeSupported(\"") + kNativeType + "\") answers " + Answer(native),
               native == kResultTrue || native == kResultFalse);

  // Not a window: a view that refuses the type must not touch it.
  int notAWindow = 0;
  failure.clear();
  for (const char* type : unsupported)
  {
    const tresult result = view->attached(&notAWindow, type);
    if (result == kResultFalse) continue;
    failure = std::string(type) + " answers " + Answer(result);
    // An attach that succeeded is undone with removed before the next type is tried.
    if (result == kResultOk) view->removed();
  }
  effect.Check("view.attach-foreign", "attached with an unsupported type answers kResultFalse", failure.empty(),
               failure);
}

// Holds the editor view while its instance is destroyed, then asks it for its size, removes it and
// releases it; getSize must still succeed and the host's release must be the last, while removed's
// answer is only reported.
void CheckViewOutlivesInstance(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin) return;
  IPtr<IPlugView> view = MakeView(plugin->Controller(), kEditorViewType);
  if (!view) return;
  plugin->Destroy();
  ViewRect rect{};
  const tresult size = view->getSize(&rect);
  const tresult removed = view->removed();
  const uint32 left = view.Reset();
  effect.Check("view.outlives-instance", "a view released after its instance is terminated and released",
               size == kResultOk && left == 0,
               "getSize answered " + Answer(size) + ", removed " + Answer(removed) + ", the last release " +
                 std::to_string(left));
}

}  // namespace

void CheckView(EffectUnderTest& effect)
{
  std::unique_ptr<PluginInstance> plugin = effect.MakeInstance();
  if (!plugin) return;
  IEditController* controller = plugin->Controller();

  std::string failure;
  // "Editor" differs from the editor type only in case; an empty name, an unknown one and a null
  // pointer are tried as well.
  for (const char* name : {"Editor", "", "qo-host: no such view", static_cast<const char*>(nullptr)})
  {
    IPtr<IPlugView> other = MakeView(controller, name);
    if (other) failure = std::string("\"") + (name ? name : "(null)") + "\" gives a view";
  }
  effect.Check("view.unknown-type", "createView answers null for names other than \"editor\"", failure.empty(),
               failure);

  IPtr<IPlugView> view = MakeView(controller, kEditorViewType);
  if (!view)
  {
    for (const char* id : {"view.size", "view.foreign-types", "view.native-type", "view.attach-foreign", "view.removed",
                           "view.release", "view.outlives-instance"})
      effect.Skip(id, "the module offers no editor view");
    return;
  }
  CheckSize(effect, view.Get());
  CheckPlatformTypes(effect, view.Get());
  // removed is called here with no attach before it, and must still answer kResultOk.
  effect.Check("view.removed", "removed answers kResultOk", view->removed() == kResultOk);
  // Reset answers the count left after the host's release; zero means nothing else kept the view.
  const uint32 left = view.Reset();
  effect.Check("view.release", "the host's release of the editor view is its last", left == 0,
               "the release answered " + std::to_string(left));
  // This instance is gone before the next check builds its own.
  plugin.reset();
  CheckViewOutlivesInstance(effect);
}

}  // namespace qohost
