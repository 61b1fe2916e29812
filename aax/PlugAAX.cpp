/*
 * Connects PlugBase to the host's parameters object. The constructor sizes the channel connections
 * and the per-sub-block pointer arrays. DeclareHostParameters adds a master bypass and one host
 * parameter per IParam under the identifiers "1", "2" and onward, which ApplyHostParameterChange
 * maps back to indices. RenderCallback reaches ProcessAAXBlock, which holds mPlugLock and splits
 * the host block into sub-blocks of at most kAAXMaxBlockFrames; ApplyHostParameterChange takes the
 * same lock. The state-chunk methods serialise the parameter state as one chunk under the plug-in
 * code, and mGUIs lets the destructor detach every linked GUI object.
 */
#include "aax/PlugAAX.h"

#include "aax/AAX_CPlugEffectGUI.h"
#include "core/ConsoleOutput.h"
#include "core/LatencyDelayLine.h"
#include "core/Trace.h"
#include "graphics/IGraphics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

PlugAAX::PlugAAX(const PlugInstanceInfo&, int32_t nParams, const char* channelIOString, int32_t nPresets,
                 const char* pluginName, const char* productTitle, const char* makerName, int32_t version,
                 int32_t pluginCode, int32_t makerCode, int32_t latencyFrames, bool wantsMidi, bool doesStateChunks,
                 bool isInstrument)
    : PlugBase(nParams, channelIOString, nPresets, pluginName, productTitle, makerName, version, pluginCode, makerCode,
               latencyFrames, wantsMidi, doesStateChunks, isInstrument, ApiAAX)
{
  WriteTrace(QO_TRACE_NAME("PlugAAX::PlugAAX", "PlugAAX"), 127, "%s%s", pluginName, channelIOString);
  const int32_t nIn = mInputChannels.GetSize();
  const int32_t nOut = mOutputChannels.GetSize();
  SetInputConnections(0, nIn, true);
  SetOutputConnections(0, nOut, true);
  // The latency delay line is made only when the effect has inputs.
  if (nIn > 0) mLatencyDelay = new LatencyDelayLine(nIn, nOut, mLatencyFrames);
  // Matches the sub-block cap, so the core is never handed more frames per call than this.
  SetMaxBlockSize(kAAXMaxBlockFrames);
  SetHost("ProTools", 0);
  // Sized once here so rendering refills these pointer arrays without allocating.
  mSubBlockInputs.Resize(nIn);
  mSubBlockOutputs.Resize(nOut);
}

PlugAAX::~PlugAAX()
{
  // Each linked GUI closes an editor open in its own view and drops its pointers to this instance
  // before the list is emptied.
  for (int32_t i = mGUIs.GetSize() - 1; i >= 0; --i) mGUIs.Get(i)->ForgetInstance();
  mGUIs.Empty();
  // This object owns the identifier strings DeclareHostParameters creates.
  for (int32_t i = mParamIds.GetSize() - 1; i >= 0; --i) delete mParamIds.Get(i);
  mParamIds.Empty();
}

bool PlugAAX::LinkGUI(AAX_CPlugEffectGUI* gui)
{
  // Find first keeps one entry per GUI, so linking twice adds nothing; false only when Add fails.
  return mGUIs.Find(gui) >= 0 || mGUIs.Add(gui);
}

void PlugAAX::UnlinkGUI(AAX_CPlugEffectGUI* gui)
{
  mGUIs.Delete(mGUIs.Find(gui));
}

const char* PlugAAX::HostParamId(int32_t paramIdx) const
{
  const CoreString* id = mParamIds.Get(paramIdx);
  return id ? id->Get() : nullptr;
}

void PlugAAX::BeginInformHostOfParamChange(int32_t paramIdx)
{
  // Touch, set and release bracket one host edit; a parameter without an identifier is never
  // reported.
  if (const char* id = HostParamId(paramIdx)) TouchParameter(id);
}

void PlugAAX::InformHostOfParamChange(int32_t paramIdx, double normalized)
{
  if (const char* id = HostParamId(paramIdx)) SetParameterNormalizedValue(id, normalized);
}

void PlugAAX::EndInformHostOfParamChange(int32_t paramIdx)
{
  if (const char* id = HostParamId(paramIdx)) ReleaseParameter(id);
}

int32_t PlugAAX::HostSamplePosition()
{
  int64_t location = 0;
  if (mTransport) mTransport->GetCurrentNativeSampleLocation(&location);
  // Only the low 32 bits of the 64-bit location survive: 2^32 + 5 samples reads as 5.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(location)));
}

