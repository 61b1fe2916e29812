#pragma once
// One effect instance as a host sees it: component, processor and controller
// interfaces of an object made by the module's factory.

#include <memory>
#include <string>
#include <vector>

#include "hosts/qo-host/HostObjects.h"

namespace qohost {

struct HostContext
{
  HostApplication application;
  ComponentHandler handler;
};

class PluginInstance
{
public:
  // Creates the class cid, initializes it as component and again as controller
  // (as real hosts do) and sets the component handler. Null with a reason on failure.
  static std::unique_ptr<PluginInstance> Create(IPluginFactory* factory, const char8* cid, HostContext& host,
                                                std::string& error);
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;
  ~PluginInstance() { Destroy(); }

  // Terminates (controller, then component) and drops every reference; returns
  // what the last release answered, 0 when the object is gone.
  uint32 Destroy();

  IComponent* Component() const { return mComponent.Get(); }
  IAudioProcessor* Processor() const { return mProcessor.Get(); }
  IEditController* Controller() const { return mController.Get(); }
  IUnitInfo* UnitInfo() const { return mUnitInfo.Get(); }
  tresult SecondInitializeResult() const { return mSecondInitialize; }

  // Published parameters, read at creation.
  const std::vector<ParameterInfo>& Parameters() const { return mParams; }
  // The first parameter with all of flags set, or null.
  const ParameterInfo* FindParameter(int32 flags) const;

  // Buses of a media type and direction, read now.
  std::vector<BusInfo> Buses(MediaType type, BusDirection dir) const;
  // Channel counts of the audio buses, in bus order.
  std::vector<int32> AudioChannels(BusDirection dir) const;

  // setBusArrangements with each audio bus's own arrangement.
  tresult ConfirmArrangements() const;
  // setupProcessing, then setActive(1) and setProcessing(1).
  tresult Start(double rate, int32 maxBlock, int32 sampleSize, int32 mode = kRealtime);
  // setProcessing(0), setActive(0).
  void Stop();

  // The controller's state, and the component's when it gives one.
  bool SaveState(std::vector<uint8_t>& controllerState, std::vector<uint8_t>& componentState,
                 bool& hasComponentState) const;
  // Restores both the way a host does: component, controller's copy of it, controller.
  tresult LoadState(const std::vector<uint8_t>& controllerState, const std::vector<uint8_t>& componentState,
                    bool hasComponentState) const;

private:
  PluginInstance() = default;

  IPtr<IComponent> mComponent;
  IPtr<IAudioProcessor> mProcessor;
  IPtr<IEditController> mController;
  IPtr<IUnitInfo> mUnitInfo;
  std::vector<ParameterInfo> mParams;
  tresult mSecondInitialize = kResultOk;
  bool mStarted = false;
  bool mInitialized = false;
};

}  // namespace qohost
