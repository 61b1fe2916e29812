/*
 * Implements the host-independent plug-in object: packed-version helpers, the channel I/O table
 * parsed from the constructor's string, and connection state and names for channels and buses. It
 * also covers host identification and the path of an editor change to the stored value, the host
 * and the ParamChanged hook. The constructor sizes the input and output pointer arrays once and
 * gives every channel record the address of its own entry. The connection calls point a
 * disconnected channel's entry at its scratch buffer. SetParameterFromGUI, AttachEditor and
 * InformHostOfAllParams hold mPlugLock while they read or set parameters.
 */
#include "core/PlugBase.h"

#include "core/ConsistencyCheck.h"
#include "core/LatencyDelayLine.h"
#include "core/TextCopy.h"
#include "core/Trace.h"
#include "graphics/IGraphics.h"

#include <cstdio>
#include <cstring>

// The shift is unsigned, so a major part with the top bit set stays positive; 0x00010203 splits
// into 1, 2 and 3.
int32_t SplitVersion(int32_t version, int32_t* major, int32_t* minor, int32_t* revision)
{
  *major = static_cast<int32_t>(static_cast<uint32_t>(version) >> 16);
  *minor = (version >> 8) & 0xFF;
  *revision = version & 0xFF;
  return *major;
}

int32_t VersionToDecimal(int32_t version)
{
  int32_t major, minor, revision;
  SplitVersion(version, &major, &minor, &revision);
  // Gives two decimal digits each to minor and revision: 1.2.3 gives 10203.
  return major * 10000 + minor * 100 + revision;
}

void FormatVersion(int32_t version, char* text)
{
  int32_t major, minor, revision;
  SplitVersion(version, &major, &minor, &revision);
  std::snprintf(text, kVersionTextSize, "v%d.%d.%d", static_cast<int>(major), static_cast<int>(minor),
                static_cast<int>(revision));
}

PlugBase::PlugBase(int32_t nParams, const char* channelIOString, int32_t nPresets, const char* pluginName,
                   const char* productTitle, const char* makerName, int32_t version, int32_t pluginCode,
                   int32_t makerCode, int32_t latencyFrames, bool wantsMidi, bool doesStateChunks, bool isInstrument,
                   int32_t apiId)
    : mPluginCode(pluginCode), mMakerCode(makerCode), mPluginVersion(version), mApiId(apiId),
      mDoesStateChunks(doesStateChunks), mIsInstrument(isInstrument), mWantsMidi(wantsMidi),
      mLatencyFrames(latencyFrames > 0 ? latencyFrames : 0)
{
  WriteTrace(QO_TRACE_NAME("PlugBase::PlugBase", "PlugBase"), 88, "%s:%s", pluginName, LocalTimeStamp());

  for (int32_t i = 0; i < nParams; ++i) mParamList.Add(new IParam);
  for (int32_t i = 0; i < nPresets; ++i) mPresetSlots.Add(new PresetSlot);

  CopyTextToField(mPluginName, kPlugNameSize, pluginName);
  CopyTextToField(mProductTitle, kPlugNameSize, productTitle);
  CopyTextToField(mMakerName, kPlugNameSize, makerName);

  int32_t nInputs = 0;
  int32_t nOutputs = 0;
  // nInputs and nOutputs become the largest counts named by any pair, which fixes how many channel
  // records exist.
  ParseChannelIOString(channelIOString, &nInputs, &nOutputs);

  // Records point into these arrays, so they are sized once, here.
  mInputPointers.Resize(nInputs);
  mOutputPointers.Resize(nOutputs);
  for (int32_t i = 0; i < nInputs; ++i)
  {
    InputChannel* channel = mInputChannels.Add(new InputChannel);
    // The entry starts null; SetInputConnections points it at scratch when the input is
    // disconnected.
    channel->mSlot = mInputPointers.Get() + i;
    *channel->mSlot = nullptr;
  }
  for (int32_t i = 0; i < nOutputs; ++i)
  {
    OutputChannel* channel = mOutputChannels.Add(new OutputChannel);
    channel->mSlot = mOutputPointers.Get() + i;
    *channel->mSlot = nullptr;
  }
}

