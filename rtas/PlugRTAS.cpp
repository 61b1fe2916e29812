/*
 * PlugRTAS is the effect's side of the RTAS bridge. It reports parameter edits to the host through
 * the attached PlugProcess, applies host control changes back to parameters, and answers transport
 * and host queries by asking that process. The constructor sets up connections, scratch pointer
 * buffers and an interim 1024-frame block limit. AttachProcess must follow, because it records the
 * process and sets the host's real block size. Rendering, side-chain switching and host-driven
 * parameter changes share mPlugLock. Rendering splits each host block into sub-blocks no longer
 * than the block size.
 */
#include "rtas/PlugRTAS.h"

#include "core/LatencyDelayLine.h"
#include "core/Trace.h"
#include "graphics/IGraphics.h"
#include "rtas/PlugProcess.h"

using namespace rtas;

PlugRTAS::PlugRTAS(PlugInstanceInfo, int32_t nParams, const char* channelIOString, int32_t nPresets,
                   const char* pluginName, const char* productTitle, const char* makerName, int32_t version,
                   int32_t pluginCode, int32_t makerCode, int32_t latencyFrames, bool wantsMidi, bool doesStateChunks,
                   bool isInstrument, int32_t sideChainChannels)
    : PlugBase(nParams, channelIOString, nPresets, pluginName, productTitle, makerName, version, pluginCode, makerCode,
               latencyFrames, wantsMidi, doesStateChunks, isInstrument, ApiRTAS),
      mHasSideChain(sideChainChannels > 0)
{
  WriteTrace("PlugRTAS::PlugRTAS", 37, "%s", pluginName);
  const int32_t nIn = mInputChannels.GetSize();
  const int32_t nOut = mOutputChannels.GetSize();
  // A latency delay line is made only when the effect has inputs.
  if (nIn > 0) mLatencyDelay = new LatencyDelayLine(nIn, nOut, mLatencyFrames);
  SetInputConnections(0, nIn, true);
  SetOutputConnections(0, nOut, true);
  // Every declared channel counts as connected until the first SetNumConnections.
  mConnectedInputs = nIn;
  mConnectedOutputs = nOut;
  mSubBlockInputs.Resize(nIn);
  mSubBlockOutputs.Resize(nOut);
  // This limit only holds until AttachProcess replaces it with the process's block size.
  SetMaxBlockSize(1024);
}

PlugRTAS::~PlugRTAS() = default;

void PlugRTAS::AttachProcess(PlugProcess* process)
{
  mProcess = process;
  // HostSetupDone runs last, after presets are pruned and the block size comes from the process.
  RemoveUnusedPresets();
  SetMaxBlockSize(process->BlockSize());
  HostSetupDone();
}

bool PlugRTAS::ControlValueOfParam(int32_t paramIdx, int32_t* controlValue)
{
  IParam* param = Param(paramIdx);
  CPluginControl* control = mProcess ? mProcess->Control(paramIdx + kFirstParamControl) : nullptr;
  if (!param || !control) return false;
  // Discrete controls take the plain value truncated: a plain value of 2.7 is sent as step 2.
  if (CPluginControl_Discrete* discrete = control->AsDiscrete())
  {
    *controlValue = discrete->DiscreteToControl(TruncateToInt32(param->mPlainValue));
    return true;
  }
  if (CPluginControl_Continuous* continuous = control->AsContinuous())
  {
    *controlValue = continuous->ContinuousToControl(param->mPlainValue);
    return true;
  }
  // A control that is neither discrete nor continuous reports nothing.
  return false;
}

void PlugRTAS::BeginInformHostOfParamChange(int32_t paramIdx)
{
  if (mProcess && mProcess->Control(paramIdx + kFirstParamControl))
  {
    mProcess->TouchControl(paramIdx + kFirstParamControl);
  }
}

void PlugRTAS::InformHostOfParamChange(int32_t paramIdx, double)
{
  int32_t controlValue = 0;
  if (ControlValueOfParam(paramIdx, &controlValue))
  {
    // mProcess is known non-null here, because ControlValueOfParam returns false without a
    // process.
    mProcess->SetControlValue(paramIdx + kFirstParamControl, controlValue);
  }
}

void PlugRTAS::EndInformHostOfParamChange(int32_t paramIdx)
{
  if (mProcess && mProcess->Control(paramIdx + kFirstParamControl))
  {
    mProcess->ReleaseControl(paramIdx + kFirstParamControl);
  }
}

void PlugRTAS::InformHostOfPresetChange()
{
  // Each parameter gets its own touch, set and release in turn, so the host sees every value as a
  // complete gesture.
  for (int32_t i = 0; i < ParamCount(); ++i)
  {
    BeginInformHostOfParamChange(i);
    InformHostOfParamChange(i, 0.0);
    EndInformHostOfParamChange(i);
  }
}

int32_t PlugRTAS::HostSamplePosition()
{
  return mProcess ? mProcess->SamplePosition() : 0;
}

double PlugRTAS::HostTempo()
{
  return mProcess ? mProcess->Tempo() : 0.0;
}

