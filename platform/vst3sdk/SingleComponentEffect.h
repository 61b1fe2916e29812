#pragma once
// One object that is at once the component, the audio processor and the edit
// controller of an effect: reference counting, host context, component handler,
// the recorded process set-up, the parameter container and the bus lists.

#include "platform/vst3sdk/Bus.h"
#include "platform/vst3sdk/FObject.h"
#include "platform/vst3sdk/Parameter.h"
#include "platform/vst3sdk/VstInterfaces.h"

namespace Vst {

class SingleComponentEffect : public FObject,
                              public IComponent,
                              public IAudioProcessor,
                              public IEditController,
                              public IEditController2,
                              public IConnectionPoint
{
public:
  SingleComponentEffect();
  ~SingleComponentEffect() override;

  const char8* isA() const override { return "SingleComponentEffect"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override;

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
  uint32 PLUGIN_API release() override { return FObject::release(); }

  // IPluginBase: a second initialize without terminate answers kResultFalse.
  tresult PLUGIN_API initialize(FUnknown* context) override;
  // Drops the parameters, the buses, the component handler and the host context.
  tresult PLUGIN_API terminate() override;

  // IComponent
  tresult PLUGIN_API getControllerClassId(TUID classId) override;
  tresult PLUGIN_API setIoMode(IoMode mode) override;
  int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override;
  tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
  tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
  tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
  tresult PLUGIN_API setActive(TBool state) override;
  tresult PLUGIN_API setStateOfComponent(IBStream* state) override;
  tresult PLUGIN_API getStateOfComponent(IBStream* state) override;

  // IAudioProcessor
  tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts) override;
  tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
  tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 PLUGIN_API getLatencySamples() override;
  // Records the set-up when canProcessSampleSize accepts its sample size.
  tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
  tresult PLUGIN_API setProcessing(TBool state) override;
  tresult PLUGIN_API process(ProcessData& data) override;
  uint32 PLUGIN_API getTailSamples() override;

  // IEditController: answered from the parameter container.
  tresult PLUGIN_API setComponentState(IBStream* state) override;
  tresult PLUGIN_API setState(IBStream* state) override;
  tresult PLUGIN_API getState(IBStream* state) override;
  int32 PLUGIN_API getParameterCount() override;
  tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue PLUGIN_API getParamNormalized(ParamID id) override;
  tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override;
  tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override;
  IPlugView* PLUGIN_API createView(FIDString name) override;

  // IEditController2
  tresult PLUGIN_API setKnobMode(int32 mode) override;
  tresult PLUGIN_API openHelp(TBool onlyCheck) override;
  tresult PLUGIN_API openAboutBox(TBool onlyCheck) override;

  // IConnectionPoint: the peer is kept without a reference (a host may connect the object to itself).
  tresult PLUGIN_API connect(IConnectionPoint* other) override;
  tresult PLUGIN_API disconnect(IConnectionPoint* other) override;
  tresult PLUGIN_API notify(IMessage* message) override;

  FUnknown* getHostContext() const { return mHostContext; }
  IComponentHandler* getComponentHandler() const { return mComponentHandler; }
  const ProcessSetup& getProcessSetup() const { return mProcessSetup; }
  // True once a set-up has been recorded.
  bool isProcessingSetUp() const { return mProcessingSetUp; }
  // A block may run: processing is set up and the frame count is from 0 to the set-up maximum.
  bool canProcessBlock(const ProcessData& data) const;

  // Bus publication; addition order is bus index order.
  AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                          int32 flags = BusInfo::kDefaultActive);
  AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                           int32 flags = BusInfo::kDefaultActive);
  EventBus* addEventInput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                          int32 flags = BusInfo::kDefaultActive);
  EventBus* addEventOutput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                           int32 flags = BusInfo::kDefaultActive);
  void removeAllBusses();
  // The list for a media type and direction, or null.
  BusList* getBusList(MediaType type, BusDirection dir);

protected:
  ProcessSetup mProcessSetup;
  ParameterContainer mParameters;
  BusList mAudioInputs{kAudio, kInput};
  BusList mAudioOutputs{kAudio, kOutput};
  BusList mEventInputs{kEvent, kInput};
  BusList mEventOutputs{kEvent, kOutput};

private:
  template <class B, class... Args>
  B* appendBus(BusList& list, Args... args);

  FUnknown* mHostContext = nullptr;
  IComponentHandler* mComponentHandler = nullptr;
  IConnectionPoint* mPeer = nullptr;
  bool mInitialized = false;
  bool mProcessingSetUp = false;
  int32 mKnobMode = 0;
};

}  // namespace Vst