PlugBase::~PlugBase()
{
  delete mEditorGraphics;
  mEditorGraphics = nullptr;
  mParamList.Empty(true);
  mPresetSlots.Empty(true);
  mInputChannels.Empty(true);
  mOutputChannels.Empty(true);
  mChannelIOPairs.Empty(true);
  mInputBusNames.Empty(true);
  mOutputBusNames.Empty(true);
  delete mLatencyDelay;
  mParamGroupNames.Empty();
}

void PlugBase::ParseChannelIOString(const char* channelIOString, int32_t* maxInputs, int32_t* maxOutputs)
{
  const char* position = channelIOString;
  // Pairs are separated by single spaces: "1-1 2-2" adds two pairs and raises both maxima to 2,
  // and the loop ends when no space follows.
  while (position)
  {
    int inputs = 0;
    int outputs = 0;
    const bool channelIOStrValid = std::sscanf(position, "%d-%d", &inputs, &outputs) == 2;
    QO_CHECK(channelIOStrValid);

    ChannelIOPair* pair = mChannelIOPairs.Add(new ChannelIOPair);
    pair->mInputs = inputs;
    pair->mOutputs = outputs;
    if (inputs > *maxInputs) *maxInputs = inputs;
    if (outputs > *maxOutputs) *maxOutputs = outputs;

    position = std::strchr(position, ' ');
    if (position) ++position;
  }
}

void PlugBase::ResetProcessing()
{
  CoreMutexLock lock(&mPlugLock);
}

void PlugBase::ParamChanged(int32_t, bool)
{
  CoreMutexLock lock(&mPlugLock);
}

void PlugBase::ActiveStateChanged(bool)
{
  CoreMutexLock lock(&mPlugLock);
}

void PlugBase::ReceiveMidi(const MidiMessage* message)
{
  // By default, incoming MIDI goes straight back out to the host.
  SendMidiToHost(message);
}

bool PlugBase::SpareTextQuery(int32_t, char* text)
{
  // The text is emptied even though the default gives no answer.
  text[0] = '\0';
  return false;
}

void PlugBase::SetParameterFromGUI(int32_t paramIdx, double normalized)
{
  IParam* param = Param(paramIdx);
  // An index with no parameter returns before tracing or locking.
  if (!param) return;
  WriteTrace(QO_TRACE_NAME("PlugBase::SetParameterFromGUI", "SetParameterFromGUI"), 537, "%d:%f",
             static_cast<int>(paramIdx), normalized);
  CoreMutexLock lock(&mPlugLock);
  // The value is stored before the host and the ParamChanged hook hear of it, so both read the new
  // value.
  param->SetFromNormalized(normalized);
  InformHostOfParamChange(paramIdx, normalized);
  ParamChanged(paramIdx, false);
}

int32_t PlugBase::CurrentHost()
{
  return mHostId;
}

int32_t PlugBase::CurrentApi()
{
  return mApiId;
}

void PlugBase::AttachEditor(IGraphics* graphics)
{
  if (!graphics) return;
  CoreMutexLock lock(&mPlugLock);
  for (int32_t i = 0; i < ParamCount(); ++i)
  {
    // Controls receive normalised values before the draw bitmaps are built.
    graphics->PushParamToControls(i, Param(i)->NormalizedValue(), true);
  }
  graphics->CreateDrawBitmaps();
  // The editor becomes the instance's to delete; a previous one is deleted unless it is the same
  // object.
  if (mEditorGraphics != graphics) delete mEditorGraphics;
  mEditorGraphics = graphics;
}

void PlugBase::RefreshParamControls()
{
  if (!mEditorGraphics) return;
  for (int32_t i = 0; i < ParamCount(); ++i)
  {
    mEditorGraphics->PushParamToControls(i, Param(i)->mPlainValue, false);
  }
}

