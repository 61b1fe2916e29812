// processing.*: render calls of every component, oversize blocks and bypass.

#include <cstring>

#include "hosts/qo-aax-host/Validate.h"

namespace qoaax {

namespace {

// Renders input in one call of frames frames or in calls of block frames, and
// returns the outputs one channel after the other.
std::vector<float> RenderNoise(ModuleUnderTest& m, int32_t frames, int32_t block, bool& made)
{
  // Each call makes a fresh instance, so both renders start from the same state.
  std::unique_ptr<HostInstance> instance = m.MakeInstance(m.MainComponent());
  made = instance != nullptr;
  if (!made) return {};
  // Channel-major layout: output channel c occupies out[c * frames, (c + 1) * frames).
  std::vector<float> out(static_cast<size_t>(frames * instance->OutputChannels()));
  // The same seed in every call gives both renders identical input.
  qohost::Rng noise(3);
  std::vector<std::vector<float>> input(static_cast<size_t>(instance->InputChannels()));
  for (auto& channel : input)
  {
    for (int32_t i = 0; i < frames; ++i) channel.push_back(noise.Sample());
  }
  for (int32_t at = 0; at < frames; at += block)
  {
    // The last call takes what remains. With frames 3000 and block 128, 23 calls of 128 leave a
    // final call of 56.
    const int32_t n = frames - at < block ? frames - at : block;
    for (int32_t c = 0; c < instance->InputChannels(); ++c)
    {
      std::memcpy(instance->Input(c, n), input[static_cast<size_t>(c)].data() + at, sizeof(float) * n);
    }
    instance->Render(n);
    for (int32_t c = 0; c < instance->OutputChannels(); ++c)
    {
      std::memcpy(out.data() + c * frames + at, instance->Output(c, n), sizeof(float) * n);
    }
  }
  return out;
}

}  // namespace

void CheckProcessing(ModuleUnderTest& m)
{
  // If any component fails to instantiate, the function returns at once, so the later oversize and
  // bypass checks are not made.
  for (int32_t k = 0; k < m.ComponentCount(); ++k)
  {
    std::unique_ptr<HostInstance> instance = m.MakeInstance(k);
    if (!instance) return;
    qohost::Rng noise(5);
    bool finite = true;
    // Zero frames is included. The generator carries on across the four sizes, so each call gets
    // new input.
    for (int32_t frames : {0, 1, 64, 1024})
    {
      FillNoise(*instance, frames, noise);
      instance->Render(frames);
      finite = finite && OutputsFinite(*instance, frames);
    }
    m.Check("processing.render." + std::to_string(k),
            "component " + std::to_string(k) + " renders 0, 1, 64 and 1024 frames to finite output", finite);
  }

  bool madeLarge = false;
  bool madeSmall = false;
  const std::vector<float> large = RenderNoise(m, 3000, 3000, madeLarge);
  // Vector equality compares every float of both renders exactly.
  const std::vector<float> small = RenderNoise(m, 3000, 100, madeSmall);
  if (madeLarge && madeSmall)
  {
    m.Check("processing.oversize-block", "one call of 3000 frames gives the output of calls of 100 frames",
            large == small);
  }

  std::unique_ptr<HostInstance> instance = m.MakeInstance(m.MainComponent());
  if (!instance) return;
  // Output c is compared with input c, so the counts must match.
  if (instance->InputChannels() != instance->OutputChannels())
  {
    m.Skip("processing.bypass", "inputs and outputs differ in number");
    return;
  }
  char bypass[64] = {};
  instance->Parameters()->GetMasterBypassParameter(bypass, sizeof bypass);
  instance->Parameters()->ApplyHostParameterChange(bypass, 1.0);
  qohost::Rng noise(9);
  bool same = true;
  for (int block = 0; block < 4; ++block)
  {
    FillNoise(*instance, 512, noise);
    instance->Render(512);
    for (int32_t c = 0; c < instance->OutputChannels(); ++c)
    {
      // memcmp compares bits, so -0.0 against 0.0 counts as a difference.
      same = same && std::memcmp(instance->Output(c, 512), instance->Input(c, 512), 512 * sizeof(float)) == 0;
    }
  }
  m.Check("processing.bypass", "with the master bypass on, the output is the input, bit for bit", same);
}

}  // namespace qoaax
