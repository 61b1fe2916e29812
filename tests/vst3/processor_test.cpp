// Buses and arrangements, processing set-up and the process call: both sample
// sizes, parameter queues, bypass, the preset parameter, transport and MIDI.

#include "Buffers.h"
#include "FakeEffect.h"
#include "PlugFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace Vst;

namespace {

// Returns the audio bus's name, or "(none)" when getBusInfo refuses the index; channels and type
// are written only when their pointers are given. The 128-char buffer holds the UTF-16 name
// converted to 8 bits.
std::string BusName(IComponent* component, BusDirection dir, int32 index, int32* channels = nullptr,
                    BusType* type = nullptr)
{
  BusInfo info{};
  if (component->getBusInfo(kAudio, dir, index, info) != kResultOk) return "(none)";
  if (channels) *channels = info.channelCount;
  if (type) *type = info.busType;
  char name[128];
  Str16ToStr8(name, info.name);
  return name;
}

// Every test starts from a FakeEffect with default options; tests needing other options call Make
// again.
class Processor : public PlugFixture<FakeEffect>
{
protected:
  void SetUp() override { Make(FakeOptions()); }
  // Defaults to 64-frame realtime blocks at 48 kHz; the block size is the largest numSamples
  // process will accept.
  tresult SetUpProcessing(int32 sampleSize, int32 maxBlock = 64, int32 mode = kRealtime, double rate = 48000.0)
  {
    ProcessSetup setup{mode, sampleSize, maxBlock, rate};
    return plug->setupProcessing(setup);
  }
  template <class Sample>
  tresult Process(HostBlock<Sample>& block, IParameterChanges* changes = nullptr, ProcessContext* context = nullptr)
  {
    // Both pointers are always written, so passing null clears changes or a context left by an
    // earlier call on the same block.
    block.Data().inputParameterChanges = changes;
    block.Data().processContext = context;
    return plug->process(block.Data());
  }
  // A block of no buses and no frames that carries parameter changes.
  tresult Flush(IParameterChanges* changes)
  {
    // numSamples stays zero and no bus lists are given, so only the parameter changes take effect;
    // the sample size is copied from the set-up so the block matches it.
    ProcessData data{};
    data.symbolicSampleSize = plug->getProcessSetup().symbolicSampleSize;
    data.inputParameterChanges = changes;
    return plug->process(data);
  }
};

TEST_F(Processor, PublishesOneMainBusEachWay)
{
  int32 channels = 0;
  BusType type = -1;
  EXPECT_EQ(BusName(plug, kInput, 0, &channels, &type), "Main Input");
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(type, kMain);
  EXPECT_EQ(BusName(plug, kOutput, 0, &channels), "Output");
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(plug->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(plug->getBusCount(kEvent, kInput), 0);
  SpeakerArrangement arr = 0;
  EXPECT_EQ(plug->getBusArrangement(kOutput, 0, arr), kResultOk);
  EXPECT_EQ(arr, SpeakerArr::kStereo);
}

TEST_F(Processor, BusArrangements)
{
  SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo, surround = SpeakerArr::k51;
  SpeakerArrangement pair[2] = {stereo, stereo};
  const struct
  {
    const char* what;
    SpeakerArrangement* in;
    int32 nIn;
    SpeakerArrangement* out;
    int32 nOut;
    tresult result;
    const char* input;
    const char* output;
  } cases[] = {
    {"stereo to stereo keeps the buses", &stereo, 1, &stereo, 1, kResultOk, "Main Input", "Output"},
    {"mono to mono replaces both", &mono, 1, &mono, 1, kResultOk, "Input", "Output"},
    {"mono to stereo is no configuration", &mono, 1, &stereo, 1, kResultFalse, "Main Input", "Output"},
    {"5.1 is refused", &surround, 1, &surround, 1, kResultFalse, "Main Input", "Output"},
    {"nothing is refused", nullptr, 0, nullptr, 0, kResultFalse, "Main Input", "Output"},
    {"counts without their lists are refused", nullptr, 1, nullptr, 1, kResultFalse, "Main Input", "Output"},
    {"two inputs without a side chain", pair, 2, &stereo, 1, kResultFalse, "Main Input", "Output"},
  };
  // Each case runs on a fresh plugin so an accepted arrangement cannot change the buses seen by
  // the next; refused cases must leave the names as they were.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Make(FakeOptions());
    EXPECT_EQ(plug->setBusArrangements(c.in, c.nIn, c.out, c.nOut), c.result);
    EXPECT_EQ(BusName(plug, kInput, 0), c.input);
    EXPECT_EQ(BusName(plug, kOutput, 0), c.output);
    EXPECT_EQ(plug->getBusCount(kAudio, kInput), 1);
    // No channel is connected yet because no block has been processed.
    for (int32 i = 0; i < 2; ++i)
    {
      EXPECT_FALSE(plug->InputConnected(i));
      EXPECT_FALSE(plug->OutputConnected(i));
    }
  }
  SpeakerArrangement arr = 0;
  Make(FakeOptions());
  plug->setBusArrangements(&mono, 1, &mono, 1);
  // After an accepted mono arrangement the input bus reports mono.
  EXPECT_EQ(plug->getBusArrangement(kInput, 0, arr), kResultOk);
  EXPECT_EQ(arr, SpeakerArr::kMono);
}

TEST_F(Processor, SpeakerArrangementsByChannelCount)
{
  // Counts 0 and 7 have no arrangement and give 0; the others are the SDK speaker arrangements for
  // 1 to 6 channels.
  const SpeakerArrangement expected[] = {0, 0x80000, 0x3, 0x103, 0xF00000, 0x37, 0x3F, 0};
  for (int32 n = 0; n < 8; ++n) EXPECT_EQ(SpeakerArrangementForChannels(n), expected[n]) << n;
}

TEST_F(Processor, SetupProcessingRecordsTheSetUpAndResets)
{
  ASSERT_EQ(SetUpProcessing(kSample64, 256, kOffline, 96000.0), kResultOk);
  EXPECT_EQ(plug->SampleRate(), 96000.0);
  EXPECT_EQ(plug->BlockSize(), 256);
  EXPECT_EQ(plug->mResets, 1);
  EXPECT_TRUE(plug->IsOfflineRendering());
  // 2 is neither the 32- nor the 64-bit size, so the set-up is refused and the earlier rate, block
  // size and reset count stay.
  EXPECT_EQ(SetUpProcessing(2, 512, kRealtime, 44100.0), kResultFalse);
  EXPECT_EQ(plug->SampleRate(), 96000.0);
  EXPECT_EQ(plug->BlockSize(), 256);
  EXPECT_EQ(plug->mResets, 1);
  EXPECT_EQ(plug->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(plug->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(plug->canProcessSampleSize(2), kResultFalse);
  EXPECT_EQ(plug->getLatencySamples(), 0u);
  EXPECT_EQ(plug->getTailSamples(), 0u);
  EXPECT_EQ(plug->setActive(1), kResultOk);
  EXPECT_EQ(plug->setActive(0), kResultOk);
  // setActive calls are recorded in the order they arrive.
  EXPECT_EQ(plug->mActive, (std::vector<bool>{true, false}));
}

// FakeEffect writes input times gain plus 1000 times the channel index, so each output channel can
// be told apart; the cast makes the comparison exact at the block's sample type.
template <class Sample>
void ExpectProcessed(HostBlock<Sample>& block, int frames, double gain = 1.0)
{
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < frames; ++s)
      ASSERT_EQ(block.Out(0, c)[s], static_cast<Sample>(block.In(0, c)[s] * gain + 1000.0 * c)) << c << " " << s;
}

TEST_F(Processor, Float64BuffersAreProcessedInPlaceOfTheHostsOwn)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  HostBlock<double> block({2}, {2}, 64);
  block.FillInputs();
  ASSERT_EQ(Process(block), kResultOk);
  ExpectProcessed(block, 64);
  // In 64-bit mode the plugin's pointer tables hold the host's own buffers, so no copy is made.
  EXPECT_EQ(plug->mInputPointers.Get()[1], block.In(0, 1));
  EXPECT_EQ(plug->mOutputPointers.Get()[0], block.Out(0, 0));
}

TEST_F(Processor, Float32BuffersAreConvertedThroughScratchBuffers)
{
  std::string printed;
  // Only a capture-less lambda converts to the console writer's function pointer, so the target
  // string is reached through a static pointer.
  static std::string* sink;
  sink = &printed;
  SetConsoleWriter([](const char* text) { *sink += text; });
  ASSERT_EQ(SetUpProcessing(kSample32), kResultOk);
  HostBlock<float> block({2}, {2}, 48);
  block.FillInputs();
  ASSERT_EQ(Process(block), kResultOk);
  ExpectProcessed(block, 48);
  // FillInputs gives channel 0 sample s the value s + 0.25, so the last of 48 frames reads 47.25.
  EXPECT_EQ(block.Out(0, 0)[48 - 1], 47.25f);
  // In 32-bit mode the effect writes into its own scratch buffers, which are converted into the
  // host's float outputs.
  EXPECT_NE(static_cast<void*>(plug->mOutputPointers.Get()[0]), static_cast<void*>(block.Out(0, 0)));
  // The scratch channels are attached while this block is processed, and their messages reach the
  // writer set above.
  EXPECT_EQ(printed, "attaching channel 0 ...done\nattaching channel 1 ...done\n");
}

TEST_F(Processor, MonoHostInputLeavesTheSecondInputSilent)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  // One host input channel: output 1 gets only its +1000 offset because input 1 reads silence.
  HostBlock<double> block({1}, {2}, 16);
  block.FillInputs();
  ASSERT_EQ(Process(block), kResultOk);
  EXPECT_TRUE(plug->InputConnected(0));
  EXPECT_FALSE(plug->InputConnected(1));
  EXPECT_EQ(block.Out(0, 0)[3], 3.25);
  EXPECT_EQ(block.Out(0, 1)[3], 1000.0);
}

