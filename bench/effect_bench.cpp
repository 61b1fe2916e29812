// Nanoseconds per stereo frame of the effect's block processor at 48 kHz in
// 512-frame blocks; the counter "per_frame" is the figure to read.
#include "effect/QuorlaOrvane.h"
#include "graphics/IGraphics.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
// Pans flip every 4 s, so their smoothers keep gliding towards 0 and 1.
constexpr int32_t kBlocksPerPanFlip = 375;

enum class Case
{
  DefaultsSilence,
  VintageLfoFeedbackNoise,
  VintageOffNoise,
  PansExtremeDry,
  BouncingRobotNoise,  // the heaviest factory preset: LFO 100 %, feedback 87 %
};

// The effect, with the lanes it runs chosen by --lanes.
class BenchEffect : public QuorlaOrvane
{
public:
  using QuorlaOrvane::mWideLanes;

  // The block without the meter's pushes to an editor.
  void DropEditor()
  {
    delete mEditorGraphics;
    mEditorGraphics = nullptr;
  }
};

bool gSse2Lanes = false;
bool gNoEditor = false;

void SetPlain(QuorlaOrvane& effect, int32_t idx, double value)
{
  effect.Param(idx)->mPlainValue = value;
  effect.ParamChanged(idx, false);
}

void SetPans(QuorlaOrvane& effect, double sign)
{
  SetPlain(effect, LeftFeedbackPan, 100.0 * sign);
  SetPlain(effect, RightFeedbackPan, -100.0 * sign);
  SetPlain(effect, LeftDelayPan, 100.0 * sign);
  SetPlain(effect, RightDelayPan, -100.0 * sign);
}

void FillNoise(std::vector<double>& samples, uint32_t seed)
{
  for (double& s : samples)
  {
    seed = seed * 1664525u + 1013904223u;
    s = (static_cast<int32_t>(seed) / 2147483648.0) * 0.5;
  }
}

void BM_Process(benchmark::State& state, Case which)
{
  BenchEffect effect;
  if (gSse2Lanes) effect.mWideLanes = false;
  if (gNoEditor) effect.DropEditor();
  effect.StoreSampleRate(kRate);
  effect.SetMaxBlockSize(kBlock);
  effect.ResetProcessing();
  effect.mTransport.mBeatsPerMinute = 120.0;

  // 4 s of input, played in a loop.
  const int32_t loopFrames = 4 * static_cast<int32_t>(kRate) / kBlock * kBlock;
  std::vector<double> inL(loopFrames, 0.0), inR(loopFrames, 0.0);
  std::vector<double> outL(kBlock), outR(kBlock);
  switch (which)
  {
    case Case::DefaultsSilence: break;
    case Case::VintageLfoFeedbackNoise:
      SetPlain(effect, LfoModAmount, 50.0);
      SetPlain(effect, LeftFeedback, 87.0);
      SetPlain(effect, RightFeedback, 87.0);
      FillNoise(inL, 1);
      FillNoise(inR, 2);
      break;
    case Case::VintageOffNoise:
      SetPlain(effect, Vintage, 0.0);
      FillNoise(inL, 3);
      FillNoise(inR, 4);
      break;
    case Case::PansExtremeDry:
      SetPlain(effect, DryWet, 0.0);
      SetPans(effect, 1.0);
      FillNoise(inL, 5);
      FillNoise(inR, 6);
      break;
    case Case::BouncingRobotNoise:
      effect.ApplyPreset(1);
      FillNoise(inL, 7);
      FillNoise(inR, 8);
      break;
  }

  int64_t block = 0;
  double sign = 1.0;
  for (auto _ : state)
  {
    const int32_t offset = static_cast<int32_t>(block * kBlock % loopFrames);
    double* ins[2] = {inL.data() + offset, inR.data() + offset};
    double* outs[2] = {outL.data(), outR.data()};
    effect.ProcessBlockDouble(ins, outs, kBlock);
    benchmark::DoNotOptimize(outL.data());
    benchmark::ClobberMemory();
    if (which == Case::PansExtremeDry && ++block % kBlocksPerPanFlip == 0)
    {
      state.PauseTiming();
      sign = -sign;
      SetPans(effect, sign);
      state.ResumeTiming();
    }
    else if (which != Case::PansExtremeDry)
    {
      ++block;
    }
  }
  // CPU seconds per frame, shown with an SI prefix ("21.5n" is 21.5 ns).
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}  // namespace

// Our own flags: --frames=N runs every case for N / 512 whole blocks, so with N
// a multiple of 512 the figures compare with another program timed on N frames;
// --lanes=sse2 runs the two-lane frame loop where four lanes would run;
// --no-editor runs the effect without its editor, as no host does.
int main(int argc, char** argv)
{
  int64_t frames = 0;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i)
  {
    const std::string arg = argv[i];
    if (arg.rfind("--frames=", 0) == 0)
      frames = std::stoll(arg.substr(9));
    else if (arg == "--lanes=sse2")
      gSse2Lanes = true;
    else if (arg == "--no-editor")
      gNoEditor = true;
    else
      args.push_back(argv[i]);
  }
  const std::pair<const char*, Case> cases[] = {
    {"defaults_silence", Case::DefaultsSilence},
    {"vintage_lfo50_feedback87_noise", Case::VintageLfoFeedbackNoise},
    {"vintage_off_noise", Case::VintageOffNoise},
    {"pans_extreme_drywet0_noise", Case::PansExtremeDry},
    {"bouncing_robot_noise", Case::BouncingRobotNoise},
  };
  for (const auto& [name, which] : cases)
  {
    auto* bench = benchmark::RegisterBenchmark(name, BM_Process, which);
    if (frames > 0) bench->Iterations(frames / kBlock);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
