// The factory export, the class record, instance creation and the platform entry functions.

#include "FakeEffect.h"
#include "FakeModule.h"

#include "platform/vst3sdk/CPluginFactory.h"
#include "platform/vst3sdk/VstModule.h"

#if defined(_WIN32)
#include "win/ModuleHandle.h"
#include "win/VST3ModuleEntry.h"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Vst;

namespace {

// Renders n bytes as uppercase two-digit hex with no separators; the cast to unsigned char keeps
// negative chars from printing sign-extended, and the three-char buffer holds two digits and the
// terminator.
std::string Hex(const char8* bytes, int n)
{
  std::string text;
  char two[3];
  for (int i = 0; i < n; ++i)
  {
    std::snprintf(two, sizeof(two), "%02X", static_cast<unsigned char>(bytes[i]));
    text += two;
  }
  return text;
}

TEST(Module, GetPluginFactoryAnswersOneFactoryAndForgetsItOnceDestroyed)
{
  // A second call returns the same factory with an extra reference, so releasing both drops the
  // count to 1 and then 0; at zero the global is cleared and the next call builds a new factory.
  IPluginFactory* first = GetPluginFactory();
  ASSERT_NE(first, nullptr);
  IPluginFactory* second = GetPluginFactory();
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);
  EXPECT_EQ(gPluginFactory, nullptr);
  IPluginFactory* again = GetPluginFactory();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->countClasses(), 1);
  again->release();
}

TEST(Module, ClassAndFactoryRecordsOfAClass)
{
  // The fields are positional; the four 32-bit words after the version make up the 16-byte class
  // id.
  const PlugVST3Class plug = {
    "Echo",    "Maker", "u", "e", "Fx|Delay", 0x20A05, 0x01234567, 0x89ABCDEF, 0x4D6B5231 /* MkR1 */,
    0x506C5632 /* PlV2 */};
  const PClassInfo2 info = MakeClassInfo(plug);
#if defined(_WIN32)
  // On Windows the first word is stored little-endian and the second as two little-endian 16-bit
  // halves (89AB CDEF becomes AB89 EFCD), the GUID layout; elsewhere the bytes keep their written
  // order.
  EXPECT_EQ(Hex(info.cid, 16), "67452301AB89EFCD4D6B5231506C5632");
#else
  EXPECT_EQ(Hex(info.cid, 16), "0123456789ABCDEF4D6B5231506C5632");
#endif
  // 0x7FFFFFFF is the cardinality for any number of instances.
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "Echo");
  EXPECT_EQ(info.classFlags, 2u);
  EXPECT_STREQ(info.subCategories, "Fx|Delay");
  // The class record leaves the vendor empty; the vendor appears only in the factory record below.
  EXPECT_STREQ(info.vendor, "");
  // The version word 0x20A05 is read a byte at a time: 0x02, 0x0A and 0x05 give 2.10.5.
  EXPECT_STREQ(info.version, "2.10.5");
  EXPECT_STREQ(info.sdkVersion, "VST 3.5.2");

  const PFactoryInfo factory = MakeFactoryInfo(plug);
  EXPECT_STREQ(factory.vendor, "Maker");
  EXPECT_EQ(factory.flags, 16);
}

