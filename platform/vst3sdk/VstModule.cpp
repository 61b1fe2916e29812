#include "platform/vst3sdk/VstModule.h"

#if defined(_WIN32)
#include <windows.h>

namespace Vst {

void* ModuleInstanceHandle()
{
  HMODULE module = nullptr;
  // The module that holds this function, not the host's executable.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleInstanceHandle), &module);
  return module;
}

}  // namespace Vst
#endif
