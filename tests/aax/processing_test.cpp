/*
 * Tests the render path. Instances are made from a described module, their inputs are filled with
 * seeded noise, and their outputs are compared with the inputs (bypass) or with another instance
 * rendered another way: whole against sub-blocks, zeroed against null inputs, partial against full
 * output lists. RenderWithBuffers and the test without a bypass build render records by hand and
 * call AAX_CPlugParameters::RenderCallback directly. This lets the host's lists, buffers, frame
 * count and transport node be null.
 */
#include "effect/QuorlaOrvane.h"
#include "tests/aax/AaxTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace aaxtest;

namespace {

// A linear congruential step per sample. seed >> 8 keeps the top 24 bits (0 to 2^24 - 1).
// Subtracting 2^23 and dividing by 2^24 gives [-0.5, 0.5), so a shifted value of 0 gives -0.5. The
// seed carries from one channel to the next, so the channels differ, and equal seeds give two
// instances identical input.
void FillNoise(qoaax::HostInstance& instance, int32_t frames, uint32_t seed)
{
  for (int32_t c = 0; c < instance.InputChannels(); ++c)
  {
    float* in = instance.Input(c, frames);
    for (int32_t i = 0; i < frames; ++i)
    {
      seed = seed * 1664525u + 1013904223u;
      in[i] = static_cast<float>(static_cast<int32_t>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 24);
    }
  }
}

// Channels are laid end to end, channel c starting at c * frames. The tests find the right channel
// at begin() + frames.
std::vector<float> Outputs(qoaax::HostInstance& instance, int32_t frames)
{
  std::vector<float> out;
  for (int32_t c = 0; c < instance.OutputChannels(); ++c)
  {
    const float* channel = instance.Output(c, frames);
    out.insert(out.end(), channel, channel + frames);
  }
  return out;
}

// Renders one block of instance with the host's own buffer lists in its record.
void RenderWithBuffers(const qoaax::HostInstance& instance, float** inputs, float** outputs, int32_t frames)
{
  // Copies the instance's own record, so the fields left unchanged stay valid, then swaps in the
  // buffer lists. mBufferLength points at the parameter frames, which lives for the whole call.
  AAXRenderRecord record;
  std::memcpy(&record, instance.Record(), sizeof record);
  record.mAudioInputs = inputs;
  record.mAudioOutputs = outputs;
  record.mBufferLength = &frames;
  // RenderCallback takes a begin/end range of record pointers; this one holds a single record.
  void* records[] = {&record};
  AAX_CPlugParameters::RenderCallback(records, records + 1);
}

}  // namespace

TEST(AaxProcessing, AMonoHostLayoutOnTheStereoEffect)
{
  std::unique_ptr<DescribedModule> module = DescribeModule();
  // Layout 0 makes a mono host instance of the stereo effect.
  std::unique_ptr<qoaax::HostInstance> mono = MakeInstance(*module, 0);
  ASSERT_TRUE(mono);
  ASSERT_EQ(1, mono->InputChannels());
  ConsoleCapture console;
  FillNoise(*mono, 256, 1);
  mono->Render(256);
  EXPECT_EQ("attach input buffers: 0 - 2\nattaching channel 0 ...done\nattaching channel 1 ...done\n", console.Take())
    << "the effect's two inputs are bound, the host's one of them connected";
  // Every sample must be finite and the total energy above zero, so the single output carries
  // signal.
  double energy = 0.0;
  for (float v : Outputs(*mono, 256))
  {
    ASSERT_TRUE(std::isfinite(v));
    energy += v * v;
  }
  EXPECT_GT(energy, 0.0) << "the dry signal reaches the one output";
}

TEST(AaxProcessing, BypassCopiesTheInputBitForBit)
{
  std::unique_ptr<DescribedModule> module = DescribeModule();
  std::unique_ptr<qoaax::HostInstance> instance = MakeInstance(*module, 1);
  ASSERT_TRUE(instance);
  instance->Parameters()->ApplyHostParameterChange("MasterBypassID", 1.0);
  FillNoise(*instance, 700, 2);
  // 700 frames of noise with bypass on; both outputs must equal their inputs byte for byte.
  instance->Render(700);
  for (int32_t c = 0; c < 2; ++c)
  {
    EXPECT_EQ(0, std::memcmp(instance->Input(c, 700), instance->Output(c, 700), 700 * sizeof(float))) << c;
  }
}