double PlugAAX::HostTempo()
{
  double bpm = 0.0;
  if (mTransport) mTransport->GetCurrentTempo(&bpm);
  return bpm;
}

void PlugAAX::HostTimeSignature(int32_t* numerator, int32_t* denominator)
{
  *numerator = 4;
  *denominator = 4;
  // The 4/4 defaults stay when there is no transport.
  if (mTransport) mTransport->GetCurrentMeter(numerator, denominator);
}

void PlugAAX::HostTransport(TransportInfo* info)
{
  info->mBeatsPerMinute = HostTempo();
  bool playing = false;
  if (mTransport) mTransport->IsTransportPlaying(&playing);
  info->mIsPlaying = playing;
  HostTimeSignature(&info->mTimeSigNumerator, &info->mTimeSigDenominator);
  int64_t ticks = 0;
  int64_t location = 0;
  bool looping = false;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  if (mTransport)
  {
    mTransport->GetCurrentTickPosition(&ticks);
    mTransport->GetCurrentNativeSampleLocation(&location);
    mTransport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd);
  }
  // Tick counts become quarter notes: a tick position of twice AAX_kTicksPerQuarter gives 2.0.
  info->mQuarterNotePos = static_cast<double>(ticks) / AAX_kTicksPerQuarter;
  info->mSamplePosition = static_cast<double>(location);
  info->mIsLooping = looping;
  info->mLoopStartPos = static_cast<double>(loopStart) / AAX_kTicksPerQuarter;
  info->mLoopEndPos = static_cast<double>(loopEnd) / AAX_kTicksPerQuarter;
}

void PlugAAX::ResizeEditor(int32_t width, int32_t height)
{
  if (mEditorGraphics && mEditorGraphics->mViewContainer)
  {
    // AAX_Point takes the vertical size first, as ViewSize also fills it.
    mEditorGraphics->mViewContainer->SetViewSize(AAX_Point{static_cast<float>(height), static_cast<float>(width)});
  }
  // The core is told the resize is done even when no container was resized.
  EditorResizeDone();
}

void PlugAAX::SetLatencySamples(int32_t frames)
{
  // The host hears of the new latency before the base records it.
  if (Controller()) Controller()->SetSignalLatency(frames);
  PlugBase::SetLatencySamples(frames);
}

AAX_IParameter* PlugAAX::MakeHostParameter(const IParam* param, const char* id) const
{
  const char* name = param->Name();
  const bool automatable = param->mAutomatable;
  // Bool and enum parameters become discrete with one step per display text; int and double become
  // continuous with 128 steps; any other type gives null and no host parameter.
  switch (param->mParamType)
  {
    case BoolParam:
    case EnumParam: {
      std::map<int32_t, AAX_CString> texts;
      const int32_t count = param->DisplayTextCount();
      for (int32_t i = 0; i < count; ++i)
      {
        int32_t value = 0;
        const char* text = param->DisplayTextAt(i, &value);
        // Texts sharing a value keep the last one.
        texts[value] = AAX_CString(text);
      }
      auto* p = new (std::nothrow) AAX_CParameter<int32_t>(
        id, name, TruncateToInt32(param->mDefaultValue),
        AAX_CLinearTaperDelegate<int32_t, 0>(TruncateToInt32(param->mLowerBound), TruncateToInt32(param->mUpperBound)),
        AAX_CStringDisplayDelegate<int32_t>(texts), automatable);
      if (p)
      {
        p->SetNumberOfSteps(count);
        p->SetType(AAX_eParameterType_Discrete);
      }
      return p;
    }
    case IntParam: {
      auto* p = new (std::nothrow) AAX_CParameter<int32_t>(
        id, name, TruncateToInt32(param->mDefaultValue),
        AAX_CLinearTaperDelegate<int32_t, 0>(TruncateToInt32(param->mLowerBound), TruncateToInt32(param->mUpperBound)),
        AAX_CUnitDisplayDelegateDecorator<int32_t>(AAX_CNumberDisplayDelegate<int32_t, 2, 0>(), param->UnitLabel()),
        automatable);
      if (p)
      {
        p->SetNumberOfSteps(128);
        p->SetType(AAX_eParameterType_Continuous);
      }
      return p;
    }
    case DoubleParam: {
      auto* p = new (std::nothrow) AAX_CParameter<double>(
        id, name, param->mDefaultValue,
        AAX_CPlugTaperDelegate<double>(param->mLowerBound, param->mUpperBound, param->mShapeExponent),
        AAX_CUnitDisplayDelegateDecorator<double>(AAX_CNumberDisplayDelegate<double, 2, 0>(), param->UnitLabel()),
        automatable);
      if (p)
      {
        p->SetNumberOfSteps(128);
        p->SetType(AAX_eParameterType_Continuous);
      }
      return p;
    }
    default: return nullptr;
  }
}

