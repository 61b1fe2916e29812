/*
 * Wraps one object made by a factory as component, processor and controller, and drives its
 * lifecycle. Create initializes it and reads its parameters, Start and Stop move it in and out of
 * processing, and Destroy terminates it and drops the references. Every interface is queried from
 * the single component object. mStarted and mInitialized record how far the object got, so Stop
 * and Destroy undo only the steps that actually happened.
 */
#include "hosts/qo-host/PluginInstance.h"

namespace qohost {

std::unique_ptr<PluginInstance> PluginInstance::Create(IPluginFactory* factory, const char8* cid, HostContext& host,
                                                       std::string& error)
{
  // An early return destroys p, whose destructor runs Destroy, so a failure after initialize still
  // terminates the component.
  std::unique_ptr<PluginInstance> p(new PluginInstance);
  void* obj = nullptr;
  const tresult made = factory->createInstance(cid, IComponent::iid.bytes, &obj);
  if (made != kResultOk || !obj)
  {
    error = "createInstance(IComponent) failed with result " + std::to_string(made);
    return nullptr;
  }
  p->mComponent = IPtr<IComponent>::Adopt(static_cast<IComponent*>(obj));
  const tresult initialized = p->mComponent->initialize(&host.application);
  if (initialized != kResultOk)
  {
    error = "initialize failed with result " + std::to_string(initialized);
    return nullptr;
  }
  p->mInitialized = true;
  p->mProcessor = Query<IAudioProcessor>(p->mComponent.Get());
  p->mController = Query<IEditController>(p->mComponent.Get());
  if (!p->mProcessor || !p->mController)
  {
    error = "the component answers no IAudioProcessor or no IEditController (separate controllers are not supported)";
    return nullptr;
  }
  // The result of the second initialize is kept for callers to inspect; creation continues
  // whatever it is.
  p->mSecondInitialize = p->mController->initialize(&host.application);
  p->mController->setComponentHandler(&host.handler);
  p->mUnitInfo = Query<IUnitInfo>(p->mController.Get());
  const int32 count = p->mController->getParameterCount();
  // A parameter whose info query fails is skipped, so positions in mParams can differ from the
  // controller's own indices.
  for (int32 i = 0; i < count; ++i)
  {
    ParameterInfo info{};
    if (p->mController->getParameterInfo(i, info) == kResultOk)
    {
      p->mParams.push_back(info);
    }
  }
  return p;
}

uint32 PluginInstance::Destroy()
{
  if (!mComponent)
  {
    return 0;
  }
  // Processing is stopped before anything terminates. The controller is detached from the handler
  // and terminated before the component.
  Stop();
  if (mInitialized)
  {
    if (mController)
    {
      mController->setComponentHandler(nullptr);
      mController->terminate();
    }
    mComponent->terminate();
    mInitialized = false;
  }
  mUnitInfo.Reset();
  mController.Reset();
  mProcessor.Reset();
  // References are dropped in reverse order of acquisition, and the component's release count is
  // the value returned.
  return mComponent.Reset();
}

const ParameterInfo* PluginInstance::FindParameter(int32 flags) const
{
  for (const ParameterInfo& info : mParams)
  {
    // Every requested bit must be set, so flags 0 matches the first parameter.
    if ((info.flags & flags) == flags)
    {
      return &info;
    }
  }
  return nullptr;
}

std::vector<BusInfo> PluginInstance::Buses(MediaType type, BusDirection dir) const
{
  std::vector<BusInfo> result;
  const int32 count = mComponent->getBusCount(type, dir);
  for (int32 i = 0; i < count; ++i)
  {
    BusInfo info{};
    if (mComponent->getBusInfo(type, dir, i, info) == kResultOk)
    {
      result.push_back(info);
    }
  }
  return result;
}

std::vector<int32> PluginInstance::AudioChannels(BusDirection dir) const
{
  std::vector<int32> channels;
  for (const BusInfo& bus : Buses(kAudio, dir))
  {
    channels.push_back(bus.channelCount);
  }
  return channels;
}

tresult PluginInstance::ConfirmArrangements() const
{
  // The call below passes element 0 as the inputs and element 1 as the outputs, so it relies on
  // the direction values kInput and kOutput to index them.
  std::vector<SpeakerArrangement> arrangements[2];
  for (BusDirection dir : {kInput, kOutput})
  {
    const int32 count = mComponent->getBusCount(kAudio, dir);
    for (int32 i = 0; i < count; ++i)
    {
      // A bus whose arrangement query fails contributes 0.
      SpeakerArrangement arr = 0;
      mProcessor->getBusArrangement(dir, i, arr);
      arrangements[dir].push_back(arr);
    }
  }
  return mProcessor->setBusArrangements(arrangements[0].data(), static_cast<int32>(arrangements[0].size()),
                                        arrangements[1].data(), static_cast<int32>(arrangements[1].size()));
}

tresult PluginInstance::Start(double rate, int32 maxBlock, int32 sampleSize, int32 mode)
{
  // Stopping first lets Start be called again with a new setup. A refused setup leaves the
  // instance stopped.
  Stop();
  ProcessSetup setup{mode, sampleSize, maxBlock, rate};
  const tresult result = mProcessor->setupProcessing(setup);
  if (result != kResultOk)
  {
    return result;
  }
  mComponent->setActive(1);
  mProcessor->setProcessing(1);
  mStarted = true;
  return kResultOk;
}

void PluginInstance::Stop()
{
  if (mStarted)
  {
    mProcessor->setProcessing(0);
    mComponent->setActive(0);
    mStarted = false;
  }
}

bool PluginInstance::SaveState(std::vector<uint8_t>& controllerState, std::vector<uint8_t>& componentState,
                               bool& hasComponentState) const
{
  MemoryStream component;
  // The component's bytes are kept even when getStateOfComponent fails; hasComponentState tells
  // the caller whether to use them.
  hasComponentState = mComponent->getStateOfComponent(&component) == kResultOk;
  componentState = component.Data();
  MemoryStream controller;
  const bool saved = mController->getState(&controller) == kResultOk;
  controllerState = controller.Data();
  return saved;
}

tresult PluginInstance::LoadState(const std::vector<uint8_t>& controllerState,
                                  const std::vector<uint8_t>& componentState, bool hasComponentState) const
{
  if (hasComponentState)
  {
    // Two separate streams over the same bytes let the controller also read the component state
    // from its start. The value returned is the controller's setState result; the two
    // component-state calls before it do not affect it.
    MemoryStream forComponent(componentState);
    mComponent->setStateOfComponent(&forComponent);
    MemoryStream forController(componentState);
    mController->setComponentState(&forController);
  }
  MemoryStream stream(controllerState);
  return mController->setState(&stream);
}

}  // namespace qohost
