/*
 * One object acts at once as component, audio processor, edit controller and connection point. It
 * owns four bus lists (audio and event, each input and output) and a parameter container, and
 * holds references on the host context and the component handler. initialize takes the host
 * context once, and terminate drops parameters, buses, handler, peer and context so that
 * initialize can run again. Bus and parameter queries from the host go through getBusList and the
 * parameter container, while many other calls answer kNotImplemented or a fixed value.
 */
#include "platform/vst3sdk/SingleComponentEffect.h"

#include <new>

namespace Vst {

SingleComponentEffect::SingleComponentEffect()
    // Until the host sets up processing: real time, 32-bit, 1024 frames, 44.1 kHz.
    : mProcessSetup{kRealtime, kSample32, 1024, 44100.0}
{}

SingleComponentEffect::~SingleComponentEffect()
{
  // Releases the references taken by setComponentHandler and initialize, in case terminate was
  // never called.
  if (mComponentHandler)
  {
    mComponentHandler->release();
  }
  if (mHostContext)
  {
    mHostContext->release();
  }
}

bool SingleComponentEffect::isTypeOf(const char8* name, bool askBaseClass) const
{
  if (SameClassName(name, "SingleComponentEffect"))
  {
    return true;
  }
  // The two class names it stands in for, EditController and ComponentBase, are claimed only when
  // base classes are asked about.
  return askBaseClass && (SameClassName(name, "EditController") || SameClassName(name, "ComponentBase") ||
                          FObject::isTypeOf(name, true));
}

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
  {
    return kInvalidArgument;
  }
  // Interfaces with a single path from this class are answered directly, each with its own
  // reference.
  if (AnswerQuery<IComponent>(iid, this, obj) || AnswerQuery<IAudioProcessor>(iid, this, obj) ||
      AnswerQuery<IEditController>(iid, this, obj) || AnswerQuery<IEditController2>(iid, this, obj) ||
      AnswerQuery<IConnectionPoint>(iid, this, obj))
  {
    return kResultOk;
  }
  // IPluginBase and FUnknown are bases of several parts: answer through the component.
  if (IPluginBase::iid.Equals(iid) || FUnknown::iid.Equals(iid))
  {
    // Both come through the IComponent base, so every such query returns the same addresses; the
    // addRef gives the caller its reference.
    IComponent* component = this;
    component->addRef();
    *obj = FUnknown::iid.Equals(iid) ? static_cast<void*>(static_cast<FUnknown*>(component))
                                     : static_cast<void*>(static_cast<IPluginBase*>(component));
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
  // A second initialize without terminate is refused, and the first context is kept.
  if (mInitialized)
  {
    return kResultFalse;
  }
  mInitialized = true;
  mHostContext = context;
  // A null context is allowed; a non-null one stays referenced until terminate or destruction.
  if (mHostContext)
  {
    mHostContext->addRef();
  }
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
  // Owned parameters and buses are dropped first. mInitialized is reset last, which lets a later
  // initialize succeed again.
  mParameters.removeAll();
  removeAllBusses();
  setComponentHandler(nullptr);
  // The peer is held without a reference, so only the pointer is cleared.
  mPeer = nullptr;
  if (mHostContext)
  {
    mHostContext->release();
    mHostContext = nullptr;
  }
  mInitialized = false;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode)
{
  return kNotImplemented;
}

BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir)
{
  if (type == kAudio)
  {
    // Any other direction or media type gives null, which callers turn into a count of 0 or
    // kInvalidArgument.
    return dir == kInput ? &mAudioInputs : dir == kOutput ? &mAudioOutputs : nullptr;
  }
  if (type == kEvent)
  {
    return dir == kInput ? &mEventInputs : dir == kOutput ? &mEventOutputs : nullptr;
  }
  return nullptr;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
  const BusList* list = getBusList(type, dir);
  return list ? list->count() : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
  const BusList* list = getBusList(type, dir);
  // A bad type, direction or index answers kInvalidArgument.
  return list && list->getInfo(index, bus) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
  BusList* list = getBusList(type, dir);
  Bus* bus = list ? list->at(index) : nullptr;
  if (!bus)
  {
    return kInvalidArgument;
  }
  // Any nonzero TBool counts as active.
  bus->setActive(state != 0);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool)
{
  // Accepted without any change of state.
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setStateOfComponent(IBStream*)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getStateOfComponent(IBStream*)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts)
{
  // Argument shape is checked first (negative counts, or a null array with a nonzero count).
  // Asking for more buses than exist then answers kResultFalse with nothing changed.
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
  {
    return kInvalidArgument;
  }
  if (numIns > mAudioInputs.count() || numOuts > mAudioOutputs.count())
  {
    return kResultFalse;
  }
  // Only the first numIns and numOuts buses are changed, so numIns 1 with two inputs leaves the
  // second input's arrangement as it was.
  for (int32 i = 0; i < numIns; ++i)
  {
    // Relies on the audio lists holding AudioBus objects, as addAudioInput and addAudioOutput put
    // there.
    static_cast<AudioBus*>(mAudioInputs.at(i))->setArrangement(inputs[i]);
  }
  for (int32 i = 0; i < numOuts; ++i)
  {
    static_cast<AudioBus*>(mAudioOutputs.at(i))->setArrangement(outputs[i]);
  }
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
  const BusList* list = getBusList(kAudio, dir);
  const Bus* bus = list ? list->at(index) : nullptr;
  if (!bus)
  {
    return kInvalidArgument;
  }
  arr = static_cast<const AudioBus*>(bus)->getArrangement();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
  // Only 32-bit samples are supported.
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples()
{
  return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
  // A refused setup, such as 64-bit samples, keeps the previous setup and its state.
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
  {
    return kResultFalse;
  }
  // The whole setup is copied and processing is marked as set up, which canProcessBlock requires.
  mProcessSetup = setup;
  mProcessingSetUp = true;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::process(ProcessData&)
{
  return kNotImplemented;
}

uint32 PLUGIN_API SingleComponentEffect::getTailSamples()
{
  return kNoTail;
}

bool SingleComponentEffect::canProcessBlock(const ProcessData& data) const
{
  // Nothing is accepted before setupProcessing. After that, numSamples must lie in
  // 0..maxSamplesPerBlock, so with a setup of 512 a 513-sample block is refused.
  return mProcessingSetUp && data.numSamples >= 0 && data.numSamples <= mProcessSetup.maxSamplesPerBlock;
}

tresult PLUGIN_API SingleComponentEffect::setComponentState(IBStream*)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setState(IBStream*)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream*)
{
  return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getParameterCount()
{
  return mParameters.getParameterCount();
}

tresult PLUGIN_API SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  const Parameter* p = mParameters.getParameterByIndex(paramIndex);
  if (!p)
  {
    // An unknown index answers kResultFalse, unlike the bus queries, which use kInvalidArgument.
    return kResultFalse;
  }
  info = p->getInfo();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                                String128 string)
{
  const Parameter* p = mParameters.getParameter(id);
  if (!p || !string)
  {
    return kResultFalse;
  }
  p->toString(valueNormalized, string);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
  const Parameter* p = mParameters.getParameter(id);
  return p && string && p->fromString(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue PLUGIN_API SingleComponentEffect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
  const Parameter* p = mParameters.getParameter(id);
  // An unknown id passes the value through unchanged, as does the reverse conversion below.
  return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API SingleComponentEffect::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  const Parameter* p = mParameters.getParameter(id);
  return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue PLUGIN_API SingleComponentEffect::getParamNormalized(ParamID id)
{
  const Parameter* p = mParameters.getParameter(id);
  // An unknown id reads as 0.
  return p ? p->getNormalized() : 0.0;
}

tresult PLUGIN_API SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value)
{
  Parameter* p = mParameters.getParameter(id);
  if (!p)
  {
    return kResultFalse;
  }
  // Success is reported even when clamping leaves the value unchanged.
  p->setNormalized(value);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setComponentHandler(IComponentHandler* handler)
{
  // Handing over the current handler again leaves the count unchanged. Null releases the current
  // one and clears it, which is how terminate uses this.
  if (handler == mComponentHandler)
  {
    return kResultOk;
  }
  if (handler)
  {
    // The new handler is addRef'd before the old one is released.
    handler->addRef();
  }
  if (mComponentHandler)
  {
    mComponentHandler->release();
  }
  mComponentHandler = handler;
  return kResultOk;
}

IPlugView* PLUGIN_API SingleComponentEffect::createView(FIDString)
{
  // No editor view is offered for any type.
  return nullptr;
}

tresult PLUGIN_API SingleComponentEffect::setKnobMode(int32 mode)
{
  // The mode is stored without a range check.
  mKnobMode = mode;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::openHelp(TBool)
{
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::openAboutBox(TBool)
{
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::connect(IConnectionPoint* other)
{
  if (!other)
  {
    return kInvalidArgument;
  }
  // A second connect is refused while a peer is set; the peer is stored without a reference.
  if (mPeer)
  {
    return kResultFalse;
  }
  mPeer = other;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::disconnect(IConnectionPoint* other)
{
  // Only the peer that is currently connected can be disconnected.
  if (!other || other != mPeer)
  {
    return kInvalidArgument;
  }
  mPeer = nullptr;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::notify(IMessage*)
{
  return kResultFalse;
}

template <class B, class... Args>
B* SingleComponentEffect::appendBus(BusList& list, Args... args)
{
  // nothrow new yields null instead of throwing when memory runs out; append takes over the new
  // bus's single reference.
  B* bus = new (std::nothrow) B(args...);
  return static_cast<B*>(list.append(bus));
}

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
  // The arguments are reordered to match the bus constructor: name, type, flags, then the
  // arrangement or channel count.
  return appendBus<AudioBus>(mAudioInputs, name, busType, flags, arr);
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
  return appendBus<AudioBus>(mAudioOutputs, name, busType, flags, arr);
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
  return appendBus<EventBus>(mEventInputs, name, busType, flags, channels);
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
  return appendBus<EventBus>(mEventOutputs, name, busType, flags, channels);
}

void SingleComponentEffect::removeAllBusses()
{
  // Also run by terminate; empties all four lists, and each list drops its reference on every bus.
  mAudioInputs.removeAll();
  mAudioOutputs.removeAll();
  mEventInputs.removeAll();
  mEventOutputs.removeAll();
}

}  // namespace Vst