AAX_Result PlugAAX::DeclareHostParameters()
{
  // Added before the numbered parameters; mMasterBypass may stay null, which ProcessAAXBlock reads
  // as not bypassed.
  auto* bypass =
    new (std::nothrow) AAX_CParameter<bool>(MasterBypassID(), "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                            AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
  if (bypass)
  {
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(bypass);
  }
  mMasterBypass = bypass;
  for (int32_t i = 0; i < ParamCount(); ++i)
  {
    char text[32];
    // Identifiers are one-based decimal text: parameter 0 is "1", which ParamIndexFromId turns
    // back into 0.
    std::snprintf(text, sizeof text, "%i", static_cast<int>(i + 1));
    // An identifier is kept even when no host parameter is made, so mParamIds stays indexed like
    // the parameters.
    auto* id = new CoreString(text);
    mParamIds.Add(id);
    if (AAX_IParameter* host = MakeHostParameter(Param(i), id->Get())) mParameterManager.AddParameter(host);
  }
  float rate = 0.0f;
  // Without a controller the stored rate is 0.
  if (Controller()) Controller()->GetSampleRate(&rate);
  StoreSampleRate(rate);
  ResetProcessing();
  return AAX_SUCCESS;
}

namespace {
// The leading decimal number of an identifier, minus 1; -1 without one.
int32_t ParamIndexFromId(const char* id)
{
  if (!id || *id < '0' || *id > '9') return -1;
  const long number = std::strtol(id, nullptr, 10);
  // "0", and numbers beyond the int32_t range, give -1; "12" gives 11.
  return number > 0 && number <= 0x7fffffffL ? static_cast<int32_t>(number - 1) : -1;
}
}  // namespace

AAX_Result PlugAAX::ApplyHostParameterChange(const char* id, double normalized)
{
  AAX_IParameter* host = id ? mParameterManager.GetParameterByID(id) : nullptr;
  if (!host) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!std::isfinite(normalized)) return AAX_ERROR_INVALID_VALUE;
  const int32_t idx = ParamIndexFromId(id);
  // An identifier outside the parameter range, such as the bypass, changes only the host's value.
  if (idx >= 0 && idx < ParamCount())
  {
    // Both values change under the lock, so two threads changing one
    // parameter leave the host's and the effect's value the same.
    CoreMutexLock lock(&mPlugLock);
    host->UpdateNormalizedValue(normalized);
    Param(idx)->SetFromNormalized(normalized);
    if (mEditorGraphics) mEditorGraphics->PushParamToControls(idx, normalized, true);
    ParamChanged(idx, false);
  }
  else
  {
    host->UpdateNormalizedValue(normalized);
  }
  // Every accepted change marks its identifier dirty and counts one change, whichever branch ran.
  const AAX_Result result = mPacketDispatcher.SetDirty(id);
  ++mNumPlugInChanges;
  return result;
}

void PlugAAX::ProcessAAXBlock(AAXRenderRecord* record)
{
  // Held for the whole block, so a host parameter change waits until the block is done.
  CoreMutexLock lock(&mPlugLock);
  bool bypassed = false;
  // Read once, so every sub-block of a call is processed with the same bypass state.
  if (mMasterBypass) mMasterBypass->GetValueAsBool(&bypassed);
  int32_t inputFormat = AAX_eStemFormat_None;
  int32_t outputFormat = AAX_eStemFormat_None;
  if (Controller())
  {
    Controller()->GetInputStemFormat(&inputFormat);
    Controller()->GetOutputStemFormat(&outputFormat);
  }
  const int32_t hostInputs = AAX_StemChannelCount(inputFormat);
  const int32_t hostOutputs = AAX_StemChannelCount(outputFormat);
  // Refreshed each call, so the transport queries answer from the latest record.
  mTransport = record->mTransportNode ? record->mTransportNode->GetTransport() : nullptr;
  // The host's channels are connected; one it gives a null buffer for reads
  // silence or is processed into scratch.
  ConnectFirstChannels(record->mAudioInputs ? hostInputs : 0, record->mAudioOutputs ? hostOutputs : 0);
  // A null or non-positive length gives 0 frames, and the do-while still makes one call with 0
  // frames. 2500 frames go as 1024, 1024 and 452.
  const int32_t frames = record->mBufferLength && *record->mBufferLength > 0 ? *record->mBufferLength : 0;
  int32_t offset = 0;
  do
  {
    const int32_t subBlock = frames - offset < kAAXMaxBlockFrames ? frames - offset : kAAXMaxBlockFrames;
    ProcessSubBlock(record, hostInputs, hostOutputs, offset, subBlock, bypassed);
    offset += subBlock;
  } while (offset < frames);
}