bool PlugBase::LegalIO(int32_t nIn, int32_t nOut)
{
  bool legal = false;
  for (int i = 0; i < mChannelIOPairs.GetSize() && !legal; ++i)
  {
    const ChannelIOPair* pair = mChannelIOPairs.Get(i);
    // A negative count matches any pair, and the loop stops at the first match. With pairs 1-1 and
    // 2-2, LegalIO(2, -1) is legal and LegalIO(1, 2) is not; an empty table is never legal.
    legal = (nIn < 0 || nIn == pair->mInputs) && (nOut < 0 || nOut == pair->mOutputs);
  }
  WriteTrace(QO_TRACE_NAME("PlugBase::LegalIO", "LegalIO"), 198, "%d:%d:%s", static_cast<int>(nIn),
             static_cast<int>(nOut), legal ? "legal" : "illegal");
  return legal;
}

void PlugBase::SetInputConnections(int32_t first, int32_t count, bool connected)
{
  // The end is computed in 64 bits, so first plus count cannot overflow; a negative first starts
  // at 0, and an end past the list stops at its size.
  const int64_t end = static_cast<int64_t>(first) + count;
  for (int32_t i = first > 0 ? first : 0; i < mInputChannels.GetSize() && i < end; ++i)
  {
    InputChannel* channel = mInputChannels.Get(i);
    // An input that loses its host buffer reads silence, not the last block
    // converted into its scratch buffer.
    if (!connected && channel->mIsConnected) ClearScratch(&channel->mScratchBuffer);
    channel->mIsConnected = connected;
    // A disconnected input reads from its scratch buffer; connecting leaves the entry as it is.
    if (!connected) *channel->mSlot = channel->mScratchBuffer.Get();
  }
}

void PlugBase::SetOutputConnections(int32_t first, int32_t count, bool connected)
{
  const int64_t end = static_cast<int64_t>(first) + count;
  for (int32_t i = first > 0 ? first : 0; i < mOutputChannels.GetSize() && i < end; ++i)
  {
    OutputChannel* channel = mOutputChannels.Get(i);
    channel->mIsConnected = connected;
    // Disconnected outputs are written into scratch, which is not cleared here.
    if (!connected) *channel->mSlot = channel->mScratchBuffer.Get();
  }
}

void PlugBase::ConnectFirstChannels(int32_t inputs, int32_t outputs)
{
  ConnectFirstInputs(inputs);
  SetOutputConnections(0, outputs, true);
  // A count above the list size leaves a negative remainder, which disconnects nothing. With 8
  // outputs and 2 requested, outputs 0 and 1 connect and 2 to 7 disconnect.
  SetOutputConnections(outputs, mOutputChannels.GetSize() - outputs, false);
}

void PlugBase::ConnectFirstInputs(int32_t inputs)
{
  SetInputConnections(0, inputs, true);
  SetInputConnections(inputs, mInputChannels.GetSize() - inputs, false);
}

bool PlugBase::InputConnected(int32_t idx) const
{
  const InputChannel* channel = mInputChannels.Get(idx);
  return channel && channel->mIsConnected;
}

bool PlugBase::OutputConnected(int32_t idx) const
{
  const OutputChannel* channel = mOutputChannels.Get(idx);
  return channel && channel->mIsConnected;
}

void PlugBase::ResetExtraChannelConnections()
{
  // From index 2 on, inputs are disconnected onto scratch, while outputs are only flagged
  // connected and keep their entries unchanged.
  SetInputConnections(2, mInputChannels.GetSize(), false);
  for (int32_t i = 2; i < mOutputChannels.GetSize(); ++i) mOutputChannels.Get(i)->mIsConnected = true;
}

void PlugBase::SetInputChannelName(int32_t idx, const char* name)
{
  if (InputChannel* channel = mInputChannels.Get(idx)) channel->mChannelName.Set(name);
}

void PlugBase::SetOutputChannelName(int32_t idx, const char* name)
{
  if (OutputChannel* channel = mOutputChannels.Get(idx)) channel->mChannelName.Set(name);
}

