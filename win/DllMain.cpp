// The module's Windows entry. The C runtime's start-up code calls it when the
// module is loaded, before the host calls anything, so the editor finds its
// images even in a host that never calls the module's own entry functions.

#include "win/ModuleHandle.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH) gModuleHandle = module;
  return TRUE;
}
