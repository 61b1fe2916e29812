// Nanoseconds per stereo frame of each stage of the frame loop, run alone on
// a 64-frame chunk at 48 kHz, in two lanes (SSE2) and four (AVX): the cost
// breakdown of the block processor. The counter "per_frame" is the figure.
#include "bench/StageBench.h"
#include "effect/DenormalMode.h"
#include "effect/QuorlaOrvane.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
// Sample rate of the run. The warm-up takes 2 * 48000 / 64 = 1500 chunks.
constexpr double kRate = 48000.0;
// Both the host block and the chunk each stage runs on.
constexpr int32_t kChunk = 64;
// Stage runs per timed iteration, so each iteration covers 256 * 64 = 16384 frames.
constexpr int32_t kRepeats = 256;

// Makes BeginWork callable here, so the bench can build the block's work itself.
class StageEffect : public QuorlaOrvane
{
public:
  using QuorlaOrvane::BeginWork;
};

enum class Input
{
  // Noise, vintage, LFO 50 %, feedback 87 %: every stage has work.
  Busy,
  // Defaults and silence since the reset: the rings stay empty.
  Silent,
};

// Writes the plain value directly, then calls ParamChanged so the effect takes it in.
void SetPlain(QuorlaOrvane& effect, int32_t idx, double value)
{
  effect.Param(idx)->mPlainValue = value;
  effect.ParamChanged(idx, false);
}

// Warms the effect up through whole blocks, takes one block's work, then times one stage over and
// over on that work. The stage runs in two lanes or, when wide is set, four.
void BM_Stage(benchmark::State& state, Stage stage, Input input, bool wide)
{
  // Held for the whole function, so the warm-up blocks and the timed loop run under the same mode.
  ScopedFlushDenormals flushDenormals;
  StageEffect effect;
  effect.StoreSampleRate(kRate);
  effect.SetMaxBlockSize(kChunk);
  effect.ResetProcessing();
  effect.mTransport.mBeatsPerMinute = 120.0;
  std::vector<double> inL(kChunk, 0.0), inR(kChunk, 0.0), outL(kChunk), outR(kChunk);
  if (input == Input::Busy)
  {
    SetPlain(effect, LfoModAmount, 50.0);
    SetPlain(effect, LeftFeedback, 87.0);
    SetPlain(effect, RightFeedback, 87.0);
    // This is the generator of the block bench. From seed 1 the first step gives 1015568748, so
    // inL[0] ≈ 0.2365 and inR[0] ≈ -0.1655. The right channel is always -0.7 times the left.
    uint32_t seed = 1;
    for (int32_t i = 0; i < kChunk; ++i)
    {
      seed = seed * 1664525u + 1013904223u;
      // The signed cast spreads the 32-bit state over [-0.5, 0.5).
      inL[i] = (static_cast<int32_t>(seed) / 2147483648.0) * 0.5;
      inR[i] = -0.7 * inL[i];
    }
  }
  double* ins[2] = {inL.data(), inR.data()};
  double* outs[2] = {outL.data(), outR.data()};
  // Two seconds, so the smoothers settle and the lines fill.
  for (int32_t block = 0; block < 2 * static_cast<int32_t>(kRate) / kChunk; ++block)
    effect.ProcessBlockDouble(ins, outs, kChunk);

  // Taken after the warm-up, so the work holds settled smoothers and filled lines. Every iteration
  // then reuses it.
  DelayWork work = effect.BeginWork(ins, outs, kChunk);
  ParamSmoother* const smoothers = work.smoothers;
  for (auto _ : state)
  {
    // Sets every smoother halfway to its target, outside the timed part, so each iteration glides
    // again. For example, a target of 0.8 starts from 0.4.
    if (stage == Stage::Smoothers)
    {
      state.PauseTiming();
      for (int32_t i = 0; i < DelayParamCount; ++i) smoothers[i].mCurrent = 0.5 * smoothers[i].mTarget;
      state.ResumeTiming();
    }
    // False means the stage does not apply. For example, SilentChunk finds the rings not empty.
    if (!(wide ? RunStageAvx(stage, work, kRepeats) : RunStageTwoLanes(stage, work, kRepeats)))
    {
      state.SkipWithError("the stage does not apply to this state");
      break;
    }
    benchmark::DoNotOptimize(outL.data());
    benchmark::ClobberMemory();
  }
  // kIsRate with kInvert turns frames per second into seconds per frame, counted as iterations *
  // 256 * 64.
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRepeats * kChunk,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct StageCase
{
  const char* name;
  Stage stage;
  Input input;
};

// Silent chunks are measured only on the silent input, where the rings stay empty.
const StageCase kCases[] = {
  {"chunk", Stage::Chunk, Input::Busy},
  {"chunk_smoothers_gliding", Stage::Smoothers, Input::Busy},
  {"gain", Stage::Gain, Input::Busy},
  {"vintage_input", Stage::VintageInput, Input::Busy},
  {"lfo", Stage::Lfo, Input::Busy},
  {"read_positions", Stage::ReadPositions, Input::Busy},
  {"delay_lines_filters_meter_noise", Stage::DelayLines, Input::Busy},
  {"saturate_wet", Stage::SaturateWet, Input::Busy},
  {"mix", Stage::Mix, Input::Busy},
  {"show_meter", Stage::ShowMeter, Input::Busy},
  {"silent_chunk", Stage::SilentChunk, Input::Silent},
  {"chunk_silence_defaults", Stage::Chunk, Input::Silent},
};
}  // namespace

int main(int argc, char** argv)
{
  for (bool wide : {false, true})
  {
    // The four-lane cases are registered only on processors with AVX, so their names appear only
    // there.
    if (wide && !ProcessorHasAvx()) continue;
    for (const StageCase& c : kCases)
    {
      const std::string name = std::string(wide ? "avx/" : "sse2/") + c.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_Stage, c.stage, c.input, wide);
    }
  }
  // The library takes its own flags. Any other argument ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
