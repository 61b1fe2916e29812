#include "tests/rtas/RtasFixture.h"

#include "effect/QuorlaOrvane.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace rtas_test;

namespace {

std::vector<float> Noise(int32_t frames, uint32_t seed)
{
  std::vector<float> samples(frames);
  for (float& s : samples)
  {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<float>(static_cast<int32_t>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 24);
  }
  return samples;
}

// Renders in calls of at most block frames.
std::vector<std::vector<float>> Render(Instance& instance, std::vector<std::vector<float>> in, int32_t block)
{
  const int32_t frames = static_cast<int32_t>(in[0].size());
  std::vector<std::vector<float>> out(in.size(), std::vector<float>(frames, 7.0f));
  for (int32_t done = 0; done < frames; done += block)
  {
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    for (size_t c = 0; c < in.size(); ++c)
    {
      inputs.push_back(in[c].data() + done);
      outputs.push_back(out[c].data() + done);
    }
    const int32_t n = frames - done < block ? frames - done : block;
    EXPECT_TRUE(instance.owned->RenderRealTime(inputs.data(), outputs.data(), n));
  }
  return out;
}

TEST(RtasRender, BlocksLongerThanTheHostQuantumEqualSmallBlocks)
{
  Instance whole(1);
  Instance split(1);
  ASSERT_EQ(whole.plug->BlockSize(), 32);
  std::vector<std::vector<float>> in = {Noise(1000, 1), Noise(1000, 2)};
  std::vector<std::vector<float>> a = Render(whole, in, 1000);
  std::vector<std::vector<float>> b = Render(split, in, 32);
  EXPECT_EQ(a, b);
  EXPECT_NE(a[0][999], 7.0f);
}

TEST(RtasRender, MonoTypeUsesOnePointerPerSide)
{
  Instance mono(0, 256);
  std::vector<float> in = Noise(600, 3);
  std::vector<float> out(600, 0.0f);
  float* inputs[1] = {in.data()};
  float* outputs[1] = {out.data()};
  ASSERT_TRUE(mono.owned->RenderRealTime(inputs, outputs, 600));
  double energy = 0.0;
  for (float s : out) energy += static_cast<double>(s) * s;
  EXPECT_GT(energy, 0.0);
}

TEST(RtasRender, HostBypassCopiesTheInputExactly)
{
  Instance instance(1);
  instance.owned->HostSetControlValue(1, INT32_MAX);
  std::vector<std::vector<float>> in = {Noise(300, 4), Noise(300, 5)};
  EXPECT_EQ(Render(instance, in, 300), in);
}

// A stereo process of either kind, set up as a host would; nothing in the
// module makes the offline kind, so the test gives it a type of its own.
struct AnyProcess
{
  explicit AnyProcess(bool offline)
  {
    offlineType.DefineStemFormats(1, 1, 0);
    if (offline)
    {
      owned.reset(new PlugProcessAS(rtas::FourCC("QoVn")));
      owned->SetType(&offlineType);
      owned->HostInitialize(44100, 0);
    }
    else
    {
      realTime.reset(new Instance(1));
    }
    // The right line's short echo in both outputs: each output hears input 1.
    HostSets(Process(), RightDelayTimeSync, 0);
    HostSets(Process(), RightDelayTime, 10.0);
    HostSets(Process(), RightDelayPan, 0.0);
  }
  rtas::CEffectProcess* Process() const { return realTime ? realTime->owned.get() : owned.get(); }

