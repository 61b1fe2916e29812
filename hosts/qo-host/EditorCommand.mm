// qo-host editor: the first audio effect class's editor in a real window, as a
// macOS host attaches it ("NSView"), and with --screenshot what the screen shows of it.

#import <AppKit/AppKit.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/PluginInstance.h"
#include "hosts/qo-host/PlugSettings.h"
#include "hosts/qo-host/ScreenCapture.h"

namespace qohost {

namespace {

// Long enough for several frames of the editor's timer.
constexpr double kShowSeconds = 0.5;

int Fail(const std::string& why)
{
  std::fprintf(stderr, "qo-host editor: %s\n", why.c_str());
  return 1;
}

void RunLoopFor(double seconds)
{
  NSDate* until = [NSDate dateWithTimeIntervalSinceNow:seconds];
  while ([until timeIntervalSinceNow] > 0) [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode beforeDate:until];
}

int ShowEditor(IPluginFactory* factory, const ClassRecord& record, const std::string& screenshot,
               const PlugSettings& settings, FILE* out)
{
  HostContext host;
  std::string error;
  std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(factory, record.info.cid, host, error);
  if (!plugin) return Fail(error);
  {
    // The settings reach the effect as a host's automation does: in a block.
    AudioRunner runner(*plugin, RunSettings{});
    if (!runner.Started()) return Fail("setupProcessing refused");
    if (!QueueSettings(*plugin, runner, settings, error)) return Fail(error);
    if (runner.Process(32) != kResultOk) return Fail("process refused a block");
  }
  IPtr<IPlugView> view = IPtr<IPlugView>::Adopt(plugin->Controller()->createView("editor"));
  if (!view) return Fail("the controller makes no editor view");
  if (view->isPlatformTypeSupported("NSView") != kResultTrue) return Fail("the view does not support \"NSView\"");
  ViewRect size{};
  if (view->getSize(&size) != kResultOk) return Fail("the view has no size");
  const int width = size.right - size.left;
  const int height = size.bottom - size.top;

  const NSRect screen = [[NSScreen mainScreen] frame];
  NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, screen.size.height - height, width, height)
                                                 styleMask:NSBorderlessWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setReleasedWhenClosed:NO];
  [window orderFront:nil];
  int result = 0;
  if (view->attached([window contentView], "NSView") != kResultOk)
  {
    result = Fail("attached(\"NSView\") failed");
  }
  else
  {
    RunLoopFor(kShowSeconds);
    std::fprintf(out, "editor: %d x %d\n", width, height);
    if (!screenshot.empty())
    {
      ScreenImage image;
      if (!CaptureWindowContent(window, &image, &error) || !WritePng(screenshot, image, &error))
        result = Fail(error);
      else
        std::fprintf(out, "screenshot: %s\n", screenshot.c_str());
    }
    view->removed();
  }
  view.Reset();
  [window close];
  [window release];
  plugin->Destroy();
  return result;
}

}  // namespace

int RunEditor(const std::vector<std::string>& args)
{
  std::string screenshot;
  PlugSettings settings;
  std::string error;
  for (size_t i = 1; i < args.size() && error.empty(); ++i)
  {
    if (ParseSettingOption(args, i, settings, error)) continue;
    if (args[i] == "--screenshot" && i + 1 < args.size())
      screenshot = args[++i];
    else
      error = "unknown argument " + args[i];
  }
  if (args.empty() || !error.empty())
  {
    Fail(error + "\nusage: qo-host editor MODULE [--screenshot OUT.png] [--param ID=PLAIN]... [--preset N]");
    return 2;
  }
  FILE* out = SeparateModuleOutput();
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  StartApplication();
  int result = 1;
  {
    std::unique_ptr<Module> module = Module::Load(args[0], error);
    if (!module)
    {
      result = Fail(error);
    }
    else
    {
      const std::vector<ClassRecord> classes = ReadClasses(module->Factory());
      const auto effect =
        std::find_if(classes.begin(), classes.end(), [](const ClassRecord& record) { return record.IsAudioEffect(); });
      result = effect == classes.end() ? Fail("the module has no audio effect class")
                                       : ShowEditor(module->Factory(), *effect, screenshot, settings, out);
    }
  }
  [pool release];
  return result;
}

}  // namespace qohost
