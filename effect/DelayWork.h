#pragma once

#include "effect/ParamSmoother.h"
#include "platform/dsp/ButterworthFilter.h"

#include <cstdint>

class IGraphics;

// One block as the frame loop sees it: the buffers, and copies of the
// effect's processing state that the loop carries on and hands back.
struct DelayWork
{
  const double* inL;
  const double* inR;
  double* outL;
  double* outR;
  int32_t nFrames;
  bool vintage;
  IGraphics* editor;  // null without an editor
  int32_t meterControl;
  double meterAttack;
  double meterRelease;
  double meterEnvelope;
  ParamSmoother* smoothers;  // one per DelayParam
  double* lineL;
  double* lineR;
  int32_t length;
  int32_t writePosL;
  int32_t writePosR;
  double allpassStateL;
  double allpassStateR;
  Dsp::FirstOrderCoefficients highPass;
  Dsp::FirstOrderCoefficients lowPass;
  double highPassState[2];
  double lowPassState[2];
  double lfoPhase;
  double lfoIncrement;
  uint32_t noiseA;
  uint32_t noiseB;
  double noiseScale;
  // Writes in a row, up to the ring's length, that put +0 into each ring:
  // at the length the whole ring holds +0.
  int32_t zeroRunL;
  int32_t zeroRunR;
};

// The frame loop compiled for two lanes, and for AVX (x86-64 builds only, for
// processors where ProcessorHasAvx()); both give the same bits.
void ProcessDelayFramesTwoLanes(DelayWork& work);
void ProcessDelayFramesAvx(DelayWork& work);