// The host may pass more frames than the 1024 it promises: they are processed in sub-blocks.
TEST(AaxProcessing, OversizeBlocksEqualTheSameAudioInSmallBlocks)
{
  std::unique_ptr<DescribedModule> module = DescribeModule();
  std::unique_ptr<qoaax::HostInstance> whole = MakeInstance(*module, 1);
  std::unique_ptr<qoaax::HostInstance> split = MakeInstance(*module, 1);
  ASSERT_TRUE(whole && split);
  // 2500 frames exceeds 1024, so the whole render is split internally. The split instance gets the
  // same noise in 25 renders of 100 frames.
  constexpr int32_t kFrames = 2500;
  FillNoise(*whole, kFrames, 3);
  whole->Render(kFrames);
  const std::vector<float> expected = Outputs(*whole, kFrames);

  std::vector<float> got(expected.size());
  FillNoise(*split, kFrames, 3);
  std::vector<std::vector<float>> input;
  // The full noise is kept apart, because each block is written into the instance's input buffer
  // before it renders.
  for (int32_t c = 0; c < 2; ++c) input.emplace_back(split->Input(c, kFrames), split->Input(c, kFrames) + kFrames);
  for (int32_t at = 0; at < kFrames; at += 100)
  {
    for (int32_t c = 0; c < 2; ++c) std::memcpy(split->Input(c, 100), input[c].data() + at, 100 * sizeof(float));
    split->Render(100);
    for (int32_t c = 0; c < 2; ++c)
      std::memcpy(got.data() + c * kFrames + at, split->Output(c, 100), 100 * sizeof(float));
  }
  // Exact equality: the output must not depend on how the host sizes its blocks.
  EXPECT_TRUE(expected == got);
}

// Outputs the host gives no buffer for are never written; the others carry
// what a render into every output gives there.
TEST(AaxProcessing, OnlyTheOutputsTheHostGivesAreWritten)
{
  std::unique_ptr<DescribedModule> module = DescribeModule();
  std::unique_ptr<qoaax::HostInstance> full = MakeInstance(*module, 1);
  ASSERT_TRUE(full);
  constexpr int32_t kFrames = 256;
  FillNoise(*full, kFrames, 4);
  full->Render(kFrames);
  // The reference output: the same seed rendered with both outputs given.
  const std::vector<float> expected = Outputs(*full, kFrames);

  const struct
  {
    bool left;
    bool right;
    bool list;
  } cases[] = {{true, false, true}, {false, true, true}, {false, false, true}, {false, false, false}};
  for (const auto& c : cases)
  {
    std::unique_ptr<qoaax::HostInstance> partial = MakeInstance(*module, 1);
    ASSERT_TRUE(partial);
    FillNoise(*partial, kFrames, 4);
    std::vector<float> left(kFrames, 7.0f);
    std::vector<float> right(kFrames, 7.0f);
    float* inputs[] = {partial->Input(0, kFrames), partial->Input(1, kFrames)};
    float* outputs[] = {c.left ? left.data() : nullptr, c.right ? right.data() : nullptr};
    RenderWithBuffers(*partial, inputs, c.list ? outputs : nullptr, kFrames);
    EXPECT_TRUE(!c.left || std::equal(left.begin(), left.end(), expected.begin()));
    EXPECT_TRUE(!c.right || std::equal(right.begin(), right.end(), expected.begin() + kFrames));
  }
}

namespace {
// An instance whose master bypass was not made.
class EffectWithoutBypass : public QuorlaOrvane
{
public:
  EffectWithoutBypass() : QuorlaOrvane(PlugInstanceInfo{}) {}
  // Runs the base declaration, then drops the bypass pointer, so rendering must work with no
  // bypass.
  AAX_Result DeclareHostParameters() override
  {
    const AAX_Result result = QuorlaOrvane::DeclareHostParameters();
    mMasterBypass = nullptr;
    return result;
  }
};
}  // namespace

TEST(AaxProcessing, WithoutAMasterBypassTheBlockIsProcessed)
{
  std::unique_ptr<DescribedModule> module = DescribeModule();
  std::unique_ptr<qoaax::HostInstance> reference = MakeInstance(*module, 1);
  ASSERT_TRUE(reference);
  constexpr int32_t kFrames = 256;
  FillNoise(*reference, kFrames, 5);
  reference->Render(kFrames);
  const std::vector<float> processed = Outputs(*reference, kFrames);

  EffectWithoutBypass plug;
  qoaax::HostController controller;
  controller.mInputFormat = controller.mOutputFormat = AAX_StemFormatForChannels(2);
  // Stereo formats and no automation. The plug is rendered through a record built by hand, not
  // through a host instance.
  ASSERT_EQ(AAX_SUCCESS, plug.Initialize(&controller, nullptr));
  std::vector<float> out(2 * kFrames, 7.0f);
  float* inputs[] = {reference->Input(0, kFrames), reference->Input(1, kFrames)};
  float* outputs[] = {out.data(), out.data() + kFrames};
  int32_t frames = kFrames;
  qoaax::HostTransport transport;
  // The record's private data holds the address of a pointer to the object through its
  // AAX_CPlugParameters base. The render callback gets the instance from there.
  void* self = static_cast<AAX_CPlugParameters*>(&plug);
  // Value-initialized, so every field not set below is null.
  AAXRenderRecord record{};
  record.mAudioInputs = inputs;
  record.mAudioOutputs = outputs;
  record.mBufferLength = &frames;
  record.mTransportNode = &transport;
  record.mPrivateData = &self;
  void* records[] = {&record};
  AAX_CPlugParameters::RenderCallback(records, records + 1);
  // The input differs from the processed output, so out == processed can tell processing apart
  // from input passed through.
  EXPECT_NE(0, std::memcmp(inputs[0], processed.data(), kFrames * sizeof(float))) << "processing changes the input";
  EXPECT_TRUE(out == processed) << "the effect's output, not the input passed through";
}

