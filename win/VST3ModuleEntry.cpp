// The entry functions a VST 3 host calls after loading the Windows module and
// before unloading it.

#include "win/VST3ModuleEntry.h"

#include "platform/vst3sdk/VstModule.h"
#include "win/ModuleHandle.h"

bool PLUGIN_API InitDll()
{
  gModuleHandle = Vst::ModuleInstanceHandle();
  return true;
}

bool PLUGIN_API ExitDll()
{
  return true;
}
