// qo-host editor: the first audio effect class's editor in a real window of
// qo-host's own, attached as a host of the platform attaches it, and with
// --screenshot what the window shows of it.

#include <algorithm>
#include <memory>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/EditorWindow.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/PluginInstance.h"
#include "hosts/qo-host/PlugSettings.h"

namespace qohost {

namespace {

// The command line as read: the module path, the screenshot path (empty when no screenshot is
// wanted) and the settings sent to the effect before its view is made.
struct EditorOptions
{
  std::string module, screenshot;
  PlugSettings settings;
};

// Makes an instance, sends the settings in one 32-sample block, then asks the controller for an
// "editor" view and checks its platform type and size before showing it. Each failure returns at
// once through EditorFail.
int ShowEditor(IPluginFactory* factory, const ClassRecord& record, const EditorOptions& o, OutputFile* screenshot,
               FILE* out)
{
  HostContext host;
  std::string error;
  std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(factory, record.info.cid, host, error);
  if (!plugin) return EditorFail(error);
  {
    // The settings reach the effect as a host's automation does: in a block.
    AudioRunner runner(*plugin, RunSettings{});
    // The runner lives only inside this block, so it is destroyed before the view is created.
    if (!runner.Started()) return EditorFail("setupProcessing refused");
    // A settings error is reported through UsageError rather than EditorFail.
    if (!QueueSettings(*plugin, runner, o.settings, error)) return UsageError("qo-host editor", error);
    if (runner.Process(32) != kResultOk) return EditorFail("process refused a block");
  }
  // createView hands back a reference the caller owns, so it is adopted rather than added to.
  IPtr<IPlugView> view = IPtr<IPlugView>::Adopt(plugin->Controller()->createView("editor"));
  if (!view) return EditorFail("the controller makes no editor view");
  if (view->isPlatformTypeSupported(kEditorPlatformType) != kResultTrue)
    return EditorFail(std::string("the view does not support \"") + kEditorPlatformType + "\"");
  ViewRect size{};
  if (view->getSize(&size) != kResultOk) return EditorFail("the view has no size");
  // The screenshot file is created only once the view has passed every check, so an earlier
  // failure does not reach Create.
  if (screenshot && !screenshot->Create(error)) return EditorFail(error);
  // The size comes from the view's rect; for example a rect of left 0, top 0, right 400, bottom
  // 300 gives a window of 400 x 300.
  const int result = ShowInWindow(view.Get(), size.right - size.left, size.bottom - size.top, screenshot, out);
  // The view's reference is dropped while the instance still exists; Destroy comes after.
  view.Reset();
  plugin->Destroy();
  return result;
}

}  // namespace

int EditorFail(const std::string& why)
{
  return Failure("qo-host editor", why);
}

int RunEditor(const std::vector<std::string>& args)
{
  EditorOptions o;
  std::string error;
  // --screenshot takes a file name, and MODULE is the one positional argument.
  CommandLine line{{Text("--screenshot", "a file", o.screenshot)}, {{"MODULE", &o.module}}};
  AddSettingOptions(line, o.settings);
  if (!ReadCommandLine(args, line, error)) return UsageError("qo-host editor", error);
  OutputFile screenshot;
  if (!o.screenshot.empty())
  {
    // The screenshot path is checked against MODULE and the binary found for it; a non-empty
    // answer stops the command as a usage error.
    const std::string same =
      SameFileError("--screenshot", o.screenshot, {{"MODULE", Module::BinaryOf(o.module)}}, {"MODULE", o.module});
    if (!same.empty()) return UsageError("qo-host editor", same);
    // Prepare runs before the module is loaded; Create only runs later, in ShowEditor.
    if (!screenshot.Prepare(o.screenshot, nullptr, error)) return EditorFail(error);
  }
  FILE* out = SeparateModuleOutput();
  OutputFile* file = o.screenshot.empty() ? nullptr : &screenshot;
  // The module is loaded inside the body, so loading and the editor both run with what WithWindows
  // sets up; the body's result becomes the exit status.
  return WithWindows([&o, file, out] {
    std::string why;
    std::unique_ptr<Module> module = Module::Load(o.module, why);
    if (!module) return EditorFail(why);
    const std::vector<ClassRecord> classes = ReadClasses(module->Factory());
    // Only the first audio effect class is shown; any later ones are ignored.
    const auto effect =
      std::find_if(classes.begin(), classes.end(), [](const ClassRecord& record) { return record.IsAudioEffect(); });
    return effect == classes.end() ? EditorFail("the module has no audio effect class")
                                   : ShowEditor(module->Factory(), *effect, o, file, out);
  });
}

}  // namespace qohost