  rtas::CEffectTypeAS offlineType{rtas::FourCC("EFA2"), rtas::FourCC("QoVn"), 16};
  std::unique_ptr<Instance> realTime;
  std::unique_ptr<rtas::CEffectProcess> owned;
};

// One render call with the host's buffers: a null input and an output marked
// false are channels the host gives no buffer for; no list at all when
// inputList is false. Outputs come back 7.0 where nothing wrote them.
std::vector<std::vector<float>> RenderGiven(const AnyProcess& any, bool inputList,
                                            const std::vector<std::vector<float>*>& in,
                                            const std::vector<bool>& outGiven)
{
  const int32_t frames = static_cast<int32_t>(in[0]->size());
  std::vector<std::vector<float>> out(2, std::vector<float>(frames, 7.0f));
  std::vector<float*> inputs(2, nullptr);
  std::vector<float*> outputs(2, nullptr);
  for (size_t c = 0; c < 2; ++c)
  {
    if (in[c]) inputs[c] = in[c]->data();
    if (outGiven[c]) outputs[c] = out[c].data();
  }
  rtas::CEffectProcess* process = any.Process();
  if (auto* offline = dynamic_cast<rtas::CEffectProcessAS*>(process))
  {
    for (int32_t c = 0; c < 2; ++c) offline->HostConnect(c, inputs[c], outputs[c], frames);
    int32_t rendered = 0;
    EXPECT_TRUE(offline->RenderOffline(false, &rendered));
    EXPECT_EQ(rendered, frames);
  }
  else
  {
    EXPECT_TRUE(process->RenderRealTime(inputList ? inputs.data() : nullptr, outputs.data(), frames));
  }
  return out;
}

TEST(RtasRender, AChannelTheHostGivesNoBufferForIsSilentAndNeverWritten)
{
  std::vector<float> left = Noise(3000, 21), right = Noise(3000, 22), silence(3000, 0.0f);
  const struct
  {
    const char* name;
    bool offline;
    bool inputList;
    bool input1;
    bool output1;
  } cases[] = {
    {"real time, no list of inputs", false, false, true, true},
    {"real time, no buffer for input 1", false, true, false, true},
    {"real time, no buffer for output 1", false, true, true, false},
    {"offline, input 1 not connected", true, true, false, true},
    // An offline channel without an output gives its input no pointer either.
    {"offline, output 1 not connected", true, true, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const bool heard1 = c.inputList && c.input1 && (c.output1 || !c.offline);
    // A first block with every buffer, so that a channel left without one
    // could replay what its scratch buffer kept.
    AnyProcess expected(c.offline);
    RenderGiven(expected, true, {&left, &right}, {true, true});
    const std::vector<std::vector<float>> reference =
      RenderGiven(expected, true, {c.inputList ? &left : &silence, heard1 ? &right : &silence}, {true, true});
    AnyProcess given(c.offline);
    RenderGiven(given, true, {&left, &right}, {true, true});
    const std::vector<std::vector<float>> out =
      RenderGiven(given, c.inputList, {&left, c.input1 ? &right : nullptr}, {true, c.output1});
    EXPECT_EQ(out[0], reference[0]);
    if (c.output1)
    {
      EXPECT_EQ(out[1], reference[1]);
    }
    EXPECT_NE(reference[0][2999], 7.0f);
  }
}

TEST(RtasRender, AnOfflineRenderWithNowhereToReportItsFramesRendersNothing)
{
  AnyProcess offline(true);
  auto* process = dynamic_cast<rtas::CEffectProcessAS*>(offline.Process());
  std::vector<float> in = Noise(64, 23), out(64, 7.0f);
  process->HostConnect(0, in.data(), out.data(), 64);
  EXPECT_FALSE(process->RenderOffline(false, nullptr));
  EXPECT_EQ(out, std::vector<float>(64, 7.0f));
}

class ScriptedClient : public rtas::DirectMidiClient
{
public:
  double Tempo() override { return 120.0; }
  void Meter(int32_t* numerator, int32_t* denominator) override
  {
    *numerator = 3;
    *denominator = 8;
  }
  bool IsPlaying() override { return mPlaying; }
  int64_t CurrentLocation() override { return (int64_t{1} << 32) + 44100; }
  int64_t StoppedLocation() override { return 22050; }
  int64_t LocationToTicks(int64_t location) override { return location == 22050 ? 480000 : 960000; }
  const uint8_t* BufferedPackets(int32_t* count) override
  {
    *count = 0;
    return nullptr;
  }
  bool mPlaying = true;
};

// Counts the effect's blocks: it asks for the tempo once in each.
class BlockCountingClient : public ScriptedClient
{
public:
  double Tempo() override
  {
    ++mTempoCalls;
    return ScriptedClient::Tempo();
  }
  int mTempoCalls = 0;
};

TEST(RtasRender, ABlockOfTheHostQuantumIsProcessedInOnePiece)
{
  for (int32_t quantum : {64, 512, 2048})
  {
    SCOPED_TRACE(quantum);
    Instance instance(1, quantum);
    EXPECT_EQ(instance.plug->BlockSize(), quantum);
    BlockCountingClient client;
    instance.process->SetMidiClient(&client);
    std::vector<std::vector<float>> out = Render(instance, {Noise(quantum, 6), Noise(quantum, 7)}, quantum);
    EXPECT_EQ(client.mTempoCalls, 1);
    EXPECT_NE(out[1][quantum - 1], 7.0f);
    instance.process->SetMidiClient(nullptr);
  }
}

TEST(RtasTransport, WithoutAClientTheDefaultsStand)
{
  Instance instance;
  EXPECT_EQ(instance.plug->HostTempo(), 0.0);
  EXPECT_EQ(instance.plug->HostSamplePosition(), 0);
  int32_t num = -5, den = -6;
  instance.plug->HostTimeSignature(&num, &den);
  EXPECT_EQ(num, -5);
  EXPECT_EQ(den, -6);
  TransportInfo info;
  info.mBeatsPerMinute = 99.0;
  instance.plug->HostTransport(&info);
  EXPECT_EQ(info.mBeatsPerMinute, 99.0);
}

TEST(RtasTransport, AClientGivesTempoMeterAndPosition)
{
  Instance instance;
  ScriptedClient client;
  instance.process->SetMidiClient(&client);
  EXPECT_EQ(instance.plug->HostTempo(), 120.0);
  EXPECT_EQ(instance.plug->HostSamplePosition(), 44100);
  TransportInfo info;
  info.mLoopEndPos = 5.0;
  instance.plug->HostTransport(&info);
  EXPECT_EQ(info.mSamplePosition, 4294967296.0 + 44100.0);
  EXPECT_EQ(info.mTimeSigNumerator, 3);
  EXPECT_EQ(info.mTimeSigDenominator, 8);
  EXPECT_TRUE(info.mIsPlaying);
  EXPECT_EQ(info.mQuarterNotePos, 1.0);
  EXPECT_EQ(info.mLoopEndPos, 0.0);
  client.mPlaying = false;
  instance.plug->HostTransport(&info);
  EXPECT_EQ(info.mQuarterNotePos, 0.5);
  instance.process->SetMidiClient(nullptr);
}

// The frame of the first echo of an impulse in the left output, -1 within frames.
int32_t FirstEcho(Instance& instance, int32_t frames)
{
  std::vector<std::vector<float>> in(2, std::vector<float>(frames, 0.0f));
  in[0][0] = 1.0f;
  in[1][0] = 1.0f;
  std::vector<std::vector<float>> out = Render(instance, in, 4096);
  for (int32_t i = 16; i < frames; ++i)
  {
    if (std::fabs(out[0][i]) > 1e-3f) return i;
  }
  return -1;
}

TEST(RtasTransport, SyncedDelaysFollowTheClientsTempoAndStayAt5sWithout)
{
  Instance plain;
  plain.owned->HostSetControlValue(LeftDelayTimeSync + 2,
                                   plain.owned->Control(LeftDelayTimeSync + 2)->AsDiscrete()->DiscreteToControl(2));
  EXPECT_EQ(FirstEcho(plain, 44100), -1);

  Instance synced;
  ScriptedClient client;
  synced.process->SetMidiClient(&client);
  // Two sixteenths at 120 beats per minute: 250 ms.
  const int32_t echo = FirstEcho(synced, 44100);
  EXPECT_GT(echo, 11025 - 50);
  EXPECT_LT(echo, 11025 + 50);
  synced.process->SetMidiClient(nullptr);
}

TEST(RtasConnections, SideChainAddsAnInputAndDisconnectingClearsItsScratch)
{
  Instance instance(0, 256);
  // One echo of the right line after 100 ms, in the mono output.
  HostSets(instance, Vintage, 0);
  HostSets(instance, RightDelayTimeSync, 0);
  HostSets(instance, RightDelayTime, 100.0);
  HostSets(instance, RightFeedback, 0.0);
  HostSets(instance, RightDelayPan, -100.0);
  instance.owned->HostConnectSideChain(true);
  Render(instance, {std::vector<float>(256, 0.0f)}, 256);
  ASSERT_TRUE(instance.owned->SideChainConnected());
  instance.plug->SetNumConnections(1, 1);
  EXPECT_TRUE(instance.plug->InputConnected(0));
  EXPECT_TRUE(instance.plug->InputConnected(1));
  EXPECT_FALSE(instance.plug->OutputConnected(1));
  // The side chain's samples pass through input 1's scratch buffer; the
  // disconnect is taken at the end of the block it arrives in.
  Render(instance, {std::vector<float>(256, 0.0f), Noise(256, 8)}, 256);
  instance.owned->HostConnectSideChain(false);
  Render(instance, {std::vector<float>(256, 0.0f), Noise(256, 9)}, 256);
  ASSERT_FALSE(instance.owned->SideChainConnected());
  instance.plug->SetNumConnections(1, 1);
  EXPECT_FALSE(instance.plug->InputConnected(1));
  // Input 1 now reads its scratch buffer: silence, so once the side chain's
  // one echo (100 ms) has passed, the output is silent.
  std::vector<float> out = Render(instance, {std::vector<float>(22050, 0.0f)}, 256)[0];
  float echo = 0.0f;
  for (size_t i = 0; i < 8820; ++i) echo = std::max(echo, std::fabs(out[i]));
  EXPECT_GT(echo, 0.01f);
  float peak = 0.0f;
  for (size_t i = 11025; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
  EXPECT_LT(peak, 1e-6f);
}

// Renders one block of a mono instance with the list of inputs the library
// says the host gives: the main input, then the side chain when connected.
// The list has no spare entry, so the sanitizer sees a read beyond it.
void RenderMonoBlock(Instance& instance, std::vector<float>& main, std::vector<float>& side, std::vector<float>& out)
{
  const size_t count = instance.owned->SideChainConnected() ? 2 : 1;
  std::unique_ptr<float*[]> inputs(new float*[count]);
  inputs[0] = main.data();
  if (count == 2) inputs[1] = side.data();
  float* outputs[1] = {out.data()};
  instance.owned->RenderRealTime(inputs.get(), outputs, static_cast<int32_t>(out.size()));
}

TEST(RtasConnections, AConnectionChangeReachesThePlugInOnlyBetweenBlocks)
{
  Instance instance(0, 64);
  std::vector<float> main = Noise(64, 11), side = Noise(64, 12), out(64);
  instance.owned->HostConnectSideChain(true);
  // The host's list for the block under way was made without the side chain.
  EXPECT_FALSE(instance.owned->SideChainConnected());
  RenderMonoBlock(instance, main, side, out);
  EXPECT_FALSE(instance.plug->InputConnected(1));
  EXPECT_TRUE(instance.owned->SideChainConnected());
  RenderMonoBlock(instance, main, side, out);
  EXPECT_TRUE(instance.plug->InputConnected(1));
  instance.owned->HostConnectSideChain(false);
  EXPECT_TRUE(instance.owned->SideChainConnected());
  RenderMonoBlock(instance, main, side, out);
  EXPECT_TRUE(instance.plug->InputConnected(1));
  EXPECT_FALSE(instance.owned->SideChainConnected());
  RenderMonoBlock(instance, main, side, out);
  EXPECT_FALSE(instance.plug->InputConnected(1));
}

TEST(RtasConnections, BypassAndSideChainChangeOnAnotherThreadWhileRendering)
{
  Instance instance(0, 64);
  std::atomic<bool> rendering{true};
  std::atomic<int> changes{0};
  std::thread host([&] {
    for (int i = 0; rendering.load(); ++i)
    {
      instance.owned->HostSetControlValue(1, i % 2 ? INT32_MAX : INT32_MIN);
      instance.owned->HostConnectSideChain(i % 4 < 2);
      ++changes;
      std::this_thread::yield();
    }
  });
  std::vector<float> main = Noise(64, 13), side = Noise(64, 14), out(64);
  int sideChainBlocks = 0;
  bool finite = true;
  // On a loaded machine the host thread may make all its changes while this
  // one waits; rendering goes on until a connection has come through or time is up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int block = 0;
       block < 2000 || changes.load() < 200 || (sideChainBlocks == 0 && std::chrono::steady_clock::now() < deadline);
       ++block)
  {
    sideChainBlocks += instance.owned->SideChainConnected() ? 1 : 0;
    RenderMonoBlock(instance, main, side, out);
    for (float s : out) finite = finite && std::isfinite(s);
  }
  rendering = false;
  host.join();
  EXPECT_TRUE(finite);
  EXPECT_GT(sideChainBlocks, 0);
}

}  // namespace
