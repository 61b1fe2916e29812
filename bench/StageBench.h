#pragma once

#include "effect/DelayWork.h"

#include <cstdint>

// The stages of the frame loop that the stage bench times one at a time.
enum class Stage
{
  Chunk,      // all stages, smoothers settled
  Smoothers,  // all stages with every smoother gliding
  Gain,
  VintageInput,  // saturation and truncation of the lines' input
  Lfo,           // phase, depth and sine
  ReadPositions,
  DelayLines,  // reads, allpass, feedback writes, delay pans, vintage filters, meter, noise
  SaturateWet,
  Mix,          // dry/wet and noise
  SilentChunk,  // the whole chunk when the rings are empty and the input silent
  ShowMeter,    // the meter's level of each frame, pushed to the editor
};

// Runs the stage `repeats` times on one 64-frame chunk of the block's work
// (inputs, outputs and state), after one whole chunk; false when the stage
// does not apply to that state. The Avx form only where ProcessorHasAvx().
bool RunStageTwoLanes(Stage stage, DelayWork& work, int32_t repeats);
bool RunStageAvx(Stage stage, DelayWork& work, int32_t repeats);
