/*
 * Builds the factory a host loads. GetPluginFactory creates one CPluginFactory on its first call,
 * describing the single class in kPlugVST3Class, and hands later callers added references.
 * Instances come from CreateEffectComponent, which constructs the effect under a process-wide
 * lock. The macOS and Linux entry and exit pairs count entries; the last exit releases the
 * retained bundles or forgets the handle.
 */
#include "vst3/PlugVST3Entry.h"

#include "platform/vst3sdk/CPluginFactory.h"
#include "platform/vst3sdk/VstStrings.h"
#include "platform/containers/CoreMutex.h"
#include "platform/containers/CoreHeapBuf.h"
#include "vst3/BufferedConsole.h"

#include <cstdio>
#include <cstring>
#include <new>

using namespace Vst;

// Vendor, URL and email are copied into fixed fields bounded by their sizes. The factory declares
// Unicode strings.
PFactoryInfo MakeFactoryInfo(const PlugVST3Class& plug)
{
  PFactoryInfo info{};
  Str8Copy(info.vendor, plug.vendor, sizeof(info.vendor));
  Str8Copy(info.url, plug.url, sizeof(info.url));
  Str8Copy(info.email, plug.email, sizeof(info.email));
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

// The class id is built from the two words and the two codes. SplitVersion unpacks the version, so
// that parts 1, 2 and 3 print as "1.2.3". Many instances are allowed.
PClassInfo2 MakeClassInfo(const PlugVST3Class& plug)
{
  PClassInfo2 info{};
  const Uid cid = Uid::FromWords(plug.uidWord1, plug.uidWord2, static_cast<uint32>(plug.makerCode),
                                 static_cast<uint32>(plug.pluginCode));
  std::memcpy(info.cid, cid.bytes, sizeof(info.cid));
  info.cardinality = kManyInstances;
  Str8Copy(info.category, kVstAudioEffectClass, sizeof(info.category));
  Str8Copy(info.name, plug.name, sizeof(info.name));
  info.classFlags = kSimpleModeSupported;
  Str8Copy(info.subCategories, plug.subCategories, sizeof(info.subCategories));
  int32_t major, minor, revision;
  SplitVersion(plug.version, &major, &minor, &revision);
  std::snprintf(info.version, sizeof(info.version), "%d.%d.%d", static_cast<int>(major), static_cast<int>(minor),
                static_cast<int>(revision));
  Str8Copy(info.sdkVersion, kVstVersionString, sizeof(info.sdkVersion));
  return info;
}

namespace {
// Serialises the construction of instances across host threads; recursive, so a
// constructor that makes another instance on the same thread goes on.
CoreMutex& InstanceLock()
{
  static CoreMutex lock;
  return lock;
}
}  // namespace

PlugVST3* CreatePlugInstance()
{
  // The lock is held through console set-up and construction.
  CoreMutexLock lock(&InstanceLock());
  UseBufferedConsole();
  return MakePlug();
}

FUnknown* PLUGIN_API CreateEffectComponent(void*)
{
  PlugVST3* plug = CreatePlugInstance();
  return plug ? static_cast<IAudioProcessor*>(plug) : nullptr;
}

bool OnModuleLoad()
{
  return true;
}

bool OnModuleUnload()
{
  return true;
}

// The records are static so the pointer given to registerClass stays valid after this returns. If
// allocation fails, null is returned and the next call tries again.
IPluginFactory* PLUGIN_API GetPluginFactory()
{
  if (gPluginFactory)
  {
    gPluginFactory->addRef();
    return gPluginFactory;
  }
  static const PFactoryInfo factoryInfo = MakeFactoryInfo(kPlugVST3Class);
  auto* factory = new (std::nothrow) CPluginFactory(factoryInfo);
  if (!factory) return nullptr;
  static const PClassInfo2 classInfo = MakeClassInfo(kPlugVST3Class);
  factory->registerClass(&classInfo, CreateEffectComponent);
  gPluginFactory = factory;
  return factory;
}

#if defined(QO_MAC)
namespace {
int gBundleEntryCount = 0;
CoreTypedBuf<CFBundleRef> gBundleRefs;
}  // namespace

bool bundleEntry(CFBundleRef ref)
{
  if (ref)
  {
    // Every non-null reference counts as an entry, even one the list refuses.
    ++gBundleEntryCount;
    // Only a listed reference is retained, so that the last exit releases it.
    if (gBundleRefs.Add(ref)) CFRetain(ref);
  }
  return OnModuleLoad();
}

bool bundleExit()
{
  if (!OnModuleUnload()) return false;
  // An exit without an entry leaves the count at zero, so that later entries still end.
  if (gBundleEntryCount > 0 && --gBundleEntryCount == 0)
  {
    for (int i = 0; i < gBundleRefs.GetSize(); ++i) CFRelease(gBundleRefs.Get()[i]);
    gBundleRefs.Resize(0);
  }
  return true;
}
#elif defined(__linux__)
namespace {
int gEntryCount = 0;
void* gModuleHandle = nullptr;
}  // namespace

// Only a non-null handle is counted and kept, and a later entry replaces the earlier handle.
bool ModuleEntry(void* handle)
{
  if (handle)
  {
    ++gEntryCount;
    gModuleHandle = handle;
  }
  return OnModuleLoad();
}

void* LoadedModuleHandle()
{
  return gModuleHandle;
}

bool ModuleExit()
{
  if (!OnModuleUnload()) return false;
  // The handle is cleared only when the count reaches zero, and an exit at zero leaves it as it
  // is.
  if (gEntryCount > 0 && --gEntryCount == 0) gModuleHandle = nullptr;
  return true;
}
#endif
