/*
 * Loads an RTAS module and holds its effect group. Load calls the module's open export and then
 * asks NewPlugIn for a group. The destructor deletes the group and calls the close export while
 * the library is still loaded, and the Binary member unloads the library once the destructor body
 * ends. The free functions make initialised instances, convert between plain values and a
 * control's integer values, and turn a four-character code into text.
 */
#include "hosts/qo-rtas-host/RtasHost.h"

#include <cmath>

namespace qortas {
namespace {

// WinPlugInOpen and WinPlugInClose.
using OpenCloseCall = int32_t(__cdecl*)();
using NewPlugInCall = rtas::CEffectGroup*(__cdecl*)();

}  // namespace

// Both the group deletion and the close call run while mBinary still holds the library, because
// members are destroyed only after this body ends.
LoadedModule::~LoadedModule()
{
  delete mGroup;
  if (!mBinary) return;
  if (auto close = mBinary->FunctionNamed<OpenCloseCall>("WinPlugInClose")) close();
}

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::string& path, std::string& error)
{
  std::unique_ptr<LoadedModule> module(new LoadedModule);
  module->mBinary = qohost::Binary::Load(path, error);
  if (!module->mBinary) return nullptr;
  auto open = module->mBinary->FunctionNamed<OpenCloseCall>("WinPlugInOpen");
  auto newPlugIn = module->mBinary->FunctionNamed<NewPlugInCall>("NewPlugIn");
  if (!open || !newPlugIn)
  {
    error = "the module exports no WinPlugInOpen or NewPlugIn";
    return nullptr;
  }
  // If NewPlugIn then gives no group, returning null destroys module, and its destructor still
  // calls the close export that pairs with this open.
  open();
  module->mGroup = newPlugIn();
  if (!module->mGroup)
  {
    error = "NewPlugIn gave no group";
    return nullptr;
  }
  return module;
}

std::vector<std::string> LoadedModule::MissingExports() const
{
  return mBinary->Missing({"NewPlugIn", "_PI_GetRoutineDescriptor", "WinPlugInOpen", "WinPlugInClose"});
}

std::unique_ptr<rtas::CEffectProcess> MakeInstance(const rtas::CEffectType* type, int32_t rate, int32_t maxBlock)
{
  std::unique_ptr<rtas::CEffectProcess> process(type ? type->NewProcess() : nullptr);
  if (process) process->HostInitialize(rate, maxBlock);
  return process;
}

int32_t ControlValueOf(rtas::CPluginControl* control, double plain)
{
  if (rtas::CPluginControl_Discrete* discrete = control->AsDiscrete())
    return discrete->DiscreteToControl(static_cast<int32_t>(std::lround(plain)));
  return control->AsContinuous()->ContinuousToControl(plain);
}

std::pair<double, double> PlainRange(rtas::CPluginControl* control)
{
  if (rtas::CPluginControl_Discrete* discrete = control->AsDiscrete()) return {discrete->Min(), discrete->Max()};
  return {control->AsContinuous()->Min(), control->AsContinuous()->Max()};
}

std::string FourCCText(int32_t code)
{
  std::string text;
  // The most significant byte comes first: 0x41424344 gives "ABCD". Every byte is kept, including
  // non-printing ones.
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

}  // namespace qortas