// A connected input the host gives a null buffer for renders as silence
// would, in every sub-block of an oversize call.
TEST(AaxProcessing, ANullInputBufferIsSilence)
{
  std::unique_ptr<DescribedModule> module = DescribeModule();
  constexpr int32_t kFrames = 1500;
  // 0 gives a null left input, 1 a null right input, -1 both. 1500 frames spans two sub-blocks of
  // at most 1024.
  for (const int32_t silent : {0, 1, -1})
  {
    std::unique_ptr<qoaax::HostInstance> zeros = MakeInstance(*module, 1);
    std::unique_ptr<qoaax::HostInstance> nulls = MakeInstance(*module, 1);
    ASSERT_TRUE(zeros && nulls);
    FillNoise(*zeros, kFrames, 6);
    for (int32_t c = 0; c < 2; ++c)
    {
      // The reference zeroes exactly the channels the other instance will get as null buffers.
      if (silent == c || silent < 0) std::fill_n(zeros->Input(c, kFrames), kFrames, 0.0f);
    }
    zeros->Render(kFrames);

    std::vector<float> left(kFrames, 7.0f);
    std::vector<float> right(kFrames, 7.0f);
    // Channels that are not silent reuse the reference's noise buffers, so only the null channels
    // differ from the zeroed reference.
    float* inputs[] = {silent == 0 || silent < 0 ? nullptr : zeros->Input(0, kFrames),
                       silent == 1 || silent < 0 ? nullptr : zeros->Input(1, kFrames)};
    float* outputs[] = {left.data(), right.data()};
    RenderWithBuffers(*nulls, inputs, outputs, kFrames);
    const std::vector<float> expected = Outputs(*zeros, kFrames);
    EXPECT_TRUE(std::equal(left.begin(), left.end(), expected.begin())) << "silent input " << silent;
    EXPECT_TRUE(std::equal(right.begin(), right.end(), expected.begin() + kFrames)) << "silent input " << silent;
  }
}

// Record fields a host leaves null: no frame count renders no frame, no
// transport node leaves the tempo at 0, no list of inputs reads silence.
TEST(AaxProcessing, NullRecordFieldsRenderNothingOrSilence)
{
  std::unique_ptr<DescribedModule> module = DescribeModule();
  std::unique_ptr<qoaax::HostInstance> silent = MakeInstance(*module, 1);
  std::unique_ptr<qoaax::HostInstance> nulls = MakeInstance(*module, 1);
  ASSERT_TRUE(silent && nulls);
  constexpr int32_t kFrames = 64;
  // A first render with the instance's own transport sets the tempo to 120, so the reset to 0
  // below is a real change.
  nulls->Render(kFrames);
  ASSERT_EQ(120.0, PlugOf(*nulls)->HostTempo());

  std::vector<float> out(2 * kFrames, 7.0f);
  float* outputs[] = {out.data(), out.data() + kFrames};
  AAXRenderRecord record;
  std::memcpy(&record, nulls->Record(), sizeof record);
  record.mAudioInputs = nullptr;
  record.mAudioOutputs = outputs;
  record.mBufferLength = nullptr;
  record.mTransportNode = nullptr;
  void* records[] = {&record};
  AAX_CPlugParameters::RenderCallback(records, records + 1);
  // With no frame count, nothing is written and every sample keeps its 7.0 fill.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 7.0f; })) << "no frame is written";
  EXPECT_EQ(0.0, PlugOf(*nulls)->HostTempo()) << "no transport is kept from the call before";

  // Now 64 frames are given, but still no input list, so the inputs read as silence.
  int32_t frames = kFrames;
  record.mBufferLength = &frames;
  AAX_CPlugParameters::RenderCallback(records, records + 1);
  // Two blocks of silence, as the instance rendered its first one with silent inputs too.
  silent->Render(kFrames);
  silent->Render(kFrames);
  // Compared with the silent instance's second block, because the null instance has now rendered
  // two blocks too.
  EXPECT_TRUE(out == Outputs(*silent, kFrames)) << "the inputs read silence";
}
