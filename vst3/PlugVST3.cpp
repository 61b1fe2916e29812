/*
 * Runs a single-component VST 3 effect on top of PlugBase. The constructor names the buses,
 * PublishAudioBuses turns channel counts into host buses, and setBusArrangements checks the host's
 * request against LegalIO. Each process call holds the plug lock, saves the transport context,
 * applies the last point of each parameter queue and turns note events into MIDI messages. It then
 * binds the host's 32- or 64-bit channel buffers to the core channels and either processes them or
 * passes them through. The Host* queries read the context saved by the last process call.
 */
#include "vst3/PlugVST3.h"

#include "core/LatencyDelayLine.h"
#include "graphics/IGraphics.h"
#include "vst3/PlugVST3View.h"
#include "vst3/Utf16Text.h"

#include <cmath>
#include <cstdio>

using namespace Vst;

// Counts 1 to 6 map to a fixed arrangement. Zero, negative counts and counts above 6 give kEmpty,
// and PublishAudioBuses then adds no main input.
SpeakerArrangement SpeakerArrangementForChannels(int32_t channels)
{
  switch (channels)
  {
    case 1: return SpeakerArr::kMono;
    case 2: return SpeakerArr::kStereo;
    case 3: return SpeakerArr::k30Music;
    case 4: return SpeakerArr::kBFormat;
    case 5: return SpeakerArr::k50;
    case 6: return SpeakerArr::k51;
    default: return SpeakerArr::kEmpty;
  }
}

PlugVST3::PlugVST3(int32_t nParams, const char* channelIOString, int32_t nPresets, const char* pluginName,
                   const char* productTitle, const char* makerName, int32_t version, int32_t pluginCode,
                   int32_t makerCode, int32_t latencyFrames, bool wantsMidi, bool doesStateChunks, bool isInstrument,
                   int32_t sideChainChannels)
    : PlugBase(nParams, channelIOString, nPresets, pluginName, productTitle, makerName, version, pluginCode, makerCode,
               latencyFrames, wantsMidi, doesStateChunks, isInstrument, ApiVST3),
      mSideChainChannels(sideChainChannels)
{
  const int32_t nIn = mInputChannels.GetSize();
  const int32_t nOut = mOutputChannels.GetSize();
  SetInputConnections(0, nIn, true);
  SetOutputConnections(0, nOut, true);
  // The delay line is created only when there are inputs, so an instrument without inputs gets
  // none.
  if (nIn > 0) mLatencyDelay = new LatencyDelayLine(nIn, nOut, mLatencyFrames);

  SetInputBusName(0, "Main Input");
  if (mSideChainChannels > 0) SetInputBusName(1, "Aux Input");
  if (mIsInstrument)
  {
    char name[32];
    // Names one bus for each pair of outputs, rounding up: 5 outputs give i = 1, 2, 3, which are
    // Output 1 to Output 3.
    for (int32_t i = 1; 2 * (i - 1) < nOut; ++i)
    {
      std::snprintf(name, sizeof(name), "Output %i", static_cast<int>(i));
      SetOutputBusName(i - 1, name);
    }
  }
  else
  {
    SetOutputBusName(0, "Output");
  }
}

PlugVST3::~PlugVST3() = default;

bool PlugVST3::isTypeOf(const char8* name, bool askBaseClass) const
{
  // Matches its own class name, and when askBaseClass is set, also any name the
  // SingleComponentEffect chain accepts.
  return SameClassName(name, "PlugVST3") || (askBaseClass && SingleComponentEffect::isTypeOf(name, true));
}

tresult PLUGIN_API PlugVST3::queryInterface(const TUID iid, void** obj)
{
  // IUnitInfo is answered here first. A null obj and every other interface go to the base.
  if (obj && AnswerQuery<IUnitInfo>(iid, this, obj)) return kResultOk;
  return SingleComponentEffect::queryInterface(iid, obj);
}

