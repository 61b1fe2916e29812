/*
 * Holds the single module handle that InitDll writes and MakePlatformEditor reads for the editor.
 */
#include "win/ModuleHandle.h"

void* gModuleHandle = nullptr;