// After a stereo block in which every input held samples, inputs the host no
// longer gives a buffer for read silence, not the samples of that block.
TEST_F(Processor, InputsThatLoseTheirHostBuffersReadSilence)
{
  ASSERT_EQ(SetUpProcessing(kSample32), kResultOk);
  // One pass hands a single input channel, the other no input bus at all; each follows a stereo
  // block so stale samples would show.
  for (const std::vector<int>& inputs : {std::vector<int>{1}, std::vector<int>{}})
  {
    SCOPED_TRACE(testing::Message() << inputs.size() << " input buses");
    HostBlock<float> stereo({2}, {2}, 16);
    stereo.FillInputs();
    ASSERT_EQ(Process(stereo), kResultOk);
    HostBlock<float> block(inputs, {2}, 16);
    block.FillInputs();
    ASSERT_EQ(Process(block), kResultOk);
    // Sample 10 of channel 0 reads 10.25 when its input is given and 0 when it is not.
    EXPECT_EQ(block.Out(0, 0)[10], inputs.empty() ? 0.0f : 10.25f);
    EXPECT_EQ(block.Out(0, 1)[10], 1000.0f);
  }
}

// Which channel, input or output, is handed as a null pointer.
struct NullChannelRow
{
  bool input;
  int channel;
};

