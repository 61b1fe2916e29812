// The single-component base: reference counting, interface parts, host
// objects, buses, the process set-up and the block guard.

#include <gtest/gtest.h>

#include "platform/vst3sdk/SingleComponentEffect.h"

namespace {

using namespace Vst;

// A host object that only counts the references a module holds.
template <class I>
class Counted : public I
{
public:
  // The test host objects offer no further interfaces, and obj is nulled so the caller never keeps
  // a stale pointer.
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override
  {
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return static_cast<uint32>(++refs); }
  uint32 PLUGIN_API release() override { return static_cast<uint32>(--refs); }
  // The host objects live on the stack and refs starts at 0, so it shows only the references the
  // effect holds, not a lifetime.
  int refs = 0;
};

class Handler : public Counted<IComponentHandler>
{
public:
  tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
  tresult PLUGIN_API performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
  tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }
};

class Context : public Counted<IHostApplication>
{
public:
  tresult PLUGIN_API getName(String128 name) override
  {
    name[0] = 0;
    return kResultOk;
  }
  tresult PLUGIN_API createInstance(TUID, TUID, void**) override { return kNotImplemented; }
};

class Effect : public SingleComponentEffect
{
public:
  // When destroyed is given, the destructor sets it to true, so a test can see the moment the last
  // release frees the object.
  explicit Effect(bool* destroyed = nullptr) : mDestroyed(destroyed) {}
  ~Effect() override
  {
    if (mDestroyed)
    {
      *mDestroyed = true;
    }
  }
  const char8* isA() const override { return "PlugVST3"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override
  {
    // With askBaseClass false only this class's own name matches; otherwise the base chain is
    // asked in turn.
    return SameClassName(name, "PlugVST3") || (askBaseClass && SingleComponentEffect::isTypeOf(name, true));
  }
  using SingleComponentEffect::mAudioInputs;

private:
  bool* mDestroyed;
};

template <class I>
I* Ask(FUnknown* object)
{
  // Each successful query adds a reference, which the caller must release.
  void* obj = nullptr;
  EXPECT_EQ(object->queryInterface(I::iid.bytes, &obj), kResultOk);
  return static_cast<I*>(obj);
}

TEST(SingleComponentEffect, StartsWithOneReferenceAndDiesAtZero)
{
  bool destroyed = false;
  auto* effect = new Effect(&destroyed);
  IComponent* component = effect;
  // new leaves one reference, so addRef gives 2, and the second release gives 0 and runs the
  // destructor.
  EXPECT_EQ(component->addRef(), 2u);
  EXPECT_EQ(component->release(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(component->release(), 0u);
  EXPECT_TRUE(destroyed);
}

TEST(SingleComponentEffect, EveryInterfaceAnswersForTheSameObject)
{
  auto* effect = new Effect;
  IAudioProcessor* processor = effect;

  // Each query starts from the interface the previous one returned, so any interface must lead to
  // any other.
  IComponent* component = Ask<IComponent>(processor);
  IEditController* controller = Ask<IEditController>(component);
  IEditController2* controller2 = Ask<IEditController2>(controller);
  IConnectionPoint* connection = Ask<IConnectionPoint>(controller2);
  IPluginBase* base = Ask<IPluginBase>(connection);
  FUnknown* unknown = Ask<FUnknown>(base);
  EXPECT_EQ(component, static_cast<IComponent*>(effect));
  EXPECT_EQ(controller, static_cast<IEditController*>(effect));
  // The IPluginBase reached through the connection point equals the one the component converts to,
  // so all paths meet at one base.
  EXPECT_EQ(base, static_cast<IPluginBase*>(component));
  EXPECT_EQ(Ask<IAudioProcessor>(unknown), processor);
  EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);  // calls reach the object through each interface
  EXPECT_EQ(controller->getParameterCount(), 0);

  void* obj = &obj;
  // An interface the effect lacks answers kNoInterface and nulls the output.
  EXPECT_EQ(processor->queryInterface(IPlugView::iid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  for (FUnknown* part :
       {static_cast<FUnknown*>(component), static_cast<FUnknown*>(controller), static_cast<FUnknown*>(controller2),
        static_cast<FUnknown*>(connection), static_cast<FUnknown*>(base), unknown, static_cast<FUnknown*>(processor)})
  {
    // Releases the seven references added by the successful Ask calls, leaving only the one from
    // new for the final release.
    part->release();
  }
  EXPECT_EQ(processor->release(), 0u);
}

TEST(SingleComponentEffect, TypeTestsNameTheBaseClassesOnRequest)
{
  auto* effect = new Effect;
  EXPECT_STREQ(effect->isA(), "PlugVST3");
  // With the default askBaseClass, every ancestor's name matches.
  for (const char* name : {"PlugVST3", "SingleComponentEffect", "EditController", "ComponentBase", "FObject"})
  {
    EXPECT_TRUE(effect->isTypeOf(name)) << name;
  }
  EXPECT_FALSE(effect->isTypeOf("SingleComponentEffect", false));
  // A name from outside the chain, here a bus class, does not match.
  EXPECT_FALSE(effect->isTypeOf("Vst::AudioBus"));
  effect->release();
}

TEST(SingleComponentEffect, KeepsHostObjectsUntilTerminate)
{
  Context context;
  Handler handler, other;
  auto* effect = new Effect;
  ASSERT_EQ(effect->initialize(&context), kResultOk);
  // The second call takes no second reference, so the context's count stays at 1.
  EXPECT_EQ(effect->initialize(&context), kResultFalse);  // once as component, once as controller
  EXPECT_EQ(context.refs, 1);
  EXPECT_EQ(effect->getHostContext(), &context);

  EXPECT_EQ(effect->setComponentHandler(&handler), kResultOk);
  // Replacing the handler releases the old one and adds a reference to the new one, bringing
  // handler back to 0 and other to 1.
  EXPECT_EQ(effect->setComponentHandler(&other), kResultOk);
  EXPECT_EQ(handler.refs, 0);
  EXPECT_EQ(other.refs, 1);
  EXPECT_EQ(effect->getComponentHandler(), &other);

  effect->addAudioInput(u"Main Input", SpeakerArr::kStereo);
  // terminate releases the context and the handler and removes the published buses.
  EXPECT_EQ(effect->terminate(), kResultOk);
  EXPECT_EQ(context.refs, 0);
  EXPECT_EQ(other.refs, 0);
  EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(effect->initialize(&context), kResultOk);  // a terminated object may start again
  effect->setComponentHandler(&handler);
  // Both counts back at 0 show that release dropped the context and handler taken after the
  // restart.
  EXPECT_EQ(effect->release(), 0u);  // destruction drops what terminate did not
  EXPECT_EQ(context.refs, 0);
  EXPECT_EQ(handler.refs, 0);
}

TEST(SingleComponentEffect, PublishesBusesInAdditionOrder)
{
  auto* effect = new Effect;
  effect->addAudioInput(u"Main Input", SpeakerArr::kStereo);
  // The extra arguments make this an auxiliary bus with no flags, so, unlike the default output,
  // it starts inactive.
  AudioBus* aux = effect->addAudioInput(u"Aux Input", SpeakerArr::kMono, kAux, 0);
  effect->addAudioOutput(u"Output", SpeakerArr::k51);
  effect->addEventInput(u"MIDI Input", 1);

  ASSERT_EQ(effect->getBusCount(kAudio, kInput), 2);
  BusInfo info{};
  ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 1, info), kResultOk);
  EXPECT_EQ(std::u16string(info.name), u"Aux Input");
  EXPECT_EQ(info.mediaType, kAudio);
  EXPECT_EQ(info.direction, kInput);
  EXPECT_EQ(info.channelCount, 1);
  EXPECT_EQ(info.busType, kAux);
  EXPECT_EQ(info.flags, 0u);
  EXPECT_FALSE(aux->isActive());
  ASSERT_EQ(effect->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
  EXPECT_EQ(info.channelCount, 6);  // one channel per speaker bit
  EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
  ASSERT_EQ(effect->getBusInfo(kEvent, kInput, 0, info), kResultOk);
  EXPECT_EQ(info.channelCount, 1);
  // Index 2 is past the two audio inputs and media type 7 is neither audio nor event; both give
  // kInvalidArgument.
  EXPECT_EQ(effect->getBusInfo(kAudio, kInput, 2, info), kInvalidArgument);
  EXPECT_EQ(effect->getBusInfo(7, kInput, 0, info), kInvalidArgument);

  EXPECT_EQ(effect->activateBus(kAudio, kInput, 1, 1), kResultOk);
  EXPECT_TRUE(aux->isActive());
  EXPECT_TRUE(aux->isTypeOf("Vst::AudioBus"));
  EXPECT_EQ(effect->activateBus(kAudio, kInput, 5, 1), kInvalidArgument);

  // Taking a bus out moves the later ones up; a replacement goes to the end.
  Bus* first = effect->mAudioInputs.at(0);
  // A second remove of the same bus fails, so remove reports whether the bus was still present.
  EXPECT_TRUE(effect->mAudioInputs.remove(first));
  EXPECT_FALSE(effect->mAudioInputs.remove(first));
  effect->addAudioInput(u"Input", SpeakerArr::kMono);
  ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 0, info), kResultOk);
  EXPECT_EQ(std::u16string(info.name), u"Aux Input");
  ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 1, info), kResultOk);
  EXPECT_EQ(std::u16string(info.name), u"Input");

  SpeakerArrangement arr = 0;
  ASSERT_EQ(effect->getBusArrangement(kOutput, 0, arr), kResultOk);
  EXPECT_EQ(arr, SpeakerArr::k51);
  SpeakerArrangement ins[] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  SpeakerArrangement outs[] = {SpeakerArr::kStereo};
  // Three input arrangements against two published input buses are refused. Matching counts are
  // accepted and replace the output's 5.1 arrangement with stereo.
  EXPECT_EQ(effect->setBusArrangements(ins, 3, outs, 1), kResultFalse);  // more than published
  EXPECT_EQ(effect->setBusArrangements(ins, 2, outs, 1), kResultOk);
  ASSERT_EQ(effect->getBusArrangement(kOutput, 0, arr), kResultOk);
  EXPECT_EQ(arr, SpeakerArr::kStereo);
  effect->release();
}

