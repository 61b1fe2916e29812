#pragma once

// Runs one stage of the frame loop on one chunk, over and over, for a lane
// width, without a clock (the caller times it); included by one translation unit per width (see effect/DelayFrames.h).
#include "bench/StageBench.h"
#include "effect/DelayFrames.h"

namespace {
// The editor's part of a chunk: the meter's levels after the frame loop.
template <class W, bool kVintage>
void RunShowMeter(DelayWork& work, int32_t repeats)
{
  DelayFrames<W, kVintage, true> frames(work);
  frames.template Prepare<true>();
  frames.template Chunk<true>(0, kChunkFrames);
  for (int32_t r = 0; r < repeats; ++r)
  {
    frames.ShowMeter(kChunkFrames);
    asm volatile("" : : "r"(&frames) : "memory");
  }
}

template <class W, bool kVintage>
bool RunStageOf(Stage stage, DelayWork& work, int32_t repeats)
{
  if (stage == Stage::ShowMeter)
  {
    RunShowMeter<W, kVintage>(work, repeats);
    return true;
  }
  DelayFrames<W, kVintage, false> frames(work);
  constexpr int32_t n = kChunkFrames;
  const bool settled = stage != Stage::Smoothers;
  // One whole chunk first, so every stage finds the values of the one before.
  if (settled)
  {
    frames.template Prepare<true>();
    frames.template Chunk<true>(0, n);
  }
  else
  {
    frames.template Prepare<false>();
    frames.template Chunk<false>(0, n);
  }
  for (int32_t r = 0; r < repeats; ++r)
  {
    switch (stage)
    {
      case Stage::Chunk: frames.template Chunk<true>(0, n); break;
      case Stage::Smoothers: frames.template Chunk<false>(0, n); break;
      case Stage::Gain: frames.template Gain<true>(0, n); break;
      case Stage::VintageInput: frames.VintageInput(n); break;
      case Stage::Lfo: frames.template Lfo<true>(n); break;
      case Stage::ReadPositions: frames.template ReadPositions<true>(n); break;
      case Stage::DelayLines: frames.template DelayLines<true, false>(n); break;
      case Stage::SaturateWet: frames.SaturateWet(n); break;
      case Stage::Mix: frames.template Mix<true>(0, n, false); break;
      case Stage::SilentChunk:
        if (!frames.SilentChunk(n)) return false;
        frames.SilentChains(n);
        frames.template Mix<true>(0, n, true);
        break;
      case Stage::ShowMeter: break;
    }
    // The chunk's values count as read, so no stage's stores are dropped.
    asm volatile("" : : "r"(&frames) : "memory");
  }
  return true;
}

template <class W>
bool RunStageLanes(Stage stage, DelayWork& work, int32_t repeats)
{
  return work.vintage ? RunStageOf<W, true>(stage, work, repeats) : RunStageOf<W, false>(stage, work, repeats);
}
}  // namespace