const NullChannelRow kNullChannels[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}};

// Typed fixture so the same rows run with float and with double samples.
template <class Sample>
class NullChannelPointer : public Processor
{};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(NullChannelPointer, SampleTypes);

// A host may hand a null pointer for one channel of a bus that has buffers. The
// channels after it keep their own buffers; a null input reads silence (not an
// earlier block) and a null output is processed into scratch and never written.
TYPED_TEST(NullChannelPointer, ReadsSilenceOrIsLeftUnwritten)
{
  using Sample = TypeParam;
  for (const NullChannelRow& row : kNullChannels)
  {
    SCOPED_TRACE(testing::Message() << (row.input ? "input " : "output ") << row.channel);
    this->Make(FakeOptions());
    ASSERT_EQ(this->SetUpProcessing(sizeof(Sample) == 8 ? kSample64 : kSample32), kResultOk);
    // The earlier filled block makes stale data visible: a null input that read its samples would
    // give nonzero output.
    HostBlock<Sample> earlier({2}, {2}, 16);
    earlier.FillInputs();
    ASSERT_EQ(this->Process(earlier), kResultOk);
    HostBlock<Sample> block({2}, {2}, 16);
    block.FillInputs();
    if (row.input)
      block.NullInput(0, row.channel);
    else
      block.NullOutput(0, row.channel);
    EXPECT_EQ(this->Process(block), kResultOk);
    for (int c = 0; c < 2; ++c)
    {
      // A null output channel has no host buffer to check.
      if (!row.input && row.channel == c) continue;
      const bool silent = row.input && row.channel == c;
      for (int s = 0; s < 16; ++s)
        ASSERT_EQ(block.Out(0, c)[s], static_cast<Sample>((silent ? 0.0 : block.In(0, c)[s]) + 1000.0 * c))
          << c << " " << s;
    }
  }
}

