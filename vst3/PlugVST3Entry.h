#pragma once

#include "vst3/PlugVST3.h"

#if defined(QO_MAC)
#include "platform/macos/MacSystem.h"
#endif

#include <cstdint>

#if defined(_WIN32)
#define QO_VST3_EXPORT __declspec(dllexport)
#else
#define QO_VST3_EXPORT __attribute__((visibility("default")))
#endif

// What a module's factory publishes about the one class it registers. Each
// module's own source defines kPlugVST3Class and MakePlug.
struct PlugVST3Class
{
  const char* name;
  const char* vendor;
  const char* url;
  const char* email;
  const char* subCategories;
  int32_t version;  // packed, as the plug-in object holds it
  // The class identifier: these two words, then the maker and plug-in codes.
  uint32_t uidWord1;
  uint32_t uidWord2;
  int32_t makerCode;
  int32_t pluginCode;
};

extern const PlugVST3Class kPlugVST3Class;
// Allocates and constructs the module's effect.
PlugVST3* MakePlug();

// The factory's records for a class, the identifier in the platform's byte order.
Vst::PFactoryInfo MakeFactoryInfo(const PlugVST3Class& plug);
Vst::PClassInfo2 MakeClassInfo(const PlugVST3Class& plug);

// A new effect, constructed under the process-wide instance lock.
PlugVST3* CreatePlugInstance();
// The factory's create function: the new instance's audio processor, or null.
Vst::FUnknown* PLUGIN_API CreateEffectComponent(void* context);

// Module hooks of the platform entry functions.
bool OnModuleLoad();
bool OnModuleUnload();

extern "C" {
QO_VST3_EXPORT Vst::IPluginFactory* PLUGIN_API GetPluginFactory();
#if defined(QO_MAC)
// The macOS bundle entry and exit. The references of the entries are kept
// until the exit that ends the last entry.
QO_VST3_EXPORT bool bundleEntry(CFBundleRef ref);
QO_VST3_EXPORT bool bundleExit();
#elif defined(__linux__)
// The Linux counterparts of the macOS bundle entry and exit. Entries with a
// handle are counted; the last matching exit forgets the handle.
QO_VST3_EXPORT bool ModuleEntry(void* handle);
QO_VST3_EXPORT bool ModuleExit();
#endif
}

#if defined(__linux__) && !defined(QO_MAC)
// The handle the host passed to ModuleEntry (its dlopen handle), null outside
// an entry; it leads to the bundle's resources.
void* LoadedModuleHandle();
#endif
