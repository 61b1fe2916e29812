// The module's exports and entry. A plug-in module links these objects so
// that the host finds the four exports undecorated.

#include "platform/rtaslib/RtasGroup.h"
#include "platform/rtaslib/RtasModule.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

extern "C" {

// The module's group, made and initialised; null after a failure. The host
// deletes it when it is done with the module.
__declspec(dllexport) rtas::CEffectGroup* __cdecl NewPlugIn()
{
  return rtas::NewPlugInGroup();
}

// Routine descriptors are the procedures themselves on Windows.
__declspec(dllexport) void* __cdecl _PI_GetRoutineDescriptor(int32_t, void* procedure)
{
  return procedure;
}

// The module's resource file ("<module path>.rsr") is the module itself
// here: opening and closing register nothing.
__declspec(dllexport) int32_t __cdecl WinPlugInOpen()
{
  return 0;
}

__declspec(dllexport) int32_t __cdecl WinPlugInClose()
{
  return 0;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH) rtas::SetModuleInstance(module);
  if (reason == DLL_PROCESS_DETACH) rtas::RunModuleDetachHandlers();
  return TRUE;
}
}
