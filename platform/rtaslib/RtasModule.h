#pragma once
// The module: its instance handle, what runs when it is unloaded, and the
// plug-in's group factory that the module's NewPlugIn export calls.

namespace rtas {

class CEffectGroup;

// The module instance handle (an HINSTANCE) the module entry stored; null before.
void* ModuleInstance();
void SetModuleInstance(void* instance);

// Runs when the module is unloaded; adding a function twice runs it once.
using DetachHandler = void (*)();
void AtModuleDetach(DetachHandler handler);
void RunModuleDetachHandlers();

// Made and initialised by NewPlugIn; null when the group cannot be made.
CEffectGroup* NewPlugInGroup();

}  // namespace rtas

// The plug-in's group factory: defined by the plug-in.
rtas::CEffectGroup* CreateEffectGroup();
