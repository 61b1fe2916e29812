#include "hosts/qo-rtas-host/RtasHost.h"

#include <cmath>

namespace qortas {
namespace {

using NewPlugInCall = rtas::CEffectGroup*(__cdecl*)();
const char* const kExports[] = {"NewPlugIn", "_PI_GetRoutineDescriptor", "WinPlugInOpen", "WinPlugInClose"};

}  // namespace

LoadedModule::~LoadedModule()
{
  delete mGroup;
  if (mModule)
  {
    using Close = int32_t(__cdecl*)();
    if (auto close = reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(mModule, "WinPlugInClose"))))
      close();
    FreeLibrary(mModule);
  }
}

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::string& path, std::string& error)
{
  std::unique_ptr<LoadedModule> module(new LoadedModule);
  module->mModule = LoadLibraryA(path.c_str());
  if (!module->mModule)
  {
    error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  using Open = int32_t(__cdecl*)();
  auto open = reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(module->mModule, "WinPlugInOpen")));
  auto newPlugIn =
    reinterpret_cast<NewPlugInCall>(reinterpret_cast<void*>(GetProcAddress(module->mModule, "NewPlugIn")));
  if (!open || !newPlugIn)
  {
    error = "the module exports no WinPlugInOpen or NewPlugIn";
    return nullptr;
  }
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
  std::vector<std::string> missing;
  for (const char* name : kExports)
  {
    if (!GetProcAddress(mModule, name)) missing.push_back(name);
  }
  return missing;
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

std::string FourCCText(int32_t code)
{
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

}  // namespace qortas