namespace {
// Replaces entry idx in place, or appends when the list has no entry idx.
void ReplaceOrAppendName(CorePtrList<CoreString>* names, int32_t idx, const char* name)
{
  // An idx past the end appends instead, so the name lands at the list's size: on an empty list,
  // idx 1 is stored at 0.
  if (idx < names->GetSize())
  {
    // The old entry is removed before the new one is inserted at the same index.
    names->Delete(idx, true);
    names->Insert(idx, new CoreString(name));
  }
  else
  {
    names->Add(new CoreString(name));
  }
}
}  // namespace

void PlugBase::SetInputBusName(int32_t idx, const char* name)
{
  // Only input buses 0 and 1 take names; any other index is ignored.
  if (idx == 0 || idx == 1) ReplaceOrAppendName(&mInputBusNames, idx, name);
}

void PlugBase::SetOutputBusName(int32_t idx, const char* name)
{
  if (idx >= 0) ReplaceOrAppendName(&mOutputBusNames, idx, name);
}

void PlugBase::SetHost(const char* hostName, int32_t hostVersion)
{
  mHostId = DetectHost(hostName);
  mHostVersionCode = hostVersion;
  char versionText[kVersionTextSize];
  FormatVersion(hostVersion, versionText);
  WriteTrace(QO_TRACE_NAME("PlugBase::SetHost", "SetHost"), 224, "host_%sknown:%s:%s",
             mHostId == HostUnknown ? "un" : "", hostName, versionText);
}

int32_t PlugBase::HostVersion(bool decimal)
{
  CurrentHost();
  return decimal ? VersionToDecimal(mHostVersionCode) : mHostVersionCode;
}

void PlugBase::FormatHostVersion(char* text)
{
  CurrentHost();
  FormatVersion(mHostVersionCode, text);
}

int32_t PlugBase::PluginVersion(bool decimal) const
{
  return decimal ? VersionToDecimal(mPluginVersion) : mPluginVersion;
}

void PlugBase::FormatPluginVersion(char* text) const
{
  FormatVersion(mPluginVersion, text);
}

const char* PlugBase::ApiName()
{
  switch (CurrentApi())
  {
    case ApiVST2: return "VST2";
    case ApiVST3: return "VST3";
    case ApiAU: return "AU";
    case ApiRTAS: return "RTAS";
    case ApiAAX: return "AAX";
    case ApiStandalone: return "Standalone";
    default: return "";
  }
}

const char* PlugBase::ArchitectureName()
{
  // Decided by pointer size alone, so any 64-bit build reports x64.
  return sizeof(void*) == 8 ? "x64" : "x86";
}

double PlugBase::BeatLengthInSamples()
{
  const double tempo = HostTempo();
  // Gives seconds per beat times the rate: 120 bpm at 48000 Hz gives 24000 samples; a tempo of 0
  // or less gives 0 rather than dividing by it.
  return tempo > 0.0 ? mSampleRateHz * 60.0 / tempo : 0.0;
}

void PlugBase::NotifyAllParamsChanged(bool fromStateRestore)
{
  // Takes no lock itself; the default ParamChanged takes and releases it once per parameter.
  for (int32_t i = 0; i < ParamCount(); ++i) ParamChanged(i, fromStateRestore);
}

void PlugBase::InformHostOfAllParams()
{
  CoreMutexLock lock(&mPlugLock);
  // Sends normalised values and holds the lock for the whole pass.
  for (int32_t i = 0; i < ParamCount(); ++i) InformHostOfParamChange(i, Param(i)->NormalizedValue());
}

bool PlugBase::SendMidiList(const MidiMessage* messages, int32_t count)
{
  bool allSent = true;
  for (int32_t i = 0; i < count; ++i)
  {
    // Sending goes on after a failure; the result is false if any message failed, and true for a
    // count of 0.
    if (!SendMidiToHost(messages + i)) allSent = false;
  }
  return allSent;
}
