// The delay effect over PlugVST3, as a host sees it.

#include "Buffers.h"
#include "PlugFixture.h"

#include "effect/QuorlaOrvane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>

using namespace Vst;

namespace {

// Each test gets a fresh QuorlaOrvane instance through Make, so parameter, preset and bypass
// changes made by one test never reach the next.
class Effect : public PlugFixture<QuorlaOrvane>
{
protected:
  void SetUp() override { Make(); }
  // Formats the parameter's current normalized value through the plugin's own string conversion,
  // so the text is what a host would display; a refused conversion is recorded as a test failure
  // but the text is still returned.
  std::string CurrentText(ParamID id)
  {
    String128 text{};
    EXPECT_EQ(plug->getParamStringByValue(id, plug->getParamNormalized(id), text), kResultOk);
    return Text(text);
  }
};

TEST_F(Effect, HostSeesPresetBypassAndTheSeventeenParameters)
{
  // 19 is the preset and bypass parameters followed by the seventeen effect parameters.
  ASSERT_EQ(plug->getParameterCount(), 19);
  ParameterInfo info{};
  ASSERT_EQ(plug->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(Text(info.title), "Preset");
  // The preset parameter has 17 steps for 17 programs, so its top value selects index 17, one past
  // the last program, as the preset test below shows.
  EXPECT_EQ(info.stepCount, 17);
  ASSERT_EQ(plug->getParameterInfo(1, info), kResultOk);
  EXPECT_EQ(Text(info.title), "Bypass");
  const char* titles[] = {"Left Delay Time",
                          "Right Delay Time",
                          "Link delay time",
                          "Left Feedback",
                          "Right Feedback",
                          "Link delay feedback",
                          "Left Delay Time Sync",
                          "Right Delay Time Sync",
                          "LFO Frequency",
                          "LFO Mod. Amount",
                          "Vintage",
                          "Input Level",
                          "Dry/Wet",
                          "Left feedback pan",
                          "Right feedback pan",
                          "Left delay pan",
                          "Right delay pan"};
  // Host index i + 2 maps to effect id i because the preset and bypass parameters take host
  // indices 0 and 1.
  for (int32 i = 0; i < 17; ++i)
  {
    ASSERT_EQ(plug->getParameterInfo(i + 2, info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
    EXPECT_EQ(Text(info.title), titles[i]);
    EXPECT_EQ(info.unitId, 0);
    const IParam* param = plug->Param(i);
    // The default the host is told must equal the parameter's own normalization of its plain
    // default, so a host reset lands on that plain default.
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, param->Normalize(param->mDefaultValue)) << titles[i];
  }
  EXPECT_EQ(plug->getUnitCount(), 1);
}

TEST_F(Effect, DefaultsReadAsTheEffectShowsThem)
{
  // Both default syncs are on, and until a block brings a tempo a synced side takes 5000 ms.
  const char* expected[] = {"5000", "5000", "off", "10", "10",   "off", "- 2 -", "- 4 -", "1.00",
                            "0.0",  "on",   "0.0", "50", "-100", "100", "-100",  "100"};
  // expected is indexed by parameter id, so its order must follow the title list above.
  for (ParamID id = 0; id < 17; ++id) EXPECT_EQ(CurrentText(id), expected[id]) << id;
}

TEST_F(Effect, ProgramsAreThePresets)
{
  ProgramListInfo list{};
  ASSERT_EQ(plug->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.programCount, 17);
  String128 name{};
  const auto id = static_cast<ProgramListID>(kPresetParamId);
  ASSERT_EQ(plug->getProgramName(id, 0, name), kResultOk);
  EXPECT_EQ(Text(name), "Default");
  ASSERT_EQ(plug->getProgramName(id, 8, name), kResultOk);
  EXPECT_EQ(Text(name), "Neverending Story");
  ASSERT_EQ(plug->getProgramName(id, 16, name), kResultOk);
  EXPECT_EQ(Text(name), "- User -");
}

TEST_F(Effect, PresetParameterAndStateOfSeventeenValues)
{
  ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
  ASSERT_EQ(plug->setupProcessing(setup), kResultOk);
  // 0.5 selects index 8 of the 17 programs; 1.0 selects 17, which is refused, so the index stays 8
  // from the first pass. Bypass is sent in the same block so the state saved below carries it.
  for (double value : {0.5, 1.0})
  {
    FakeChanges changes;
    changes.Add(kPresetParamId, {{0, value}});
    changes.Add(kBypassParamId, {{0, 1.0}});
    ProcessData flush{};
    flush.inputParameterChanges = &changes;
    ASSERT_EQ(plug->process(flush), kResultOk);
    EXPECT_EQ(plug->CurrentPresetIndex(), 8);  // 1.0 gives index 17, which is refused
  }
  // Applying preset 8 set Dry/Wet to 42, the value the saved state must carry.
  EXPECT_EQ(plug->Param(DryWet)->mPlainValue, 42.0);

  FakeStream stream;
  ASSERT_EQ(plug->getState(&stream), kResultOk);
  // 140 bytes are seventeen 8-byte values (136 bytes) followed by a 4-byte bypass flag whose
  // little-endian value is 1.
  ASSERT_EQ(stream.mData.size(), 140u);
  EXPECT_EQ(std::vector<uint8_t>(stream.mData.begin() + 136, stream.mData.end()), (std::vector<uint8_t>{1, 0, 0, 0}));

  // A second instance shows the bytes alone restore bypass and parameter values; its reference
  // count must reach zero when released after terminate.
  QuorlaOrvane* other = new QuorlaOrvane;
  ASSERT_EQ(other->initialize(&app), kResultOk);
  FakeStream restore(stream.mData);
  ASSERT_EQ(other->setState(&restore), kResultOk);
  EXPECT_EQ(other->getParamNormalized(kBypassParamId), 1.0);
  EXPECT_EQ(other->Param(LfoModAmount)->mPlainValue, 0.0);
  EXPECT_EQ(other->Param(DryWet)->mPlainValue, 42.0);
  other->terminate();
  EXPECT_EQ(other->release(), 0u);
}

TEST_F(Effect, ProcessesBothSampleSizes)
{
  // Both blocks are built each round but only the one matching the set-up's sample size is
  // processed; an impulse at sample 0 drives the delay.
  for (int32 size : {kSample32, kSample64})
  {
    ProcessSetup setup{kRealtime, size, 256, 44100.0};
    ASSERT_EQ(plug->setupProcessing(setup), kResultOk);
    HostBlock<float> block32({2}, {2}, 256);
    HostBlock<double> block64({2}, {2}, 256);
    block32.In(0, 0)[0] = 1.0f;
    block64.In(0, 0)[0] = 1.0;
    ProcessData& data = size == kSample32 ? block32.Data() : block64.Data();
    ASSERT_EQ(plug->process(data), kResultOk);
    for (int c = 0; c < 2; ++c)
    {
      for (int s = 0; s < 256; ++s)
      {
        const double out = size == kSample32 ? block32.Out(0, c)[s] : block64.Out(0, c)[s];
        // -7.0 is the value the processor tests read from host outputs the plugin never wrote, so
        // it flags an unwritten sample.
        ASSERT_TRUE(std::isfinite(out) && out != -7.0) << size << " " << c << " " << s;
      }
    }
  }
}

// The host's two threads at once: the audio thread processes blocks that carry
// parameter, preset and bypass changes, while the user-interface thread sets
// and reads values through the controller, saves and restores the state and
// applies presets. The output stays finite and within what the effect can
// produce; the thread-sanitizer build reports any field both threads touch
// without a lock or an atomic (the parameter values, the bypass flag).
TEST_F(Effect, AudioAndUserInterfaceThreadsAtOnce)
{
  // 10000 blocks of 64 frames give the interface thread many chances to overlap the audio thread.
  constexpr int32 kFrames = 64;
  constexpr int kBlocks = 10000;
  ProcessSetup setup{kRealtime, kSample32, kFrames, 48000.0};
  ASSERT_EQ(plug->setupProcessing(setup), kResultOk);
  std::atomic<bool> audioDone{false};
  int outOfBounds = 0;
  std::thread audio([&] {
    // A fixed seed keeps the input noise the same from run to run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    HostBlock<float> block({2}, {2}, kFrames);
    for (int i = 0; i < kBlocks; ++i)
    {
      for (int c = 0; c < 2; ++c)
        for (int s = 0; s < kFrames; ++s) block.In(0, c)[s] = sample(random);
      FakeChanges changes;
      // Each block changes one effect parameter, cycling ids 0 to 16, to a value in tenths from
      // 0.0 to 1.0.
      changes.Add(static_cast<ParamID>(i % 17), {{0, (i % 11) / 10.0}});
      // Every 50th block selects a preset: (i / 50 % 17) / 17.0 walks indices 0 to 16 on exact
      // step boundaries.
      if (i % 50 == 0) changes.Add(kPresetParamId, {{0, (i / 50 % 17) / 17.0}});
      // Every 70th block sends bypass, on at multiples of 140 and off between, so bypass
      // alternates.
      if (i % 70 == 0) changes.Add(kBypassParamId, {{0, i % 140 == 0 ? 1.0 : 0.0}});
      block.Data().inputParameterChanges = &changes;
      plug->process(block.Data());
      for (int c = 0; c < 2; ++c)
        for (int s = 0; s < kFrames; ++s) outOfBounds += !(std::fabs(block.Out(0, c)[s]) <= 3.0f);
    }
    audioDone = true;
  });

  int round = 0;
  // The interface loop runs only while the audio thread is still processing, so its rounds overlap
  // the blocks.
  for (; !audioDone; ++round)
  {
    const auto id = static_cast<ParamID>(round % 17);
    plug->setParamNormalized(id, (round % 7) / 6.0);
    String128 text{};
    plug->getParamStringByValue(id, plug->getParamNormalized(id), text);
    plug->getParamNormalized(kBypassParamId);
    FakeStream saved;
    plug->getState(&saved);
    FakeStream restore(saved.mData);
    plug->setState(&restore);
    // ApplyPreset is called directly every fifth round, racing the preset changes the audio thread
    // receives.
    if (round % 5 == 0) plug->ApplyPreset(round % 17);
  }
  audio.join();
  EXPECT_EQ(outOfBounds, 0);
  // At least one round must have run, or both threads were never active at once.
  EXPECT_GT(round, 0);
}

}  // namespace