namespace {
const char* BusName(const CorePtrList<CoreString>& names, int32_t idx)
{
  // A missing name becomes an empty string, so the bus is still published.
  const CoreString* name = names.Get(idx);
  return name ? name->Get() : "";
}
}  // namespace

void PlugVST3::PublishAudioBuses()
{
  const int32_t nIn = mInputChannels.GetSize();
  const int32_t nOut = mOutputChannels.GetSize();
  // The main input gets the channels left after the side-chain. For example, 4 inputs with 2
  // side-chain channels give a stereo main bus, while 2 with 2 give kEmpty and no main input.
  const SpeakerArrangement mainInput = SpeakerArrangementForChannels(nIn - mSideChainChannels);
  if (mainInput != SpeakerArr::kEmpty)
  {
    addAudioInput(Utf16Text(BusName(mInputBusNames, 0)), mainInput, kMain, BusInfo::kDefaultActive);
  }
  if (mIsInstrument)
  {
    // One stereo bus for each pair of outputs, rounding up, to match the constructor's names: 3
    // outputs give two buses.
    for (int32_t i = 0; 2 * i < nOut; ++i)
    {
      addAudioOutput(Utf16Text(BusName(mOutputBusNames, i)), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    }
  }
  else
  {
    addAudioOutput(Utf16Text(BusName(mOutputBusNames, 0)), SpeakerArrangementForChannels(nOut), kMain,
                   BusInfo::kDefaultActive);
  }
  if (mSideChainChannels > 0)
  {
    // The side-chain is capped at stereo, and the cap stays in mSideChainChannels for
    // BindInputBuses. Flags 0 leaves the aux bus inactive until the host turns it on.
    if (mSideChainChannels > 2) mSideChainChannels = 2;
    addAudioInput(Utf16Text(BusName(mInputBusNames, 1)), SpeakerArrangementForChannels(mSideChainChannels), kAux, 0);
  }
}

void PlugVST3::MatchBus(BusList& list, int32_t index, int32_t channels, const TChar* name, BusType type, int32_t flags)
{
  Bus* bus = list.at(index);
  // A missing bus at index is left alone and nothing is added. The list is identified by its
  // address to choose between an input add and an output add.
  if (!bus || ChannelCount(static_cast<AudioBus*>(bus)->getArrangement()) == channels) return;
  list.remove(bus);
  if (&list == &mAudioInputs)
    addAudioInput(name, SpeakerArrangementForChannels(channels), type, flags);
  else
    addAudioOutput(name, SpeakerArrangementForChannels(channels), type, flags);
}

tresult PLUGIN_API PlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                                int32_t numOuts)
{
  // All channels are disconnected first and stay disconnected if the request is refused. The
  // binding in process sets the connections again for each block.
  SetInputConnections(0, mInputChannels.GetSize(), false);
  SetOutputConnections(0, mOutputChannels.GetSize(), false);
  const bool hasInputs = numIns > 0 && inputs;
  // Only the first bus in each direction is checked by LegalIO. A null array or a zero count means
  // 0 channels.
  const int32_t nIn = hasInputs ? ChannelCount(inputs[0]) : 0;
  const int32_t nOut = numOuts > 0 && outputs ? ChannelCount(outputs[0]) : 0;
  if (!LegalIO(nIn, nOut)) return kResultFalse;

  MatchBus(mAudioInputs, 0, nIn, u"Input", kMain, BusInfo::kDefaultActive);
  MatchBus(mAudioOutputs, 0, nOut, u"Output", kMain, BusInfo::kDefaultActive);
  // Without a side-chain, exactly one input bus is accepted. With one, exactly two are needed, and
  // the second bus is rebuilt to whatever size the host asks for.
  if (mSideChainChannels <= 0) return numIns == 1 ? kResultOk : kResultFalse;
  if (numIns != 2 || !hasInputs) return kResultFalse;
  MatchBus(mAudioInputs, 1, ChannelCount(inputs[1]), u"Sidechain Input", kAux, 0);
  return kResultOk;
}

tresult PLUGIN_API PlugVST3::setActive(TBool state)
{
  ActiveStateChanged(state != 0);
  return kResultOk;
}

