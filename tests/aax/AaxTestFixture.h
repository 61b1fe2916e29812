#pragma once
// The AAX module's code driven in-process as qo-aax-host drives the module:
// the description recorded, instances of its components, their output.

#include "aax/AAXDescription.h"
#include "graphics/IControl.h"
#include "hosts/qo-aax-host/AaxHost.h"

#include <memory>
#include <string>

namespace aaxtest {

// Collects what the audio path and the description print while it lives.
class ConsoleCapture
{
public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  std::string Take();
};

struct DescribedModule
{
  qoaax::CollectionRecorder collection;
  AAX_Result result = AAX_SUCCESS;
  std::string printed;
  const qoaax::EffectRecorder& Effect() const { return *collection.mEffects.at(0).second; }
  const qoaax::ComponentRecorder& Component(int k) const { return *Effect().mComponents.at(static_cast<size_t>(k)); }
};

// The module's own description.
std::unique_ptr<DescribedModule> DescribeModule();

// An initialised instance of component k (0 mono, 1 stereo) at 48 kHz.
std::unique_ptr<qoaax::HostInstance> MakeInstance(const DescribedModule& module, int k);
PlugAAX* PlugOf(const qoaax::HostInstance& instance);

// A control bound to a parameter: a drag sets the value to the pointer's x / 100.
class DragControl : public IControl
{
public:
  DragControl(PlugBase* plug, const IRECT& area, int32_t paramIdx) : IControl(plug, &area, paramIdx) {}
  bool Render(IGraphics*) override { return true; }
  void MouseDragged(int32_t x, int32_t, int32_t, int32_t, IMouseKeys*) override { TakeValueFromUser(x / 100.0); }
};

// The host's automation log as "t 3", "s 3 0.25", "r 3".
std::vector<std::string> AutomationLog(qoaax::HostAutomation& automation);
std::vector<std::string> AutomationLog(qoaax::HostInstance& instance);

// An instance made and initialised as a host does, with host objects that
// outlive it, so what it tells the host while it is deleted is seen.
struct LoneInstance
{
  LoneInstance();
  // A GUI object for the instance, its editor opened in view.
  void OpenGUI(qoaax::HostViewContainer* view);

  qoaax::HostController controller;
  qoaax::HostAutomation automation;
  std::unique_ptr<PlugAAX> plug;
  std::unique_ptr<AAX_IEffectGUI> gui;
};

// The ways a host may take an open editor away; each test holds a knob first.
struct EditorTeardown
{
  const char* what;
  void (*step)(LoneInstance& lone);
};
extern const EditorTeardown kEditorTeardowns[3];

}  // namespace aaxtest