TEST_F(Processor, OnlyTheEffectsOutputBusesAreBound)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  // The host offers two output buses but the effect has one, so the second keeps the -7.0 marker
  // of an unwritten buffer.
  HostBlock<double> block({2}, {2, 2}, 16);
  block.FillInputs();
  ASSERT_EQ(Process(block), kResultOk);
  ExpectProcessed(block, 16);
  EXPECT_EQ(block.Out(1, 0)[0], -7.0);
}

TEST_F(Processor, InactiveOutputBusWritesIntoScratch)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  // Deactivating the only output bus makes the effect write into scratch, leaving the host buffer
  // unwritten.
  plug->activateBus(kAudio, kOutput, 0, 0);
  HostBlock<double> block({2}, {2}, 16);
  ASSERT_EQ(Process(block), kResultOk);
  EXPECT_FALSE(plug->OutputConnected(0));
  EXPECT_EQ(block.Out(0, 0)[0], -7.0);
}

TEST_F(Processor, RefusedCallsTouchNothing)
{
  FakeChanges changes;
  changes.Add(kGain, {{0, 1.0}});
  HostBlock<double> early({2}, {2}, 16);
  // -7.0 marks output samples the plugin never wrote.
  EXPECT_EQ(Process(early, &changes), kResultFalse);  // never set up
  EXPECT_EQ(early.Out(0, 0)[0], -7.0);
  ASSERT_EQ(SetUpProcessing(kSample64, 64), kResultOk);
  HostBlock<double> longer({2}, {2}, 65);
  // 65 frames exceed the 64-frame maximum set up above.
  EXPECT_EQ(Process(longer, &changes), kResultFalse);
  EXPECT_EQ(longer.Out(0, 1)[64], -7.0);
  HostBlock<double> negative({2}, {2}, 8);
  negative.Data().numSamples = -1;
  EXPECT_EQ(Process(negative, &changes), kResultFalse);
  EXPECT_EQ(negative.Out(0, 0)[0], -7.0);
  // None of the three refused calls applied the gain change or processed a block.
  EXPECT_EQ(plug->Param(kGain)->mPlainValue, 0.0);
  EXPECT_TRUE(plug->mBlocks.empty());
}

TEST_F(Processor, OnlyTheLastPointOfAQueueCountsOnce)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  plug->mChanges.clear();
  FakeChanges changes;
  // Only the last point, 0.75, is applied, giving a plain gain of 3.0.
  changes.Add(kGain, {{0, 0.0}, {64, 0.5}, {128, 0.75}});
  // Time's queue cannot be read, so Time keeps its 500 default; Mode's queue has no points.
  changes.Add(kTime, {{0, 1.0}}).mUnreadable = true;
  changes.Add(kMode, {});
  // Tone's last point is NaN, so Tone keeps 0.0, and its earlier 1.0 point is not used either.
  changes.Add(kTone, {{0, 1.0}, {5, std::numeric_limits<double>::quiet_NaN()}});
  // Ids at or past the parameter count are skipped.
  changes.Add(kFakeParamCount, {{0, 1.0}});
  changes.Add(0x7FFFFFFF, {{0, 1.0}});
  ASSERT_EQ(Flush(&changes), kResultOk);
  ASSERT_EQ(plug->mChanges.size(), 1u);
  EXPECT_EQ(plug->mChanges[0].idx, kGain);
  EXPECT_FALSE(plug->mChanges[0].fromRestore);
  EXPECT_DOUBLE_EQ(plug->mChanges[0].plain, 3.0);
  EXPECT_EQ(plug->Param(kTime)->mPlainValue, 500.0);
  EXPECT_EQ(plug->Param(kTone)->mPlainValue, 0.0);
  // The flush itself is recorded as a block of zero frames.
  EXPECT_EQ(plug->mBlocks, (std::vector<int32_t>{0}));
}