tresult PLUGIN_API PlugVST3::canProcessSampleSize(int32_t symbolicSampleSize)
{
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PlugVST3::setupProcessing(ProcessSetup& setup)
{
  // An unsupported sample size is refused before anything is stored.
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
  // Bypass stays as the host set it: hosts set up again on every rate or block-size change.
  mSampleRateHz = setup.sampleRate;
  PlugBase::SetMaxBlockSize(setup.maxSamplesPerBlock);
  // Runs after the rate and block size are both stored, so it sees the new values.
  ResetProcessing();
  return SingleComponentEffect::setupProcessing(setup);
}

uint32_t PLUGIN_API PlugVST3::getLatencySamples()
{
  return static_cast<uint32_t>(mLatencyFrames);
}

uint32_t PLUGIN_API PlugVST3::getTailSamples()
{
  return static_cast<uint32_t>(mTailFrames);
}

tresult PLUGIN_API PlugVST3::terminate()
{
  // While the host's edit handler is still there, so a knob held in the
  // editor ends its edit.
  if (mEditorOwner) mEditorOwner->CloseOwnEditor();
  // After this, ResizeEditor finds no view and does nothing.
  mViews.removeAll();
  return SingleComponentEffect::terminate();
}

void PlugVST3::ApplyParameterChanges(IParameterChanges* changes)
{
  // A null change list counts as zero queues.
  const int32_t queues = changes ? changes->getParameterCount() : 0;
  for (int32_t q = 0; q < queues; ++q)
  {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue) continue;
    // Only the last point of a queue counts.
    const int32_t points = queue->getPointCount();
    int32_t offset = 0;
    ParamValue value = 0.0;
    // Empty queues, failed reads and values that are NaN or infinite leave the parameter
    // unchanged.
    if (points <= 0 || queue->getPoint(points - 1, offset, value) != kResultOk || !std::isfinite(value)) continue;
    const ParamID id = queue->getParameterId();
    // The two special ids are checked first. Any other id at or above ParamCount is ignored.
    if (id == kBypassParamId)
    {
      // The normalized bypass value is on above one half: 0.5 itself leaves bypass off.
      mBypassed = value > 0.5;
    }
    else if (id == kPresetParamId)
    {
      // The normalized value is scaled to a preset index: with 8 presets, 0.5 gives preset 4.
      ApplyPreset(TruncateToInt32(value * PresetCount()));
    }
    else if (id < static_cast<ParamID>(ParamCount()))
    {
      const int32_t idx = static_cast<int32_t>(id);
      Param(idx)->SetFromNormalized(value);
      // The editor's controls follow host automation only while an editor exists. The effect is
      // then told of the change.
      if (mEditorGraphics) mEditorGraphics->PushParamToControls(idx, value, true);
      ParamChanged(idx, false);
    }
  }
}

void PlugVST3::ReceiveEvents(IEventList* events)
{
  // events must not be null. process calls this only after checking inputEvents.
  const int32_t count = events->getEventCount();
  for (int32_t i = 0; i < count; ++i)
  {
    Event event{};
    if (events->getEvent(i, event) != kResultOk) continue;
    MidiMessage message;
    if (event.type == Event::kNoteOnEvent)
    {
      // Velocity arrives in 0 to 1 and is truncated onto 0 to 127: 0.5 gives 63.
      message.SetNoteOn(event.noteOn.pitch, TruncateToInt32(event.noteOn.velocity * 127.0), event.sampleOffset,
                        event.noteOn.channel);
    }
    else if (event.type == Event::kNoteOffEvent)
    {
      message.SetNoteOff(event.noteOff.pitch, event.sampleOffset, event.noteOff.channel);
    }
    else
    {
      // All other event types are dropped.
      continue;
    }
    ReceiveMidi(&message);
  }
}