void PlugRTAS::HostTimeSignature(int32_t* numerator, int32_t* denominator)
{
  if (mProcess) mProcess->TimeSignature(numerator, denominator);
}

void PlugRTAS::HostTransport(TransportInfo* t)
{
  if (!mProcess) return;
  mProcess->Transport(&t->mSamplePosition, &t->mBeatsPerMinute, &t->mQuarterNotePos, &t->mBarStartPos,
                      &t->mTimeSigNumerator, &t->mTimeSigDenominator, &t->mLoopStartPos, &t->mLoopEndPos,
                      &t->mIsPlaying, &t->mIsLooping);
}

int32_t PlugRTAS::CurrentHost()
{
  // Detection runs only while no host is known and a process is attached, so its result is cached
  // after the first success.
  if (mHostId == HostNotDetected && mProcess) SetHost("ProTools", mProcess->HostVersion());
  return mHostId;
}

void PlugRTAS::ResizeEditor(int32_t, int32_t)
{
  if (mProcess) mProcess->RequestViewResize();
}

void PlugRTAS::NoteStateChangeForHost()
{
  if (mProcess) mProcess->NoteStateChange();
}

template <bool kBypassed>
void PlugRTAS::RenderSubBlocks(float** inputs, float** outputs, int32_t nFrames)
{
  // The lock keeps a side-chain switch or a host parameter change from landing halfway through a
  // block.
  CoreMutexLock lock(&mPlugLock);
  // For example, 2500 frames with a 1024-frame block run as 1024, 1024 and 452.
  const int32_t subBlock = BlockSize();
  if (subBlock <= 0) return;
  // Channel counts are capped at the scratch buffer sizes set in the constructor.
  const int32_t nIn = mConnectedInputs < mSubBlockInputs.GetSize() ? mConnectedInputs : mSubBlockInputs.GetSize();
  const int32_t nOut = mConnectedOutputs < mSubBlockOutputs.GetSize() ? mConnectedOutputs : mSubBlockOutputs.GetSize();
  float** in = mSubBlockInputs.Get();
  float** out = mSubBlockOutputs.Get();
  for (int32_t done = 0; done < nFrames; done += subBlock)
  {
    const int32_t frames = nFrames - done < subBlock ? nFrames - done : subBlock;
    for (int32_t c = 0; c < nIn; ++c) in[c] = HostChannel(inputs, nIn, c, done);
    for (int32_t c = 0; c < nOut; ++c) out[c] = HostChannel(outputs, nOut, c, done);
    BindInputBuffers(0, nIn, in, frames);
    BindOutputBuffers(0, nOut, out);
    // The template argument fixes at compile time whether the block passes through or is
    // processed.
    if (kBypassed)
      PassThroughBoundBuffers(0.0f, frames);
    else
      ProcessBoundBuffers(0.0f, frames);
  }
}

void PlugRTAS::ProcessAudio(float** inputs, float** outputs, int32_t nFrames)
{
  RenderSubBlocks<false>(inputs, outputs, nFrames);
}

void PlugRTAS::ProcessAudioBypassed(float** inputs, float** outputs, int32_t nFrames)
{
  RenderSubBlocks<true>(inputs, outputs, nFrames);
}

void PlugRTAS::SetNumConnections(int32_t inputs, int32_t outputs)
{
  // A connected side chain is one extra input: two host inputs become three connected ones.
  const int32_t n = mSideChainConnected ? inputs + 1 : inputs;
  ConnectFirstChannels(n, outputs);
  mConnectedInputs = n;
  mConnectedOutputs = outputs;
}

void PlugRTAS::SetSideChainConnected(bool connected)
{
  CoreMutexLock lock(&mPlugLock);
  // Scratch buffers are cleared only when the state really changes, before the new state takes
  // effect.
  if (connected == mSideChainConnected) return;
  ClearScratchBuffers();
  mSideChainConnected = connected;
}

void PlugRTAS::SetParameterFromHost(int32_t controlIndex)
{
  CPluginControl* control = mProcess ? mProcess->Control(controlIndex) : nullptr;
  IParam* param = Param(controlIndex - kFirstParamControl);
  // An unknown control, or one with no matching parameter, is ignored.
  if (!control || !param) return;
  double value = 0.0;
  if (CPluginControl_Discrete* discrete = control->AsDiscrete())
    value = discrete->GetDiscrete();
  else if (CPluginControl_Continuous* continuous = control->AsContinuous())
    value = continuous->GetContinuous();
  else
    return;
  const int32_t p = controlIndex - kFirstParamControl;
  CoreMutexLock lock(&mPlugLock);
  // The editor receives the host's value before clamping, while the parameter stores it clamped.
  // With bounds 0 to 1, a host value of 1.5 gives the editor 1.5 and the parameter 1.0.
  if (mEditorGraphics) mEditorGraphics->PushParamToControls(p, value, false);
  if (value < param->mLowerBound) value = param->mLowerBound;
  if (value > param->mUpperBound) value = param->mUpperBound;
  param->mPlainValue = value;
  // The lock is held from the editor update through ParamChanged.
  ParamChanged(p, false);
}