TEST_F(Processor, FlushWithoutBusesKeepsTheBindings)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  HostBlock<double> block({1}, {2}, 16);
  ASSERT_EQ(Process(block), kResultOk);
  FakeChanges changes;
  changes.Add(kGain, {{0, 1.0}});
  ASSERT_EQ(Flush(&changes), kResultOk);
  // Normalized 1.0 gives a plain gain of 12.0.
  EXPECT_EQ(plug->Param(kGain)->mPlainValue, 12.0);
  EXPECT_TRUE(plug->InputConnected(0));
  EXPECT_FALSE(plug->InputConnected(1));
  // A flush carries no buses, so the pointers bound by the previous block stay in place.
  EXPECT_EQ(plug->mInputPointers.Get()[0], block.In(0, 0));
  EXPECT_EQ(plug->mOutputPointers.Get()[1], block.Out(0, 1));
}

TEST_F(Processor, FramesWithoutBusesNeverReachAnEarlierBlocksBuffers)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  HostBlock<double> block({2}, {2}, 16);
  ASSERT_EQ(Process(block), kResultOk);
  const double written = block.Out(0, 1)[0];
  // 16 frames with no buses still run, but the pointers move off the earlier block's buffers, so
  // its written output is left unchanged.
  HostBlock<double> none({}, {}, 16);
  ASSERT_EQ(Process(none), kResultOk);
  EXPECT_EQ(plug->mBlocks.back(), 16);
  EXPECT_EQ(block.Out(0, 1)[0], written);
  EXPECT_NE(plug->mOutputPointers.Get()[1], block.Out(0, 1));
  EXPECT_NE(plug->mInputPointers.Get()[0], block.In(0, 0));
}

TEST_F(Processor, BypassAboveOneHalfPassesInputToOutput)
{
  ASSERT_EQ(SetUpProcessing(kSample32), kResultOk);
  HostBlock<float> block({2}, {2}, 32);
  block.FillInputs();
  // Bypass turns on only above 0.5: 0.5 leaves it off, 0.51 turns it on and 0.0 turns it off
  // again; the normalized value reads back as 0 or 1.
  for (double v : {0.5, 0.51, 0.0})
  {
    FakeChanges changes;
    changes.Add(kBypassParamId, {{0, v}});
    ASSERT_EQ(Process(block, &changes), kResultOk);
    EXPECT_EQ(plug->getParamNormalized(kBypassParamId), v > 0.5 ? 1.0 : 0.0);
    // Bypassed, channel 1 copies its input 5.5; processed, it gets the +1000 offset.
    EXPECT_EQ(block.Out(0, 1)[5], v > 0.5 ? 5.5f : 1005.5f) << v;
  }
}

TEST_F(Processor, BypassSurvivesANewSetUp)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  FakeChanges changes;
  changes.Add(kBypassParamId, {{0, 1.0}});
  ASSERT_EQ(Flush(&changes), kResultOk);
  // Hosts set up again on every change of rate or block size, without sending bypass anew.
  ASSERT_EQ(SetUpProcessing(kSample64, 512, kRealtime, 96000.0), kResultOk);
  EXPECT_EQ(plug->getParamNormalized(kBypassParamId), 1.0);
  HostBlock<double> block({2}, {2}, 16);
  block.FillInputs();
  ASSERT_EQ(Process(block), kResultOk);
  // The block is still passed straight through, so bypass holds in processing and not only in the
  // reported value.
  EXPECT_EQ(block.Out(0, 1)[5], 5.5);
}