TEST(Module, CreateInstanceMakesTheEffectAndAnswersNullWhenConstructionFails)
{
  IPluginFactory* factory = GetPluginFactory();
  PClassInfo record{};
  ASSERT_EQ(factory->getClassInfo(0, &record), kResultOk);

  void* obj = nullptr;
  ASSERT_EQ(factory->createInstance(record.cid, IComponent::iid.bytes, &obj), kResultOk);
  auto* component = static_cast<IComponent*>(obj);
  void* processor = nullptr;
  EXPECT_EQ(component->queryInterface(IAudioProcessor::iid.bytes, &processor), kResultOk);
  // The processor interface of the created component resolves to the FakeEffect, which identifies
  // itself as a PlugVST3.
  EXPECT_TRUE(static_cast<FakeEffect*>(static_cast<IAudioProcessor*>(processor))->isTypeOf("PlugVST3", false));
  static_cast<IAudioProcessor*>(processor)->release();
  EXPECT_EQ(component->release(), 0u);

  gFailNextConstruction = true;
  // obj is pointed at something first so that the null check below shows createInstance clears it
  // on failure.
  obj = &record;
  EXPECT_NE(factory->createInstance(record.cid, IComponent::iid.bytes, &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);
  factory->release();
}

#if defined(QO_MAC)
TEST(Module, OnlyTheLastBundleExitReleasesTheEntriesReferences)
{
  CFStringRef first = CFStringCreateWithCStringNoCopy(nullptr, "first", kCFStringEncodingMacRoman, kCFAllocatorNull);
  CFStringRef second = CFStringCreateWithCStringNoCopy(nullptr, "second", kCFStringEncodingMacRoman, kCFAllocatorNull);
  EXPECT_TRUE(bundleEntry(nullptr));  // neither counted nor kept
  EXPECT_TRUE(bundleEntry(first));
  EXPECT_TRUE(bundleEntry(second));
  // Each counted entry retains its reference once, taking the count from 1 to 2.
  EXPECT_EQ(CFGetRetainCount(first), 2);
  EXPECT_EQ(CFGetRetainCount(second), 2);
  // Two entries were counted, so the first exit keeps the references and only the second releases
  // them.
  EXPECT_TRUE(bundleExit());
  EXPECT_EQ(CFGetRetainCount(first), 2);
  EXPECT_EQ(CFGetRetainCount(second), 2);
  EXPECT_TRUE(bundleExit());
  EXPECT_EQ(CFGetRetainCount(first), 1);
  EXPECT_EQ(CFGetRetainCount(second), 1);
  // A later entry starts a new list.
  EXPECT_TRUE(bundleEntry(first));
  EXPECT_EQ(CFGetRetainCount(first), 2);
  EXPECT_TRUE(bundleExit());
  EXPECT_EQ(CFGetRetainCount(first), 1);
  CFRelease(first);
  CFRelease(second);
}

TEST(Module, ABundleExitWithoutEntryLeavesLaterEntriesBalanced)
{
  CFStringRef ref = CFStringCreateWithCStringNoCopy(nullptr, "ref", kCFStringEncodingMacRoman, kCFAllocatorNull);
  // The unmatched exit leaves the count at zero, so the next entry and exit still retain and
  // release exactly once.
  EXPECT_TRUE(bundleExit());  // one exit too many
  EXPECT_TRUE(bundleEntry(ref));
  EXPECT_EQ(CFGetRetainCount(ref), 2);
  EXPECT_TRUE(bundleExit());
  EXPECT_EQ(CFGetRetainCount(ref), 1);
  EXPECT_TRUE(bundleEntry(ref));
  EXPECT_TRUE(bundleExit());
  // A second entry and exit pair also balances, leaving only the creation reference.
  EXPECT_EQ(CFGetRetainCount(ref), 1);
  CFRelease(ref);
}
#elif defined(__linux__)
TEST(Module, EntryAndExitCountNeverBelowZero)
{
  int handle = 0;
  // A null handle is accepted but not recorded.
  EXPECT_TRUE(ModuleEntry(nullptr));
  EXPECT_EQ(LoadedModuleHandle(), nullptr);
  EXPECT_TRUE(ModuleEntry(&handle));
  EXPECT_TRUE(ModuleEntry(&handle));
  EXPECT_EQ(LoadedModuleHandle(), &handle);
  EXPECT_TRUE(ModuleExit());
  // The handle stays recorded until the entry count returns to zero.
  EXPECT_EQ(LoadedModuleHandle(), &handle);
  EXPECT_TRUE(ModuleExit());
  EXPECT_EQ(LoadedModuleHandle(), nullptr);
  EXPECT_TRUE(ModuleExit());  // one exit too many
  // After the extra exit one entry and one exit still pair up, so the count did not go below zero.
  EXPECT_TRUE(ModuleEntry(&handle));
  EXPECT_EQ(LoadedModuleHandle(), &handle);
  EXPECT_TRUE(ModuleExit());
  EXPECT_EQ(LoadedModuleHandle(), nullptr);
}
#endif

#if defined(_WIN32)
TEST(Module, InitDllRecordsTheModuleHandle)
{
  // Clearing the handle first shows that InitDll itself records it.
  gModuleHandle = nullptr;
  EXPECT_TRUE(InitDll());
  EXPECT_EQ(gModuleHandle, ModuleInstanceHandle());
  EXPECT_NE(gModuleHandle, nullptr);
  EXPECT_TRUE(ExitDll());
}
#endif

}  // namespace