void PlugAAX::ProcessSubBlock(const AAXRenderRecord* record, int32_t hostInputs, int32_t hostOutputs, int32_t offset,
                              int32_t frames, bool bypassed)
{
  const int32_t nIn = mInputChannels.GetSize();
  const int32_t nOut = mOutputChannels.GetSize();
  float** inputs = mSubBlockInputs.Get();
  float** outputs = mSubBlockOutputs.Get();
  // Refilled for each sub-block, since the pointers move with offset.
  for (int32_t i = 0; i < nIn; ++i) inputs[i] = HostChannel(record->mAudioInputs, hostInputs, i, offset);
  for (int32_t i = 0; i < nOut; ++i) outputs[i] = HostChannel(record->mAudioOutputs, hostOutputs, i, offset);
  ClearScratchBuffers();
  ConsolePrintf("attach input buffers: 0 - %d\n", static_cast<int>(nIn));
  BindInputBuffers(0, nIn, inputs, frames);
  BindOutputBuffers(0, nOut, outputs);
  if (bypassed)
    PassThroughBoundBuffers(0.0f, frames);
  else
    ProcessBoundBuffers(0.0f, frames);
}

AAX_Result PlugAAX::StateChunkId(int32_t index, AAX_CTypeID* id)
{
  if (!id) return AAX_ERROR_NULL_OBJECT;
  // Only index 0 exists; any other index sets the ID to 0 and fails.
  if (index != 0)
  {
    *id = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
  }
  *id = static_cast<AAX_CTypeID>(mPluginCode);
  return AAX_SUCCESS;
}

AAX_Result PlugAAX::StateChunkSize(AAX_CTypeID id, int32_t* size)
{
  if (!size) return AAX_ERROR_NULL_OBJECT;
  if (id != static_cast<AAX_CTypeID>(mPluginCode))
  {
    *size = 0;
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
  ChunkBuffer state;
  // The size comes from serialising the whole state; a failed write is reported as an invalid
  // chunk ID.
  if (!WriteState(&state)) return AAX_ERROR_INVALID_CHUNK_ID;
  *size = state.Size();
  return AAX_SUCCESS;
}

AAX_Result PlugAAX::WriteStateChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk)
{
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  if (id != static_cast<AAX_CTypeID>(mPluginCode)) return AAX_ERROR_INVALID_CHUNK_ID;
  ChunkBuffer state;
  if (!WriteState(&state)) return AAX_ERROR_INVALID_CHUNK_ID;
  chunk->fSize = state.Size();
  // An empty state copies nothing but still succeeds with size 0.
  if (state.Size() > 0) std::memcpy(chunk->fData, state.Data(), static_cast<size_t>(state.Size()));
  return AAX_SUCCESS;
}

AAX_Result PlugAAX::ReadStateChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk)
{
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  if (id != static_cast<AAX_CTypeID>(mPluginCode)) return AAX_ERROR_INVALID_CHUNK_ID;
  // Values the data does not hold would take 0: such a chunk is refused whole.
  if (!HoldsState(chunk->fSize, 0)) return AAX_ERROR_INVALID_CHUNK_ID;
  ChunkBuffer state;
  state.PutBytes(chunk->fData, chunk->fSize);
  ReadState(&state, 0);
  // Pushes each restored value to its host parameter, so the host matches the effect after
  // loading.
  for (int32_t i = 0; i < ParamCount(); ++i)
  {
    SetParameterNormalizedValue(HostParamId(i), Param(i)->NormalizedValue());
  }
  RefreshParamControls();
  ++mNumPlugInChanges;
  return AAX_SUCCESS;
}

AAX_Result PlugAAX::CompareStateChunk(const AAX_SPlugInChunk* chunk, bool* equal)
{
  if (!chunk || !equal) return AAX_ERROR_NULL_OBJECT;
  if (chunk->fChunkID != static_cast<AAX_CTypeID>(mPluginCode))
    *equal = true;
  else
    *equal = StateMatches(chunk->fData, chunk->fSize, 0);
  return AAX_SUCCESS;
}
