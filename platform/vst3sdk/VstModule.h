#pragma once
// What the module entry records about the loaded module.

namespace Vst {

#if defined(_WIN32)
// The instance handle (HINSTANCE) of the module that contains this code.
void* ModuleInstanceHandle();
#endif

}  // namespace Vst
