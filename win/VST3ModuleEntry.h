#pragma once

#include "platform/vst3sdk/VstBase.h"

extern "C" {
// Records the module handle for the editor; true.
__declspec(dllexport) bool PLUGIN_API InitDll();
// Nothing to undo; true.
__declspec(dllexport) bool PLUGIN_API ExitDll();
}
