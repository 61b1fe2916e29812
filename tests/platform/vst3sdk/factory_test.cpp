// The class factory: records, creation, failed creation and reference counting.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "platform/vst3sdk/CPluginFactory.h"
#include "platform/vst3sdk/SingleComponentEffect.h"

namespace {

using namespace Vst;

// Each CountedEffect constructor increments this and each destructor decrements it. TearDown
// expects 0, so every test must release every instance it creates.
int gLiveEffects = 0;

class CountedEffect : public SingleComponentEffect
{
public:
  CountedEffect() { ++gLiveEffects; }
  ~CountedEffect() override { --gLiveEffects; }
};

FUnknown* PLUGIN_API MakeEffect(void*)
{
  // Converting through IAudioProcessor first gives the FUnknown return value one definite base
  // among the several interfaces the effect implements.
  return static_cast<IAudioProcessor*>(new CountedEffect);
}
FUnknown* PLUGIN_API MakeNothing(void*)
{
  return nullptr;
}
FUnknown* PLUGIN_API ThrowBadAlloc(void*)
{
  throw std::bad_alloc();
}
FUnknown* PLUGIN_API ThrowOther(void*)
{
  throw std::runtime_error("constructor failed");
}

// Only the first word of each class id varies; the other three are fixed at 2, 3 and 4, so words 1
// to 4 give four distinct ids.
PClassInfo2 ClassRecord(uint32 word, const char* name)
{
  PClassInfo2 info{};
  const Uid cid = Uid::FromWords(word, 2, 3, 4);
  std::memcpy(info.cid, cid.bytes, 16);
  info.cardinality = kManyInstances;
  std::strcpy(info.category, kVstAudioEffectClass);
  std::strcpy(info.name, name);
  info.classFlags = kSimpleModeSupported;
  std::strcpy(info.subCategories, "Fx|Delay");
  std::strcpy(info.version, "2.10.5");
  std::strcpy(info.sdkVersion, kVstVersionString);
  return info;
}

class Factory : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PFactoryInfo info{};
    std::strcpy(info.vendor, "Maker");
    info.flags = PFactoryInfo::kUnicode;
    // The factory starts with one reference, held by the fixture; TearDown's release must bring it
    // to 0.
    factory = new CPluginFactory(info);
    for (auto [word, name, create] :
         {std::make_tuple(1u, "Effect", &MakeEffect), std::make_tuple(2u, "Nothing", &MakeNothing),
          std::make_tuple(3u, "BadAlloc", &ThrowBadAlloc), std::make_tuple(4u, "Throws", &ThrowOther)})
    {
      // Records are pushed in registration order, so records[i] matches class index i and the
      // create function from the same tuple.
      records.push_back(ClassRecord(word, name));
      ASSERT_TRUE(factory->registerClass(&records.back(), create));
    }
  }
  void TearDown() override
  {
    // A test that has already released the factory nulls this pointer, and TearDown then skips the
    // release.
    if (factory)
    {
      EXPECT_EQ(factory->release(), 0u);
    }
    EXPECT_EQ(gLiveEffects, 0);
  }

  CPluginFactory* factory = nullptr;
  std::vector<PClassInfo2> records;
};

TEST_F(Factory, AnswersTheClassRecordsInAllThreeForms)
{
  ASSERT_EQ(factory->countClasses(), 4);
  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Maker");
  // SetUp set the flags to PFactoryInfo::kUnicode, so 16 is that flag's value as the factory
  // reports it back.
  EXPECT_EQ(info.flags, 16);

  PClassInfo first{};
  ASSERT_EQ(factory->getClassInfo(0, &first), kResultOk);
  EXPECT_EQ(std::memcmp(first.cid, records[0].cid, 16), 0);
  EXPECT_STREQ(first.category, "Audio Module Class");
  EXPECT_STREQ(first.name, "Effect");
  PClassInfo2 second{};
  ASSERT_EQ(factory->getClassInfo2(0, &second), kResultOk);
  EXPECT_STREQ(second.subCategories, "Fx|Delay");
  // 2 is kSimpleModeSupported as set in ClassRecord.
  EXPECT_EQ(second.classFlags, 2u);
  PClassInfoW wide{};
  ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
  // The wide record turns name and SDK version into UTF-16 text but keeps the subcategories as
  // narrow text.
  EXPECT_EQ(std::u16string(wide.name), u"Effect");
  EXPECT_EQ(std::u16string(wide.sdkVersion), u"VST 3.5.2");
  EXPECT_STREQ(wide.subCategories, "Fx|Delay");

  // Index 4 is one past the four registered classes and -1 is below zero. Both of these, and every
  // null output pointer, give kInvalidArgument.
  EXPECT_EQ(factory->getClassInfo(4, &first), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo2(-1, &second), kInvalidArgument);
  EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfoUnicode(0, nullptr), kInvalidArgument);
}