namespace {
// The unused second argument only picks the overload, so Sample selects the 64- or 32-bit buffer
// array.
double** BusBuffers(const AudioBusBuffers& bus, double)
{
  return bus.channelBuffers64;
}
float** BusBuffers(const AudioBusBuffers& bus, float)
{
  return bus.channelBuffers32;
}

// Channels a host bus supplies: none when it has no buffer array.
template <class Sample>
int32_t BusChannels(const AudioBusBuffers& bus)
{
  return BusBuffers(bus, Sample()) && bus.numChannels > 0 ? bus.numChannels : 0;
}
}  // namespace

bool PlugVST3::AudioBusActive(const BusList& list, int32_t index) const
{
  const Bus* bus = list.at(index);
  return bus && bus->isActive();
}

template <class Sample>
void PlugVST3::BindInputBuses(ProcessData& data)
{
  const int32_t nIn = mInputChannels.GetSize();
  if (data.numInputs <= 0 || !data.inputs)
  {
    // Nothing of an earlier block may be read again.
    if (data.numSamples > 0) SetInputConnections(0, nIn, false);
    return;
  }
  const AudioBusBuffers& main = data.inputs[0];
  const int32_t m = BusChannels<Sample>(main);
  if (mSideChainChannels <= 0)
  {
    // Without a side-chain, ConnectFirstInputs receives the number of channels the host's main bus
    // carries.
    ConnectFirstInputs(m);
    BindInputBuffers(0, nIn, BusBuffers(main, Sample()), data.numSamples);
    return;
  }
  const int32_t sc = mSideChainChannels;
  // Core inputs hold the main channels first, then the side-chain: with 4 inputs and sc 2, main is
  // 0 to 1 and side-chain is 2 to 3.
  const int32_t mainCount = nIn - sc;
  const int32_t aux = data.numInputs > 1 ? BusChannels<Sample>(data.inputs[1]) : 0;
  // While the aux bus is active, every core input is connected. On the change from active to
  // inactive, the scratch buffers are cleared once.
  if (AudioBusActive(mAudioInputs, 1))
  {
    mSideChainWasActive = true;
    SetInputConnections(0, nIn, true);
  }
  else
  {
    if (mSideChainWasActive)
    {
      ClearScratchBuffers();
      mSideChainWasActive = false;
    }
    ConnectFirstInputs(m);
  }
  // A connected channel takes a host buffer: channels a bus lacks read silence.
  SetInputConnections(m < mainCount ? m : mainCount, mainCount - m, false);
  // With mainCount 2, sc 2 and a one-channel host aux bus, this disconnects only core input 3
  // (start 3, count 1).
  SetInputConnections(mainCount + aux, sc - aux, false);
  BindInputBuffers(0, mainCount, BusBuffers(main, Sample()), data.numSamples);
  // Side-chain buffers are bound only when the host supplies aux channels.
  if (aux > 0) BindInputBuffers(mainCount, sc, BusBuffers(data.inputs[1], Sample()), data.numSamples);
}

template <class Sample>
void PlugVST3::BindOutputBuses(ProcessData& data)
{
  const int32_t nOut = mOutputChannels.GetSize();
  const int32_t buses = data.outputs && data.numOutputs > 0 ? data.numOutputs : 0;
  // Only buses that both the host sent and the effect published are bound.
  const int32_t shared = buses < mAudioOutputs.count() ? buses : mAudioOutputs.count();
  if (shared == 0 && data.numSamples > 0) SetOutputConnections(0, nOut, false);
  int32_t s = 0;
  // Buses fill the core outputs one after another: two stereo buses bind 0 to 1, then 2 to 3.
  // After each bus, everything past it is disconnected until the next bus reconnects its own part.
  // An inactive bus still moves s forward.
  for (int32_t j = 0; j < shared; ++j)
  {
    const AudioBusBuffers& bus = data.outputs[j];
    const int32_t c = BusChannels<Sample>(bus);
    SetOutputConnections(s, c, AudioBusActive(mAudioOutputs, j));
    SetOutputConnections(s + c, nOut - (s + c), false);
    BindOutputBuffers(s, c, BusBuffers(bus, Sample()));
    s += c;
  }
}