TEST_F(Processor, BypassWithLatencyIsDelayed)
{
  FakeOptions options;
  // A latency of 3 delays the bypassed signal by three samples.
  options.latency = 3;
  Make(options);
  FakeHandler handler;
  plug->setComponentHandler(&handler);
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  EXPECT_EQ(plug->getLatencySamples(), 3u);
  // Bypass is set on the field directly, without a parameter change.
  plug->mBypassed = true;
  HostBlock<double> block({2}, {2}, 5);
  block.FillInputs();
  ASSERT_EQ(Process(block), kResultOk);
  // Samples 0 to 2 are zero; sample 3 holds input sample 0 (0.25) and sample 4 input sample 1
  // (1.25).
  EXPECT_EQ(block.Out(0, 0)[2], 0.0);
  EXPECT_EQ(block.Out(0, 0)[3], 0.25);
  EXPECT_EQ(block.Out(0, 0)[4], 1.25);
  plug->SetLatencySamples(4);
  EXPECT_EQ(plug->getLatencySamples(), 4u);
  // Changing the latency notifies the handler once, with restart flag 8.
  EXPECT_EQ(handler.mCalls, (std::vector<std::string>{"restart 8"}));
  // The handler is a local, so it is detached before it goes out of scope.
  plug->setComponentHandler(nullptr);
}

TEST_F(Processor, PresetParameterAppliesTheSlotItSelects)
{
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  // 0.5 picks slot 1, 0.7 slot 2; 1.0 selects index 3, which is refused, so slot 2 and its gain of
  // -2.0 stay; 0.0 returns to slot 0.
  for (const auto& [value, preset, gain] : {std::tuple<double, int, double>{0.5, 1, -1.0},
                                            {0.7, 2, -2.0},
                                            {1.0, 2, -2.0} /* index 3 is refused */,
                                            {0.0, 0, 0.0}})
  {
    FakeChanges changes;
    changes.Add(kPresetParamId, {{0, value}});
    ASSERT_EQ(Flush(&changes), kResultOk);
    EXPECT_EQ(plug->CurrentPresetIndex(), preset) << value;
    EXPECT_EQ(plug->Param(kGain)->mPlainValue, gain) << value;
  }
}

// The preset menu reads the current preset on the user-interface thread while
// the host's preset parameter changes it on the audio thread; the
// thread-sanitizer build reports the read if the index is a plain field.
TEST_F(Processor, CurrentPresetReadsWholeWhileBlocksChangeIt)
{
  ASSERT_EQ(SetUpProcessing(kSample32), kResultOk);
  std::atomic<bool> stop{false};
  std::atomic<int> outside{0};
  std::thread menu([&] {
    while (!stop)
    {
      // Volatile, so that the read is not dropped.
      volatile int32_t shown = plug->CurrentPresetIndex();
      // An index outside 0 to PresetCount() - 1 would mean the read saw a value no block ever set.
      if (shown < 0 || shown >= plug->PresetCount()) ++outside;
    }
  });
  for (int i = 0; i < 300; ++i)
  {
    FakeChanges changes;
    // Values (i % 3) / 3.0 + 0.01 sit just above each slot boundary, so rounding cannot select the
    // slot below.
    changes.Add(kPresetParamId, {{0, (i % 3) / 3.0 + 0.01}});
    HostBlock<float> block({2}, {2}, 16);
    EXPECT_EQ(Process(block, &changes), kResultOk);
  }
  stop = true;
  menu.join();
  EXPECT_EQ(outside, 0);
  // The last block, i = 299, selects 299 % 3 = 2.
  EXPECT_EQ(plug->CurrentPresetIndex(), 299 % 3);
}

