/*
 * Declares the stereo delay's parameter indices and its effect class. The constructor hands the
 * host interface the caller's leading arguments, then the core's (parameter count, preset count,
 * identity strings and codes). It then runs DefineParameters, BuildEditor and MakePresets in that
 * order. The members hold the state that processing carries from one block to the next: two delay
 * lines with their write positions, all-pass states, a high-pass and a low-pass filter, one
 * smoother per parameter, the LFO phase, the meter envelope and the noise state.
 */
#pragma once

#include "effect/ParamSmoother.h"
#include "effect/PlugHostInterface.h"
#include "effect/QuorlaOrvaneIdentity.h"
#include "platform/dsp/ButterworthFilter.h"

#include <cstdint>
#include <utility>

// Each value is a parameter index, 0 to 16; the order here is the index order the host and presets
// see.
enum DelayParam : int32_t
{
  LeftDelayTime = 0,
  RightDelayTime,
  LinkDelayTime,
  LeftFeedback,
  RightFeedback,
  LinkDelayFeedback,
  LeftDelayTimeSync,
  RightDelayTimeSync,
  LfoFrequency,
  LfoModAmount,
  Vintage,
  InputLevel,
  DryWet,
  LeftFeedbackPan,
  RightFeedbackPan,
  LeftDelayPan,
  RightDelayPan,
  // Kept last so that it equals the number of parameters (17); it is passed to the host interface
  // and sizes mSmoothers.
  DelayParamCount
};

constexpr int32_t kQuorlaOrvanePresetCount = 17;

// The stereo delay. The host interface's factory passes its own leading
// constructor arguments; the effect adds the core's.
class QuorlaOrvane : public PlugHostInterface
{
public:
  template <class... LeadingArgs>
  explicit QuorlaOrvane(LeadingArgs&&... leading)
      : PlugHostInterface(std::forward<LeadingArgs>(leading)..., DelayParamCount, "1-1 2-2", kQuorlaOrvanePresetCount,
                          kQuorlaOrvaneName, "", kQuorlaOrvaneMaker, kQuorlaOrvaneVersion, kQuorlaOrvanePluginCode,
                          kQuorlaOrvaneMakerCode, 0, false, false, false)
  {
    // The three steps run in this order, after the host interface is fully built.
    DefineParameters();
    BuildEditor();
    MakePresets();
  }

  ~QuorlaOrvane() override;
  void ResetProcessing() override;
  void ParamChanged(int32_t paramIdx, bool fromStateRestore) override;
  void ProcessBlockDouble(double** inputs, double** outputs, int32_t nFrames) override;

  // In place; magnitudes whose curve value passes 1e150 give +-1.
  static void Saturate(double* values, int32_t count);

protected:
  // ProcessBlockDouble calls this whenever the host tempo differs from mHostTempo.
  void UpdateSyncedDelayTimes();
  // Moves the meter envelope (a working copy of mMeterEnvelope) and shows the level.
  template <bool kWithEditor>
  void UpdateInputMeter(double a, double b, double* envelope);

  int32_t mBufferRate = 0;
  int32_t mDelayLength = 0;
  int32_t mWritePosL = 0;
  int32_t mWritePosR = 0;
  double mAllpassStateL = 0.0;
  double mAllpassStateR = 0.0;
  // Null until allocated. While mDelayLineL is null, ProcessBlockDouble passes the block to
  // PlugBase::ProcessBlockDouble and processes nothing.
  double* mDelayLineL = nullptr;
  double* mDelayLineR = nullptr;
  Dsp::ButterHighPass<1, 2> mHighPass;
  Dsp::ButterLowPass<1, 2> mLowPass;
  // One smoother per parameter. The block's work gets a pointer to this array, not a copy, so
  // smoothing progress persists across blocks.
  ParamSmoother mSmoothers[DelayParamCount];
  // The tempo seen at the last block; a different tempo triggers UpdateSyncedDelayTimes.
  double mHostTempo = 0.0;
  double mLfoIncrement = 0.0;
  double mLfoPhase = 0.0;
  // BuildEditor overwrites this with the index AddControl returns for the meter. BeginWork passes
  // it on so processing can address that control.
  int32_t mMeterControl = 1;
  double mMeterEnvelope = 0.0;
  double mMeterAttack = 0.0;
  double mMeterRelease = 0.0;
  // Stored as signed words; BeginWork and EndWork cast them to and from the unsigned fields of the
  // work.
  int32_t mNoiseState[2] = {0x67452301, static_cast<int32_t>(0xEFCDAB89u)};
  // BeginWork scales this by 1e-7 before handing it to the kernels.
  double mNoiseScale = 0x1.00000001p-31;

private:
  void DefineParameters();
  void BuildEditor();
  void MakePresets();
  void ReleaseDelayLines();

  double Plain(int32_t paramIdx) const { return Param(paramIdx)->mPlainValue; }
  void SetPlainClamped(int32_t paramIdx, double value);
  void ChangeDelayTime(int32_t side, int32_t other);
  void ChangeFeedback(int32_t side, int32_t other);
  void ChangeSync(int32_t sync, int32_t time);
  void ChangeTimeLink();
  void PushToEditor(int32_t paramIdx, double value, bool normalized);
  void GrayInEditor(int32_t paramIdx, bool gray);

  template <bool kVintage, bool kWithEditor>
  void ProcessFrames(const double* inL, const double* inR, double* outL, double* outR, int32_t nFrames);
};
