/*
 * Supplies the process base's default hooks and host operations. Controls live in an owned list
 * numbered from 1. A change from the host goes through HostSetControlValue to ControlValueChanged,
 * and a change from the plug-in goes to the listener. Side-chain requests are stored atomically
 * and applied after each real-time or offline render call. The offline class keeps per-channel
 * buffer connections that HostConnect grows on demand.
 */
#include "platform/rtaslib/RtasProcess.h"

#include "platform/rtaslib/RtasGroup.h"

#include <atomic>

namespace rtas {
namespace {

// Atomic, so processes built on different threads still get distinct values: the first gets
// 0x1000, the next 0x1001.
std::atomic<int32_t> gNextHostAddress{0x1000};

}  // namespace

CEffectProcess::CEffectProcess() : mHostAddress(gNextHostAddress++) {}

CEffectProcess::~CEffectProcess() = default;

int32_t CEffectProcess::DoTokenIdle()
{
  return kNoErr;
}

int32_t CEffectProcess::ControlValue(int32_t index, int32_t* value)
{
  CPluginControl* control = Control(index);
  // An index outside 1..ControlCount or a missing output pointer leaves *value untouched.
  if (!control || AnyNull(value)) return kChunkRangeErr;
  *value = control->GetControlValue();
  return kNoErr;
}

void CEffectProcess::SetControlValue(int32_t index, int32_t value)
{
  CPluginControl* control = Control(index);
  if (!control) return;
  control->SetControlValue(value);
  if (mListener) mListener->ControlSet(index, value);
}

int32_t CEffectProcess::ControlDefaultValue(int32_t index, int32_t* value)
{
  CPluginControl* control = Control(index);
  if (!control || AnyNull(value)) return kChunkRangeErr;
  *value = control->GetDefaultValue();
  return kNoErr;
}

int32_t CEffectProcess::StateChunkCount(int32_t* count)
{
  if (AnyNull(count)) return kChunkRangeErr;
  *count = 0;
  return kNoErr;
}

int32_t CEffectProcess::StateChunkId(int32_t, int32_t*)
{
  return kChunkRangeErr;
}

int32_t CEffectProcess::StateChunkSize(int32_t, int32_t*)
{
  return kChunkRangeErr;
}

int32_t CEffectProcess::WriteStateChunk(int32_t, SFicPlugInChunk*)
{
  return kChunkRangeErr;
}

int32_t CEffectProcess::ReadStateChunk(int32_t, SFicPlugInChunk*)
{
  return kChunkRangeErr;
}

int32_t CEffectProcess::CompareStateChunk(SFicPlugInChunk*, bool*)
{
  return kChunkRangeErr;
}

int32_t CEffectProcess::ControlIndexAtPoint(Point, int32_t* index)
{
  if (AnyNull(index)) return kChunkRangeErr;
  *index = 0;
  // Controls start at 1, so 0 names none: by default no control lies under any point.
  return kNoErr;
}

bool CEffectProcess::RenderRealTime(float**, float**, int32_t)
{
  return false;
}

bool CEffectProcess::RenderOffline(bool, int32_t*)
{
  return false;
}

int32_t CEffectProcess::AddControl(CPluginControl* control)
{
  if (!control) return 0;
  // The process now owns the control. The answer is its index, e.g. 3 for the third added; a null
  // control answers 0, which no control has.
  mControls.emplace_back(control);
  return ControlCount();
}

CPluginControl* CEffectProcess::Control(int32_t index) const
{
  // Index 1 maps to the first element; 0, negatives and anything past the count give null.
  return index >= 1 && index <= ControlCount() ? mControls[index - 1].get() : nullptr;
}

void CEffectProcess::TouchControl(int32_t index)
{
  if (mListener && Control(index)) mListener->ControlTouched(index);
}

void CEffectProcess::ReleaseControl(int32_t index)
{
  if (mListener && Control(index)) mListener->ControlReleased(index);
}

uint16_t CEffectProcess::EnterResourceContext()
{
  return 0;
}

void CEffectProcess::LeaveResourceContext(uint16_t) {}

void CEffectProcess::SetType(const CEffectType* type)
{
  mType = type;
  // type must not be null; each count is 0 for a stem of none.
  mInputs = CEffectType::StemChannels(type->InputStem());
  mOutputs = CEffectType::StemChannels(type->OutputStem());
}

bool CEffectProcess::HostInitialize(int32_t sampleRate, int32_t maxRTBlock)
{
  // A second call would declare every control again.
  if (mInitialized) return false;
  mInitialized = true;
  mSampleRate = sampleRate;
  mMaxRTBlock = maxRTBlock;
  EffectInit();
  return true;
}

void CEffectProcess::HostSetControlValue(int32_t index, int32_t value)
{
  CPluginControl* control = Control(index);
  if (!control) return;
  control->SetControlValue(value);
  if (index == mMasterBypassIndex)
  {
    CPluginControl_Discrete* discrete = control->AsDiscrete();
    // Only a discrete control can bypass; any nonzero discrete value does, and a non-discrete one
    // clears the flag.
    mBypassed.store(discrete && discrete->GetDiscrete() != 0, std::memory_order_relaxed);
  }
  ControlValueChanged(index);
}

void CEffectProcess::TakeSideChainRequest()
{
  const bool requested = mSideChainRequest.load(std::memory_order_relaxed);
  // The hooks run only on a change, e.g. a true request while already connected does nothing.
  if (requested == mSideChainConnected) return;
  if (requested)
    ConnectSideChain();
  else
    DisconnectSideChain();
}

CPlugInView* CEffectProcess::HostOpenView()
{
  // Made on the first open only; a null from CreateEditorView is tried again on the next open.
  if (!mView) mView.reset(CreateEditorView());
  return mView.get();
}

void CEffectProcess::HostCloseView()
{
  // The port is cleared even without a view; EditorViewDeleted runs only after one was destroyed.
  SetViewPort(nullptr);
  if (!mView) return;
  mView.reset();
  EditorViewDeleted();
}

int32_t CEffectProcessRTAS::IsControlAutomatable(int32_t, int16_t* result)
{
  if (AnyNull(result)) return kChunkRangeErr;
  *result = 1;
  return kNoErr;
}

int32_t CEffectProcessRTAS::LatencySamples(int32_t* samples)
{
  if (AnyNull(samples)) return kChunkRangeErr;
  *samples = 0;
  return kNoErr;
}

bool CEffectProcessRTAS::RenderRealTime(float** inputs, float** outputs, int32_t frames)
{
  RenderAudio(inputs, outputs, frames);
  TakeSideChainRequest();
  return true;
}

bool CEffectProcessAS::RenderOffline(bool bypassed, int32_t* frames)
{
  if (AnyNull(frames)) return false;
  *frames = RenderAudio(bypassed);
  TakeSideChainRequest();
  return true;
}

AudioConnection* CEffectProcessAS::InputConnection(int32_t channel)
{
  return channel >= 0 && channel < static_cast<int32_t>(mInputConnections.size()) && mInputConnections[channel].buffer
           ? &mInputConnections[channel]
           : nullptr;
}

AudioConnection* CEffectProcessAS::OutputConnection(int32_t channel)
{
  return channel >= 0 && channel < static_cast<int32_t>(mOutputConnections.size()) && mOutputConnections[channel].buffer
           ? &mOutputConnections[channel]
           : nullptr;
}

void CEffectProcessAS::HostConnect(int32_t channel, float* input, float* output, int32_t frames)
{
  if (channel < 0) return;
  if (static_cast<int32_t>(mInputConnections.size()) <= channel)
  {
    // Both lists grow together, e.g. connecting channel 3 first gives four slots with 0 to 2
    // unconnected.
    mInputConnections.resize(channel + 1);
    mOutputConnections.resize(channel + 1);
  }
  // The input length is the frame count only with a buffer; output lengths start at 0.
  mInputConnections[channel] = AudioConnection{input, input ? frames : 0};
  mOutputConnections[channel] = AudioConnection{output, 0};
}

}  // namespace rtas