TEST_F(Processor, TransportComesFromTheLastContext)
{
  TransportInfo before;
  // 1.0 is set first so the check below shows HostTransport wrote zero before any context arrived.
  before.mBeatsPerMinute = 1.0;
  plug->HostTransport(&before);
  EXPECT_EQ(before.mBeatsPerMinute, 0.0);
  EXPECT_EQ(before.mTimeSigNumerator, 0);
  EXPECT_EQ(plug->HostSamplePosition(), 0);

  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  ProcessContext context{};
  context.state = ProcessContext::kPlaying | ProcessContext::kCycleActive;
  // 0x100000005 is 4294967301, which does not fit in 32 bits.
  context.projectTimeSamples = 0x100000005LL;
  context.projectTimeMusic = 8.5;
  context.barPositionMusic = 8.0;
  context.cycleStartMusic = 4.0;
  context.cycleEndMusic = 12.0;
  context.tempo = 132.0;
  context.timeSigNumerator = 7;
  context.timeSigDenominator = 8;
  HostBlock<double> block({2}, {2}, 8);
  ASSERT_EQ(Process(block, nullptr, &context), kResultOk);
  const TransportInfo& t = plug->mLastTransport;  // read by the effect inside the block
  EXPECT_EQ(t.mBeatsPerMinute, 132.0);
  EXPECT_EQ(t.mSamplePosition, 4294967301.0);
  EXPECT_EQ(t.mQuarterNotePos, 8.5);
  EXPECT_EQ(t.mBarStartPos, 8.0);
  EXPECT_EQ(t.mLoopStartPos, 4.0);
  EXPECT_EQ(t.mLoopEndPos, 12.0);
  EXPECT_EQ(t.mTimeSigNumerator, 7);
  EXPECT_EQ(t.mTimeSigDenominator, 8);
  EXPECT_TRUE(t.mIsPlaying);
  EXPECT_TRUE(t.mIsLooping);
  EXPECT_EQ(plug->HostSamplePosition(), 5);  // the low 32 bits
  EXPECT_EQ(plug->HostTempo(), 132.0);
  int32_t num = 0, den = 0;
  plug->HostTimeSignature(&num, &den);
  EXPECT_EQ(num, 7);
  EXPECT_EQ(den, 8);
  // The set-up was realtime, so offline rendering is off.
  EXPECT_FALSE(plug->IsOfflineRendering());
}

TEST_F(Processor, MidiNotesReachTheEffectWhenItWantsThem)
{
  FakeOptions options;
  options.midi = true;
  Make(options);
  ASSERT_EQ(plug->getBusCount(kEvent, kInput), 1);
  BusInfo info{};
  ASSERT_EQ(plug->getBusInfo(kEvent, kInput, 0, info), kResultOk);
  EXPECT_EQ(info.channelCount, 1);
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  FakeEvents events;
  Event on{};
  on.type = Event::kNoteOnEvent;
  on.sampleOffset = 3;
  on.noteOn.pitch = 60;
  on.noteOn.velocity = 0.5f;
  on.noteOn.channel = 2;
  Event off{};
  off.type = Event::kNoteOffEvent;
  off.sampleOffset = 7;
  off.noteOff.pitch = 61;
  Event other{};
  other.type = 4;
  // The list holds a note-on, an event of type 4, a second note-on and a note-off.
  events.mEvents = {on, other, on, off};
  // Event 2 cannot be read and type 4 is skipped, so only the first note-on and the note-off
  // arrive.
  events.mUnreadable = 2;
  HostBlock<double> block({2}, {2}, 8);
  block.Data().inputEvents = &events;
  ASSERT_EQ(Process(block), kResultOk);
  ASSERT_EQ(plug->mMidi.size(), 2u);
  EXPECT_EQ(plug->mMidi[0].Kind(), KindNoteOn);
  EXPECT_EQ(plug->mMidi[0].NoteIndex(), 60);
  // Velocity 0.5 scaled by 127 gives 63.5, stored as 63.
  EXPECT_EQ(plug->mMidi[0].NoteVelocity(), 63);
  EXPECT_EQ(plug->mMidi[0].ChannelOf(), 2);
  EXPECT_EQ(plug->mMidi[0].mSampleOffset, 3);
  EXPECT_EQ(plug->mMidi[1].Kind(), KindNoteOff);
  EXPECT_EQ(plug->mMidi[1].NoteIndex(), 61);

  // Without the midi option the same block, events included, gives the effect no notes.
  Make(FakeOptions());
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  ASSERT_EQ(Process(block), kResultOk);
  EXPECT_TRUE(plug->mMidi.empty());
}