TEST_F(Factory, CreatesAnInstanceAndHandsOverOneReference)
{
  void* obj = nullptr;
  // The class was built through its IAudioProcessor conversion but is asked for as
  // IEditController; the request must answer that interface of the same object.
  ASSERT_EQ(factory->createInstance(records[0].cid, IEditController::iid.bytes, &obj), kResultOk);
  ASSERT_NE(obj, nullptr);
  auto* controller = static_cast<IEditController*>(obj);
  EXPECT_EQ(gLiveEffects, 1);
  EXPECT_EQ(controller->getParameterCount(), 0);
  // The caller holds the only reference, so one release destroys the effect and the live count
  // returns to 0.
  EXPECT_EQ(controller->release(), 0u);
  EXPECT_EQ(gLiveEffects, 0);
}

TEST_F(Factory, FailedCreationAnswersNullAndAnError)
{
  const TUID unknown = {'n', 'o', ' ', 's', 'u', 'c', 'h', ' ', 'c', 'l', 'a', 's', 's', '!', '!', '!'};
  const struct
  {
    const char8* cid;
    const char8* iid;
    tresult result;
  } cases[] = {
    {unknown, IComponent::iid.bytes, kNoInterface},           // no such class
    {records[0].cid, unknown, kNoInterface},                  // no such interface
    {records[1].cid, IComponent::iid.bytes, kInternalError},  // create function made nothing
    {records[2].cid, IComponent::iid.bytes, kOutOfMemory},    // allocation failed
    {records[3].cid, IComponent::iid.bytes, kInternalError},  // constructor threw
  };
  for (const auto& c : cases)
  {
    // The output starts non-null so that each case shows that a failure writes null into it.
    void* obj = &obj;
    EXPECT_EQ(factory->createInstance(c.cid, c.iid, &obj), c.result);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(gLiveEffects, 0);  // an instance made for an unknown interface is gone again
  }
  // A null output pointer is refused with kInvalidArgument. TearDown's live-count check also fails
  // if this call left an instance behind.
  EXPECT_EQ(factory->createInstance(records[0].cid, IComponent::iid.bytes, nullptr), kInvalidArgument);
}

TEST_F(Factory, CountsReferencesAndAnswersItsInterfaces)
{
  // The fixture already holds one reference, so addRef answers 2.
  EXPECT_EQ(factory->addRef(), 2u);
  for (const Uid* iid : {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid})
  {
    void* obj = nullptr;
    ASSERT_EQ(factory->queryInterface(iid->bytes, &obj), kResultOk);
    // Every factory interface, FUnknown included, yields the same pointer as seen through
    // IPluginFactory3. Each successful query adds a reference, which the release in the loop takes
    // back to 2.
    EXPECT_EQ(obj, static_cast<void*>(static_cast<IPluginFactory3*>(factory)));
    EXPECT_EQ(factory->release(), 2u);
  }
  void* obj = &obj;
  EXPECT_EQ(factory->queryInterface(IComponent::iid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // This returns the count to the fixture's single reference, which TearDown releases.
  EXPECT_EQ(factory->release(), 1u);
}

TEST_F(Factory, ClearsTheModulePointerWhenDestroyed)
{
  // The factory's destruction must clear gPluginFactory when it points at that factory. The
  // pointer is nulled so that TearDown does not release a destroyed object.
  gPluginFactory = factory;
  EXPECT_EQ(factory->release(), 0u);
  factory = nullptr;
  EXPECT_EQ(gPluginFactory, nullptr);
}

}  // namespace
