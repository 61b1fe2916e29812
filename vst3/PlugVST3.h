#pragma once

#include "core/PlugBase.h"
#include "platform/vst3sdk/SingleComponentEffect.h"
#include "platform/vst3sdk/TArray.h"

#include <cstdint>

class PlugVST3View;

// The two parameters the host interface publishes beside the effect's own.
constexpr Vst::ParamID kPresetParamId = 0x70727374;  // 'prst'
constexpr Vst::ParamID kBypassParamId = 0x62706173;  // 'bpas'

// The speaker arrangement of a bus with this many channels; empty for counts without one.
Vst::SpeakerArrangement SpeakerArrangementForChannels(int32_t channels);

// The host interface of the VST 3 modules: one object is the audio processor,
// the edit controller and the unit information of a single-component effect.
class PlugVST3 : public PlugBase, public Vst::IUnitInfo, public Vst::SingleComponentEffect
{
public:
  PlugVST3(int32_t nParams, const char* channelIOString, int32_t nPresets, const char* pluginName,
           const char* productTitle, const char* makerName, int32_t version, int32_t pluginCode, int32_t makerCode,
           int32_t latencyFrames, bool wantsMidi, bool doesStateChunks, bool isInstrument,
           int32_t sideChainChannels = 0);
  ~PlugVST3() override;

  // Core hooks.
  void ShowHostContextMenu(int32_t paramIdx, int32_t x, int32_t y) override;
  void BeginInformHostOfParamChange(int32_t paramIdx) override;
  void InformHostOfParamChange(int32_t paramIdx, double normalized) override;
  void EndInformHostOfParamChange(int32_t paramIdx) override;
  void InformHostOfPresetChange() override {}
  bool IsOfflineRendering() override;
  int32_t HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int32_t* numerator, int32_t* denominator) override;
  void HostTransport(TransportInfo* info) override;
  void ResizeEditor(int32_t width, int32_t height) override;
  void SetLatencySamples(int32_t frames) override;
  bool SendMidiToHost(const MidiMessage*) override { return false; }

  // IPluginBase. A second initialize answers kResultFalse and changes nothing.
  Vst::tresult PLUGIN_API initialize(Vst::FUnknown* context) override;
  // Closes the editor a view still shows, then forgets the views without
  // releasing them.
  Vst::tresult PLUGIN_API terminate() override;

  // IAudioProcessor and IComponent.
  Vst::tresult PLUGIN_API setBusArrangements(Vst::SpeakerArrangement* inputs, int32_t numIns,
                                             Vst::SpeakerArrangement* outputs, int32_t numOuts) override;
  Vst::tresult PLUGIN_API setActive(Vst::TBool state) override;
  Vst::tresult PLUGIN_API setupProcessing(Vst::ProcessSetup& setup) override;
  // Refused, with no buffer touched, before set-up and for frame counts outside 0 to the set-up maximum.
  Vst::tresult PLUGIN_API process(Vst::ProcessData& data) override;
  Vst::tresult PLUGIN_API canProcessSampleSize(int32_t symbolicSampleSize) override;
  uint32_t PLUGIN_API getLatencySamples() override;
  uint32_t PLUGIN_API getTailSamples() override;

  // IEditController.
  Vst::IPlugView* PLUGIN_API createView(Vst::FIDString name) override;
  // The parameter state, then the bypass flag as a little-endian int32. A
  // stream that ends inside the values is refused and changes nothing.
  Vst::tresult PLUGIN_API setState(Vst::IBStream* stream) override;
  Vst::tresult PLUGIN_API getState(Vst::IBStream* stream) override;
  // Values that are not finite are ignored.
  Vst::tresult PLUGIN_API setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override;
  Vst::ParamValue PLUGIN_API getParamNormalized(Vst::ParamID id) override;
  Vst::ParamValue PLUGIN_API plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plainValue) override;
  Vst::tresult PLUGIN_API getParamStringByValue(Vst::ParamID id, Vst::ParamValue valueNormalized,
                                                Vst::String128 string) override;

  // IUnitInfo: a root unit, one unit per parameter group, and the presets as a program list.
  int32_t PLUGIN_API getUnitCount() override;
  Vst::tresult PLUGIN_API getUnitInfo(int32_t unitIndex, Vst::UnitInfo& info) override;
  int32_t PLUGIN_API getProgramListCount() override;
  Vst::tresult PLUGIN_API getProgramListInfo(int32_t listIndex, Vst::ProgramListInfo& info) override;
  Vst::tresult PLUGIN_API getProgramName(Vst::ProgramListID listId, int32_t programIndex, Vst::String128 name) override;
  Vst::tresult PLUGIN_API getProgramInfo(Vst::ProgramListID listId, int32_t programIndex, Vst::CString attributeId,
                                         Vst::String128 attributeValue) override;
  Vst::tresult PLUGIN_API hasProgramPitchNames(Vst::ProgramListID listId, int32_t programIndex) override;
  Vst::tresult PLUGIN_API getProgramPitchName(Vst::ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                                              Vst::String128 name) override;
  Vst::UnitID PLUGIN_API getSelectedUnit() override { return Vst::kRootUnitId; }
  Vst::tresult PLUGIN_API selectUnit(Vst::UnitID unitId) override;
  Vst::tresult PLUGIN_API getUnitByBus(Vst::MediaType type, Vst::BusDirection dir, int32_t busIndex, int32_t channel,
                                       Vst::UnitID& unitId) override;
  Vst::tresult PLUGIN_API setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, Vst::IBStream* data) override;

  const Vst::char8* isA() const override { return "PlugVST3"; }
  bool isTypeOf(const Vst::char8* name, bool askBaseClass = true) const override;
  Vst::tresult PLUGIN_API queryInterface(const Vst::TUID iid, void** obj) override;
  Vst::uint32 PLUGIN_API addRef() override { return SingleComponentEffect::addRef(); }
  Vst::uint32 PLUGIN_API release() override { return SingleComponentEffect::release(); }

  // Edits passed to the host's component handler; kResultFalse without one.
  Vst::tresult beginEdit(Vst::ParamID id);
  Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized);
  Vst::tresult endEdit(Vst::ParamID id);

protected:
  int32_t mSideChainChannels;
  bool mSideChainWasActive = false;
  Vst::ProcessContext mLastContext{};
  // Live views in creation order; the views are not owned.
  Vst::TArray<PlugVST3View*> mViews{10};

private:
  friend class PlugVST3View;

  // The view whose attach opened the editor last, until it closes it or goes.
  PlugVST3View* mEditorOwner = nullptr;

  void PublishAudioBuses();
  void PublishParameters();
  Vst::UnitID UnitForGroup(const char* group);
  void TakeHostName(Vst::FUnknown* context);

  void ApplyParameterChanges(Vst::IParameterChanges* changes);
  void ReceiveEvents(Vst::IEventList* events);
  template <class Sample>
  void ProcessBuses(Vst::ProcessData& data);
  template <class Sample>
  void BindInputBuses(Vst::ProcessData& data);
  template <class Sample>
  void BindOutputBuses(Vst::ProcessData& data);
  // Replaces bus index of a list by a new last bus when its channel count differs.
  void MatchBus(Vst::BusList& list, int32_t index, int32_t channels, const Vst::TChar* name, Vst::BusType type,
                int32_t flags);
  bool AudioBusActive(const Vst::BusList& list, int32_t index) const;
};