TEST_F(Processor, InstrumentHasAnOutputBusPerPairAndNoBypass)
{
  FakeOptions options;
  // "0-6" means no inputs and six outputs, which become three stereo output buses named Output 1
  // to Output 3.
  options.channelIO = "0-6";
  options.instrument = true;
  Make(options);
  EXPECT_EQ(plug->getBusCount(kAudio, kInput), 0);
  ASSERT_EQ(plug->getBusCount(kAudio, kOutput), 3);
  int32 channels = 0;
  EXPECT_EQ(BusName(plug, kOutput, 2, &channels), "Output 3");
  EXPECT_EQ(channels, 2);
  for (int32 i = 0; i < plug->getParameterCount(); ++i)
  {
    ParameterInfo info{};
    plug->getParameterInfo(i, info);
    EXPECT_NE(info.id, kBypassParamId);
  }
  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  HostBlock<double> block({}, {2, 2, 2}, 4);
  ASSERT_EQ(Process(block), kResultOk);
  // Bus 2 channel 1 is output channel 5, and with no inputs the fake writes 0 + 1000 × 5 = 5000.
  EXPECT_EQ(block.Out(2, 1)[3], 5000.0);
}

TEST_F(Processor, SideChainBusFeedsTheLastInputsWhileActive)
{
  FakeOptions options;
  // Two channel configurations, 2 in 2 out and 4 in 2 out.
  options.channelIO = "2-2 4-2";
  options.sideChain = 3;  // more than 2 is lowered to 2
  Make(options);
  BusType type = -1;
  int32 channels = 0;
  ASSERT_EQ(plug->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(BusName(plug, kInput, 1, &channels, &type), "Aux Input");
  EXPECT_EQ(type, kAux);
  EXPECT_EQ(plug->mSideChainChannels, 2);
  BusInfo info{};
  plug->getBusInfo(kAudio, kInput, 1, info);
  // Flags 0 mean the aux bus is not active by default.
  EXPECT_EQ(info.flags, 0u);

  SpeakerArrangement ins[2] = {SpeakerArr::kStereo, SpeakerArr::kMono};
  SpeakerArrangement out = SpeakerArr::kStereo;
  // With two input buses, an arrangement list holding only one input is refused.
  EXPECT_EQ(plug->setBusArrangements(ins, 1, &out, 1), kResultFalse);
  EXPECT_EQ(plug->setBusArrangements(ins, 2, &out, 1), kResultOk);
  // An accepted arrangement replaces the aux bus with one named Sidechain Input of the given
  // width.
  EXPECT_EQ(BusName(plug, kInput, 1, &channels), "Sidechain Input");
  EXPECT_EQ(channels, 1);
  ins[1] = SpeakerArr::kStereo;
  EXPECT_EQ(plug->setBusArrangements(ins, 2, &out, 1), kResultOk);
  EXPECT_EQ(BusName(plug, kInput, 1, &channels), "Sidechain Input");
  EXPECT_EQ(channels, 2);

  ASSERT_EQ(SetUpProcessing(kSample64), kResultOk);
  HostBlock<double> block({2, 2}, {2}, 4);
  block.FillInputs();
  ASSERT_EQ(Process(block), kResultOk);  // the replaced aux bus starts inactive
  EXPECT_FALSE(plug->InputConnected(2));
  plug->activateBus(kAudio, kInput, 1, 1);
  ASSERT_EQ(Process(block), kResultOk);
  // Once active, the aux bus's two channels fill inputs 2 and 3, after the two main ones.
  EXPECT_TRUE(plug->InputConnected(3));
  EXPECT_EQ(plug->mInputPointers.Get()[2], block.In(1, 0));
  EXPECT_EQ(plug->mInputPointers.Get()[3], block.In(1, 1));
  plug->activateBus(kAudio, kInput, 1, 0);
  ASSERT_EQ(Process(block), kResultOk);
  EXPECT_FALSE(plug->InputConnected(2));
  // Deactivated again, input 2 reads silence rather than the aux buffer.
  EXPECT_EQ(plug->mInputPointers.Get()[2][0], 0.0);
}

}  // namespace
