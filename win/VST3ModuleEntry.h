#pragma once

#include "vst3/IPlugVST3Entry.h"

extern "C" {
// Records the module handle for the editor; true.
QO_VST3_EXPORT bool PLUGIN_API InitDll();
// Nothing to undo; true.
QO_VST3_EXPORT bool PLUGIN_API ExitDll();
}
