#pragma once
// The module's exports. ACFRegisterPlugin describes the module's effects
// through DescribeModuleEffects, which the module defines.

#include "platform/aaxsdk/AAX_Interfaces.h"

#if defined(_WIN32)
#define AAX_EXPORT __declspec(dllexport)
#else
#define AAX_EXPORT __attribute__((visibility("default")))
#endif

AAX_Result DescribeModuleEffects(AAX_ICollection* collection);

extern "C" {
AAX_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection);
// Components and class factories are not used: the description registers
// the procedures that create the module's objects.
AAX_EXPORT AAX_Result ACFRegisterComponent(uint32_t index, void** component);
AAX_EXPORT AAX_Result ACFGetClassFactory(const uint8_t* classId, void** factory);
// 0 when no parameters or GUI object of the module is alive, 1 otherwise.
AAX_EXPORT AAX_Result ACFCanUnloadNow();
AAX_EXPORT AAX_Result ACFStartup();
AAX_EXPORT AAX_Result ACFShutdown();
AAX_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version);
}