TEST(SingleComponentEffect, RecordsTheSetUpAndGuardsBlocks)
{
  auto* effect = new Effect;
  ProcessData data{};
  EXPECT_FALSE(effect->isProcessingSetUp());
  // Even a zero-sample block is refused until setupProcessing succeeds, although 0 passes
  // afterwards.
  EXPECT_FALSE(effect->canProcessBlock(data));

  ProcessSetup wide{kOffline, kSample64, 256, 96000.0};
  EXPECT_EQ(effect->setupProcessing(wide), kResultFalse);  // the base takes 32-bit samples only
  EXPECT_FALSE(effect->isProcessingSetUp());
  ProcessSetup setup{kOffline, kSample32, 256, 96000.0};
  ASSERT_EQ(effect->setupProcessing(setup), kResultOk);
  EXPECT_EQ(effect->getProcessSetup().maxSamplesPerBlock, 256);
  EXPECT_EQ(effect->getProcessSetup().sampleRate, 96000.0);

  // With maxSamplesPerBlock at 256, sizes from 0 to 256 pass, while 257 and a negative count fail.
  for (auto [frames, accepted] : {std::pair<int32, bool>{0, true}, {256, true}, {257, false}, {-1, false}})
  {
    data.numSamples = frames;
    EXPECT_EQ(effect->canProcessBlock(data), accepted) << frames;
  }
  // The base offers no state storage and no view.
  EXPECT_EQ(effect->setStateOfComponent(nullptr), kNotImplemented);
  EXPECT_EQ(effect->getStateOfComponent(nullptr), kNotImplemented);
  EXPECT_EQ(effect->getState(nullptr), kNotImplemented);
  EXPECT_EQ(effect->createView("editor"), nullptr);
  effect->release();
}

TEST(SingleComponentEffect, KeepsOneConnectionPeer)
{
  auto* effect = new Effect;
  IConnectionPoint* self = effect;
  // A null peer is refused with kInvalidArgument.
  EXPECT_EQ(self->connect(nullptr), kInvalidArgument);
  EXPECT_EQ(self->connect(self), kResultOk);  // connected to itself: no reference cycle
  // A second connect while a peer is held is refused. Disconnecting a peer that is no longer held
  // gives kInvalidArgument.
  EXPECT_EQ(self->connect(self), kResultFalse);
  EXPECT_EQ(self->disconnect(self), kResultOk);
  EXPECT_EQ(self->disconnect(self), kInvalidArgument);
  // The self-connection added no reference, so one release still destroys the object.
  EXPECT_EQ(self->release(), 0u);
}

}  // namespace