template <class Sample>
void PlugVST3::ProcessBuses(ProcessData& data)
{
  BindInputBuses<Sample>(data);
  BindOutputBuses<Sample>(data);
  // Bypass binds the buffers the same way and only changes which routine runs.
  if (mBypassed)
    PassThroughBoundBuffers(Sample(), data.numSamples);
  else
    ProcessBoundBuffers(Sample(), data.numSamples);
}

tresult PLUGIN_API PlugVST3::process(ProcessData& data)
{
  // The lock is held for the whole block.
  CoreMutexLock lock(&mPlugLock);
  if (!canProcessBlock(data)) return kResultFalse;
  // A block without a context keeps the previous one for the Host* queries.
  if (data.processContext) mLastContext = *data.processContext;
  ApplyParameterChanges(data.inputParameterChanges);
  if (mWantsMidi && data.inputEvents) ReceiveEvents(data.inputEvents);
  // The size comes from the last setupProcessing. Any value other than 32 or 64 processes nothing
  // but still returns kResultOk.
  const int32_t sampleSize = getProcessSetup().symbolicSampleSize;
  if (sampleSize == kSample64)
    ProcessBuses<double>(data);
  else if (sampleSize == kSample32)
    ProcessBuses<float>(data);
  return kResultOk;
}

bool PlugVST3::IsOfflineRendering()
{
  return getProcessSetup().processMode == kOffline;
}

int32_t PlugVST3::HostSamplePosition()
{
  // Only the low 32 bits are kept: a position of 2^32 + 5 reads as 5.
  return static_cast<int32_t>(static_cast<uint32_t>(mLastContext.projectTimeSamples));
}

double PlugVST3::HostTempo()
{
  return mLastContext.tempo;
}

void PlugVST3::HostTimeSignature(int32_t* numerator, int32_t* denominator)
{
  *numerator = mLastContext.timeSigNumerator;
  *denominator = mLastContext.timeSigDenominator;
}

void PlugVST3::HostTransport(TransportInfo* info)
{
  // Before any process call with a context, every field reads from the zero-initialized
  // mLastContext.
  info->mBeatsPerMinute = mLastContext.tempo;
  info->mSamplePosition = static_cast<double>(mLastContext.projectTimeSamples);
  info->mQuarterNotePos = mLastContext.projectTimeMusic;
  info->mBarStartPos = mLastContext.barPositionMusic;
  info->mLoopStartPos = mLastContext.cycleStartMusic;
  info->mLoopEndPos = mLastContext.cycleEndMusic;
  info->mTimeSigNumerator = mLastContext.timeSigNumerator;
  info->mTimeSigDenominator = mLastContext.timeSigDenominator;
  info->mIsPlaying = (mLastContext.state & ProcessContext::kPlaying) != 0;
  info->mIsLooping = (mLastContext.state & ProcessContext::kCycleActive) != 0;
}

void PlugVST3::SetLatencySamples(int32_t frames)
{
  // The base is updated first, so a host that restarts and asks getLatencySamples gets the new
  // value. The reference that queryInterface adds is released after the restart request.
  PlugBase::SetLatencySamples(frames);
  IComponentHandler* handler = getComponentHandler();
  void* obj = nullptr;
  if (handler && handler->queryInterface(IComponentHandler::iid.bytes, &obj) == kResultOk && obj)
  {
    auto* asked = static_cast<IComponentHandler*>(obj);
    asked->restartComponent(kLatencyChanged);
    asked->release();
  }
}

void PlugVST3::ResizeEditor(int32_t width, int32_t height)
{
  PlugVST3View* view = mViews.at(0);
  // Only the first view is resized, and only when it has graphics and a host frame.
  if (!mEditorGraphics || !view || !view->getFrame()) return;
  // Set before resizeView, because the host may call onSize during that call.
  view->mResizePending = true;
  ViewRect rect{0, 0, width, height};
  view->getFrame()->resizeView(view, &rect);
}
