/*
 * Checks the editor view of an instance built from a factory and class id: createView must refuse
 * names other than the editor type, getSize must give a positive size at the origin, platform
 * queries and attaches must refuse other platforms' types, and removed must succeed. A view held
 * past the destruction of its instance is then checked in a separate instance. Each result goes to
 * the CheckOutput as a description, a pass flag and a detail. A missing instance is reported as a
 * failed check, a missing editor view as one skip line.
 */
#include "hosts/qo-host/ViewChecks.h"

#include <vector>

namespace qohost {

namespace {

// The window type of this platform's editors, and the types of the others
// (HIView is the retired macOS one).
#if defined(_WIN32)
constexpr const char* kNativeType = kPlatformTypeHWND;
const std::vector<const char*> kForeignTypes = {kPlatformTypeNSView, kPlatformTypeHIView,
                                                kPlatformTypeX11EmbedWindowID};
#elif defined(QO_MAC)
constexpr const char* kNativeType = kPlatformTypeNSView;
const std::vector<const char*> kForeignTypes = {kPlatformTypeHWND, kPlatformTypeHIView, kPlatformTypeX11EmbedWindowID};
#else
constexpr const char* kNativeType = kPlatformTypeX11EmbedWindowID;
const std::vector<const char*> kForeignTypes = {kPlatformTypeHWND, kPlatformTypeNSView, kPlatformTypeHIView};
#endif
// A type name no platform uses, tried along with the foreign types.
constexpr const char* kUnknownType = "QoHostUnknownType";

IPtr<IPlugView> MakeView(IEditController* controller, FIDString name)
{
  // Adopt is used because createView hands back a view the caller already holds a reference to.
  return IPtr<IPlugView>::Adopt(controller->createView(name));
}

std::string Answer(tresult result)
{
  switch (result)
  {
    case kResultTrue: return "kResultTrue";
    // kResultOk shares kResultTrue's value in VST3, so a success prints as kResultTrue; unnamed
    // codes print as numbers.
    case kResultFalse: return "kResultFalse";
    default: return "result " + std::to_string(result);
  }
}

void CheckSize(IPlugView* view, const CheckOutput& out)
{
  // Filled with -1 so a getSize that answers kResultOk without writing the rectangle fails the 0,
  // 0 test.
  ViewRect rect{-1, -1, -1, -1};
  const tresult result = view->getSize(&rect);
  const bool ok = result == kResultOk && rect.left == 0 && rect.top == 0 && rect.getWidth() > 0 && rect.getHeight() > 0;
  out.check("getSize gives the editor's size at 0, 0 (" + std::to_string(rect.getWidth()) + " x " +
              std::to_string(rect.getHeight()) + ")",
            ok,
            Answer(result) + " with " + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
              std::to_string(rect.right) + ", " + std::to_string(rect.bottom));
}

void CheckPlatformTypes(IPlugView* view, const CheckOutput& out)
{
  std::vector<const char*> unsupported = kForeignTypes;
  unsupported.push_back(kUnknownType);
  std::string failure;
  for (const char* type : unsupported)
  {
    const tresult result = view->isPlatformTypeSupported(type);
    // Any answer but kResultFalse fails; only the last offending type stays in the message.
    if (result != kResultFalse) failure = std::string(type) + " answers " + Answer(result);
  }
  out.check("isPlatformTypeSupported answers kResultFalse for other platforms' types and an unknown one",
            failure.empty(), failure);
  const tresult native = view->isPlatformTypeSupported(kNativeType);
  // Either answer passes, as a view may or may not offer this platform's window; only other codes
  // fail.
  out.check(std::string("isPlatformTypeSupported(\"") + kNativeType + "\") answers " + Answer(native),
            native == kResultTrue || native == kResultFalse, {});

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
  out.check("attached with an unsupported type answers kResultFalse", failure.empty(), failure);
}

void CheckViewOutlivesInstance(IPluginFactory* factory, const char8* cid, HostContext& host, const CheckOutput& out)
{
  std::string error;
  std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(factory, cid, host, error);
  // out.check returns nothing, so returning its call reports the failure and leaves.
  if (!plugin) return out.check("create an instance for the view", false, error);
  IPtr<IPlugView> view = MakeView(plugin->controller(), kEditorViewType);
  if (!view) return;
  plugin->destroy();
  ViewRect rect{};
  const tresult size = view->getSize(&rect);
  const tresult removed = view->removed();
  // reset answers the count left after the host's release; zero means the host's release was the
  // last.
  const uint32 left = view.reset();
  out.check("a view released after its instance is terminated and released", size == kResultOk && left == 0,
            "getSize answered " + Answer(size) + ", removed " + Answer(removed) + ", the last release " +
              std::to_string(left));
}

}  // namespace

void CheckEditorView(IPluginFactory* factory, const char8* cid, HostContext& host, const CheckOutput& out)
{
  std::string error;
  std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(factory, cid, host, error);
  if (!plugin) return out.check("create an instance for the view", false, error);
  IEditController* controller = plugin->controller();

  std::string failure;
  // "Editor" differs from the editor type only in case; an empty name and a null pointer are tried
  // too.
  for (const char* name : {"Editor", "", static_cast<const char*>(nullptr)})
  {
    IPtr<IPlugView> other = MakeView(controller, name);
    if (other) failure = std::string("\"") + (name ? name : "(null)") + "\" gives a view";
  }
  out.check("createView answers null for names other than \"editor\"", failure.empty(), failure);

  IPtr<IPlugView> view = MakeView(controller, kEditorViewType);
  // Without a view the remaining view checks are not run, and a single skip line says why.
  if (!view) return out.line("SKIP  editor view checks: createView(\"editor\") gives no view");
  out.check("createView(\"editor\") gives a view", true, {});
  CheckSize(view.get(), out);
  CheckPlatformTypes(view.get(), out);
  out.check("removed answers kResultOk", view->removed() == kResultOk, {});
  // The view is released before its instance, and both before the next check creates its own
  // instance.
  view.reset();
  plugin.reset();
  CheckViewOutlivesInstance(factory, cid, host, out);
}

}  // namespace qohost
