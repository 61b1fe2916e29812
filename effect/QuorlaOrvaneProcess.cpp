/*
 * Processes a stereo block through the delay. Without allocated delay lines it defers to the base
 * class. Otherwise it re-derives the synced delay times when the host tempo changes, and then
 * works in three steps under a denormal-flush guard. BeginWork copies the member state into a
 * DelayWork, one of two frame kernels (chosen by mWideLanes) runs on it, and EndWork writes back
 * only the state that must persist. Filter coefficients, the LFO increment and the meter rates are
 * read-only for the kernels. Saturate applies the same curve lane-wise, two values at a time.
 */
#include "effect/DelayFrames.h"
#include "effect/DenormalMode.h"
#include "effect/QuorlaOrvane.h"
#include "graphics/IGraphics.h"

#include <cstdint>

// Pairs go through Pair lanes; an odd last value is paired with 0.0 and only the low lane is kept.
// For count 5, indices 0-1 and 2-3 go as pairs and 4 alone; a count of 0 or less touches nothing.
void QuorlaOrvane::Saturate(double* values, int32_t count)
{
  int32_t i = 0;
  for (; i + 1 < count; i += 2) Pair::Store(values + i, SaturateLanes<Pair>(Pair::Load(values + i)));
  if (i < count) values[i] = Pair::Low(SaturateLanes<Pair>(Pair::Make(values[i], 0.0)));
}

void QuorlaOrvane::ProcessBlockDouble(double** inputs, double** outputs, int32_t nFrames)
{
  if (!mDelayLineL)
  {
    PlugBase::ProcessBlockDouble(inputs, outputs, nFrames);
    return;
  }
  // Read once per block, so a tempo change takes effect at block boundaries.
  const double hostTempo = HostTempo();
  if (hostTempo != mHostTempo)
  {
    mHostTempo = hostTempo;
    UpdateSyncedDelayTimes();
  }

  // The guard lives until the function returns, covering both kernels and EndWork.
  ScopedFlushDenormals flushDenormals;
  DelayWork work = BeginWork(inputs, outputs, nFrames);
  if (mWideLanes)
    ProcessDelayFramesAvx(work);
  else
    ProcessDelayFramesTwoLanes(work);

  EndWork(work);
  // Every control is marked dirty after each block, so the editor redraws the meter and any values
  // processing changed.
  if (mEditorGraphics) mEditorGraphics->MarkAllControlsDirty();
}

// The kernels run on this snapshot. Fields EndWork does not copy back (coefficients, increments,
// meter rates, vintage) are per-block inputs only.
DelayWork QuorlaOrvane::BeginWork(double** inputs, double** outputs, int32_t nFrames)
{
  DelayWork work;
  work.inL = inputs[0];
  work.inR = inputs[1];
  work.outL = outputs[0];
  work.outR = outputs[1];
  work.nFrames = nFrames;
  // Vintage is sampled once, so toggling it mid-block applies from the next block.
  work.vintage = Plain(Vintage) != 0.0;
  work.editor = mEditorGraphics;
  work.meterControl = mMeterControl;
  work.meterAttack = mMeterAttack;
  work.meterRelease = mMeterRelease;
  work.meterEnvelope = mMeterEnvelope;
  work.smoothers = mSmoothers;
  work.lineL = mDelayLineL;
  work.lineR = mDelayLineR;
  work.length = mDelayLength;
  work.writePosL = mWritePosL;
  work.writePosR = mWritePosR;
  work.allpassStateL = mAllpassStateL;
  work.allpassStateR = mAllpassStateR;
  // Only coefficients go in here; EndWork restores the two filter states, not the coefficients.
  work.highPass = mHighPass.Coefficients();
  work.lowPass = mLowPass.Coefficients();
  for (int32_t c = 0; c < 2; ++c)
  {
    work.highPassState[c] = mHighPass.State()[c];
    work.lowPassState[c] = mLowPass.State()[c];
  }
  work.lfoPhase = mLfoPhase;
  work.lfoIncrement = mLfoIncrement;
  work.noiseA = static_cast<uint32_t>(mNoiseState[0]);
  work.noiseB = static_cast<uint32_t>(mNoiseState[1]);
  work.noiseScale = mNoiseScale * 1e-7;
  work.zeroRunL = mZeroRunL;
  work.zeroRunR = mZeroRunR;

  return work;
}

// Copies back exactly the state that evolves per frame: write positions, all-pass, filter and
// noise states, LFO phase, meter envelope and the zero-run counters.
void QuorlaOrvane::EndWork(const DelayWork& work)
{
  mMeterEnvelope = work.meterEnvelope;
  mWritePosL = work.writePosL;
  mWritePosR = work.writePosR;
  mAllpassStateL = work.allpassStateL;
  mAllpassStateR = work.allpassStateR;
  for (int32_t c = 0; c < 2; ++c)
  {
    mHighPass.State()[c] = work.highPassState[c];
    mLowPass.State()[c] = work.lowPassState[c];
  }
  mLfoPhase = work.lfoPhase;
  mNoiseState[0] = static_cast<int32_t>(work.noiseA);
  mNoiseState[1] = static_cast<int32_t>(work.noiseB);
  mZeroRunL = work.zeroRunL;
  mZeroRunR = work.zeroRunR;
}
