/*
 * Tests how the plug-in core binds host sample arrays to its input and output channels and widens
 * or narrows 32-bit host audio through per-channel scratch buffers. It also runs blocks through
 * the processor, the bypass copy with its latency line, and accumulating output. A console writer
 * swapped in by the fixture captures the per-channel attach lines. The last test checks that each
 * packed conversion routine matches element-by-element conversion bit for bit.
 */
#include "core/ConsoleOutput.h"
#include "core/PlugBase.h"
#include "core/ProcessorFeatures.h"
#include "core/SampleConversion.h"
#include "tests/support/TestHostPlug.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Collects the text passed to the console writer; all ConsoleCapture tests share it, and it is
// cleared in each SetUp.
std::string gConsole;

void CaptureConsole(const char* text)
{
  gConsole += text;
}

// Captures the audio path's standard-output lines for the test's duration.
class ConsoleCapture : public testing::Test
{
protected:
  void SetUp() override
  {
    gConsole.clear();
    // Keeps the writer that was in place so TearDown can restore it for later tests.
    mPrevious = SetConsoleWriter(CaptureConsole);
  }
  void TearDown() override { SetConsoleWriter(mPrevious); }

private:
  ConsoleWriter mPrevious = nullptr;
};

// An effect whose processor marks every output sample, so a test can tell
// whether it ran.
class MarkingPlug : public TestHostPlug
{
public:
  using TestHostPlug::TestHostPlug;
  // Counts blocks and writes 0.25 into every frame of every output channel, so a test can tell
  // processed output from copied output and count the runs.
  void ProcessBlockDouble(double**, double** outputs, int32_t nFrames) override
  {
    ++mBlocks;
    for (int c = 0; c < mOutputChannels.GetSize(); ++c)
      for (int s = 0; s < nFrames; ++s) outputs[c][s] = 0.25;
  }
  int mBlocks = 0;
};

bool AllZero(const double* samples, int n)
{
  for (int i = 0; i < n; ++i)
    if (samples[i] != 0.0) return false;
  return true;
}

TEST(BufferBinding, ConnectedChannelsConsumeTheHostArrayInOrder)
{
  // Channel 1 is disconnected, so of the two host arrays a goes to channel 0 and b to channel 2,
  // while channel 1 reads its zeroed scratch buffer.
  TestHostPlug plug(0, "3-3");
  plug.SetMaxBlockSize(4);
  plug.SetInputConnections(1, 1, false);
  double a[4] = {1, 2, 3, 4};
  double b[4] = {5, 6, 7, 8};
  double* host[] = {a, b};
  plug.BindInputBuffers(0, 3, host, 4);
  EXPECT_EQ(plug.mInputPointers.Get()[0], a);
  EXPECT_EQ(plug.mInputPointers.Get()[1], plug.mInputChannels.Get(1)->mScratchBuffer.Get());
  EXPECT_TRUE(AllZero(plug.mInputPointers.Get()[1], 4));
  EXPECT_EQ(plug.mInputPointers.Get()[2], b);

  // Ranges are cut to the records.
  double* late[] = {b, a, a};
  // A range running past the three channels binds only channel 2, from late's first entry; with a
  // negative start, channel 0 likewise takes late's first entry.
  plug.BindInputBuffers(2, 10, late, 4);
  EXPECT_EQ(plug.mInputPointers.Get()[2], b);
  plug.BindInputBuffers(-2, 3, late, 4);
  EXPECT_EQ(plug.mInputPointers.Get()[0], b);

  double o0[4], o2[4];
  double* outs[] = {o0, o2};
  // Outputs follow the same rule: the disconnected channel writes to its scratch buffer.
  plug.SetOutputConnections(1, 1, false);
  plug.BindOutputBuffers(0, 3, outs);
  EXPECT_EQ(plug.mOutputPointers.Get()[0], o0);
  EXPECT_EQ(plug.mOutputPointers.Get()[1], plug.mOutputChannels.Get(1)->mScratchBuffer.Get());
  EXPECT_EQ(plug.mOutputPointers.Get()[2], o2);
}

TEST_F(ConsoleCapture, FloatInputIsWidenedIntoScratchAndEveryChannelPrints)
{
  TestHostPlug plug(0, "2-2");
  plug.SetMaxBlockSize(8);
  plug.SetInputConnections(1, 1, false);
  // Float host input is widened into channel 0's scratch buffer; 1e-30f checks that a tiny value
  // survives exactly.
  float in0[3] = {0.1f, -0.7f, 1e-30f};
  float* host[] = {in0};
  plug.BindInputBuffers(0, 2, host, 3);
  // One attach line is printed for each channel, the disconnected one included.
  EXPECT_EQ(gConsole, "attaching channel 0 ...done\nattaching channel 1 ...done\n");
  const double* bound = plug.mInputPointers.Get()[0];
  EXPECT_EQ(bound, plug.mInputChannels.Get(0)->mScratchBuffer.Get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bound[i], static_cast<double>(in0[i]));
  EXPECT_TRUE(AllZero(plug.mInputPointers.Get()[1], 8));

  gConsole.clear();
  plug.SetInputConnections(1, 1, true);
  float other[1] = {9.0f};
  float* hosts[] = {other, other};
  // With zero frames nothing is converted, so channel 0's scratch buffer still holds the earlier
  // 0.1f.
  plug.BindInputBuffers(0, 2, hosts, 0);
  EXPECT_EQ(gConsole, "attaching channel 0 ...done\nattaching channel 1 ...done\n");
  EXPECT_EQ(plug.mInputPointers.Get()[0][0], static_cast<double>(0.1f));  // nothing converted
}

TEST_F(ConsoleCapture, FloatBlockRoundTripsThroughTheProcessor)
{
  TestHostPlug plug(0, "2-2");
  plug.SetMaxBlockSize(4);
  float in0[4] = {0.5f, -0.25f, 0.125f, 1.0f};
  float in1[4] = {-1.0f, 0.3f, 0.0f, 2.0f};
  float out0[4] = {}, out1[4] = {};
  float* ins[] = {in0, in1};
  float* outs[] = {out0, out1};
  plug.BindInputBuffers(0, 2, ins, 4);
  plug.BindOutputBuffers(0, 2, outs);
  // Float outputs are processed in the double scratch buffer, and the host float pointer is kept
  // for narrowing afterwards.
  EXPECT_EQ(plug.mOutputPointers.Get()[0], plug.mOutputChannels.Get(0)->mScratchBuffer.Get());
  EXPECT_EQ(plug.mOutputChannels.Get(1)->mHostFloatBuffer, out1);
  // The default processor copies inputs to outputs, so after narrowing each output equals its
  // input.
  plug.ProcessBoundBuffers(0.0f, 4);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(out0[i], in0[i]);
    EXPECT_EQ(out1[i], in1[i]);
  }
}

TEST(BlockProcessing, DefaultCopyZeroesExtraOutputsAndAcceptsInPlace)
{
  double i0[2] = {1, 2}, i1[2] = {3, 4}, i2[2] = {5, 6};
  double o0[2] = {9, 9}, o1[2] = {9, 9}, o2[2] = {9, 9};
  double* ins[] = {i0, i1, i2};
  double* outs[] = {o0, o1, o2};

  // With more outputs than inputs, the extra output is zeroed.
  TestHostPlug wider(0, "2-3");
  wider.ProcessBlockDouble(ins, outs, 2);
  EXPECT_EQ(o0[1], 2.0);
  EXPECT_EQ(o1[0], 3.0);
  EXPECT_TRUE(AllZero(o2, 2));

  // With fewer outputs, input 2 is dropped and o2 keeps its 9s.
  TestHostPlug narrower(0, "3-2");
  o2[0] = o2[1] = 9;
  narrower.ProcessBlockDouble(ins, outs, 2);
  EXPECT_EQ(o1[1], 4.0);
  EXPECT_EQ(o2[0], 9.0);  // input 2 has no output

  // Passing the same arrays as inputs and outputs leaves them unchanged.
  narrower.ProcessBlockDouble(ins, ins, 2);
  EXPECT_EQ(i0[0], 1.0);
  EXPECT_EQ(i1[1], 4.0);

  float f0[2] = {1, 2}, g0[2] = {0, 0}, g1[2] = {7, 7}, g2[2] = {7, 7};
  float* fins[] = {f0, f0};
  float* fouts[] = {g0, g1, g2};
  // On the float path both inputs are f0; output 2 has no input and is zeroed.
  wider.ProcessBlockFloat(fins, fouts, 2);
  EXPECT_EQ(g0[1], 2.0f);
  EXPECT_EQ(g2[0], 0.0f);
}

TEST(BlockProcessing, BypassCopiesWithoutTheEffect)
{
  MarkingPlug plug(0, "1-2");
  plug.SetMaxBlockSize(4);
  double in[4] = {1, 2, 3, 4};
  double o0[4] = {}, o1[4] = {9, 9, 9, 9};
  double* ins[] = {in};
  double* outs[] = {o0, o1};
  plug.BindInputBuffers(0, 1, ins, 4);
  plug.BindOutputBuffers(0, 2, outs);

  // Pass-through never calls the processor: output 0 copies the input, and output 1, beyond the
  // one input, is zeroed.
  plug.PassThroughBoundBuffers(0.0, 4);
  EXPECT_EQ(plug.mBlocks, 0);
  EXPECT_EQ(o0[3], 4.0);
  EXPECT_TRUE(AllZero(o1, 4));

  plug.ProcessBoundBuffers(0.0, 4);
  EXPECT_EQ(plug.mBlocks, 1);
  EXPECT_EQ(o0[0], 0.25);

  // The 32-bit bypass converts the copy to the host's buffers.
  float fin[4] = {0.5f, 1.5f, 2.5f, 3.5f};
  float f0[4] = {}, f1[4] = {7, 7, 7, 7};
  float* fins[] = {fin};
  float* fouts[] = {f0, f1};
  plug.BindInputBuffers(0, 1, fins, 4);
  plug.BindOutputBuffers(0, 2, fouts);
  // The processor still ran only once; the float copy lands in the host arrays and the extra
  // output is zeroed.
  plug.PassThroughBoundBuffers(0.0f, 4);
  EXPECT_EQ(plug.mBlocks, 1);
  EXPECT_EQ(f0[2], 2.5f);
  EXPECT_EQ(f1[0], 0.0f);
}

// Runs a block of a one-input plug-in through the bypass path.
std::vector<double> Bypass(TestHostPlug* plug, std::vector<double> input, bool inPlace = false)
{
  // The output starts at -1 and the extra output at 5, so samples left unwritten or not zeroed
  // show up.
  std::vector<double> output(input.size(), -1.0);
  double* in = input.data();
  double* out = inPlace ? in : output.data();
  std::vector<double> silence(input.size(), 5.0);
  double* outs[] = {out, silence.data()};
  plug->BindInputBuffers(0, 1, &in, static_cast<int32_t>(input.size()));
  plug->BindOutputBuffers(0, plug->mOutputChannels.GetSize(), outs);
  plug->PassThroughBoundBuffers(0.0, static_cast<int32_t>(input.size()));
  // With a second output channel present, pass-through must have zeroed it.
  if (plug->mOutputChannels.GetSize() > 1)
  {
    EXPECT_TRUE(AllZero(silence.data(), static_cast<int>(silence.size())));
  }
  return inPlace ? input : output;
}

TEST(LatencyLine, DelaysBypassedAudioAcrossBlocks)
{
  // The plug-in is built with 3 as its last argument and the checks expect bypassed audio 3 frames
  // late.
  TestHostPlug plug(0, "1-1", 0, "p", "p", "p", 0x10300, 0, 0, 3);
  plug.SetMaxBlockSize(8);
  // The delay carries across blocks, and in-place blocks are delayed the same way.
  EXPECT_EQ(Bypass(&plug, {1, 2, 3, 4, 5}), (std::vector<double>{0, 0, 0, 1, 2}));
  EXPECT_EQ(Bypass(&plug, {6, 7}), (std::vector<double>{3, 4}));
  EXPECT_EQ(Bypass(&plug, {8}, true), (std::vector<double>{5}));
  EXPECT_EQ(Bypass(&plug, {9, 10}, true), (std::vector<double>{6, 7}));

  plug.SetLatencySamples(3);  // restarts with silence
  EXPECT_EQ(Bypass(&plug, {1, 2, 3, 4}), (std::vector<double>{0, 0, 0, 1}));

  // A latency of 1 also starts from silence: {1, 2, 3} becomes {0, 1, 2}.
  plug.SetLatencySamples(1);
  EXPECT_EQ(Bypass(&plug, {1, 2, 3}), (std::vector<double>{0, 1, 2}));

  plug.SetLatencySamples(-4);  // counts as 0: a plain copy
  EXPECT_EQ(plug.mLatencyFrames, 0);
  EXPECT_EQ(Bypass(&plug, {1, 2, 3}), (std::vector<double>{1, 2, 3}));
}

TEST(LatencyLine, OutputsBeyondTheInputsGetSilence)
{
  TestHostPlug plug(0, "1-2", 0, "p", "p", "p", 0x10300, 0, 0, 2);
  plug.SetMaxBlockSize(8);
  // Only output 0 carries the delayed input; the helper checks that output 1 stays silent.
  EXPECT_EQ(Bypass(&plug, {1, 2, 3}), (std::vector<double>{0, 0, 1}));
}

TEST(ScratchBuffers, ResizeZeroesAndRepointsDisconnectedChannels)
{
  TestHostPlug plug(0, "2-2");
  // Input 1 and output 1 are disconnected, so their pointers are their scratch buffers.
  plug.SetInputConnections(0, 2, false);
  plug.SetOutputConnections(1, 1, false);
  plug.SetMaxBlockSize(4);
  InputChannel* in1 = plug.mInputChannels.Get(1);
  EXPECT_EQ(plug.mInputPointers.Get()[1], in1->mScratchBuffer.Get());
  EXPECT_EQ(plug.mOutputPointers.Get()[1], plug.mOutputChannels.Get(1)->mScratchBuffer.Get());

  in1->mScratchBuffer.Get()[3] = 7.0;
  // Setting the same size again keeps the scratch contents, so the 7.0 stays.
  plug.SetMaxBlockSize(4);
  EXPECT_EQ(in1->mScratchBuffer.Get()[3], 7.0);

  // Growing the size gives zeroed scratch buffers and repoints disconnected channels at them.
  plug.SetMaxBlockSize(50000);
  EXPECT_EQ(plug.BlockSize(), 50000);
  EXPECT_EQ(plug.mInputPointers.Get()[1], in1->mScratchBuffer.Get());
  EXPECT_EQ(plug.mOutputPointers.Get()[1], plug.mOutputChannels.Get(1)->mScratchBuffer.Get());
  EXPECT_TRUE(AllZero(in1->mScratchBuffer.Get(), 50000));

  in1->mScratchBuffer.Get()[10] = 1.0;
  plug.mOutputChannels.Get(0)->mScratchBuffer.Get()[20] = 1.0;
  // Also clears the scratch buffers of connected channels: output 0's is zeroed too.
  plug.ClearScratchBuffers();
  EXPECT_TRUE(AllZero(in1->mScratchBuffer.Get(), 50000));
  EXPECT_TRUE(AllZero(plug.mOutputChannels.Get(0)->mScratchBuffer.Get(), 50000));

  // A negative size counts as 0, leaving disconnected channels with null pointers.
  plug.SetMaxBlockSize(-8);
  EXPECT_EQ(plug.BlockSize(), 0);
  EXPECT_EQ(plug.mInputPointers.Get()[1], nullptr);
}

TEST_F(ConsoleCapture, BlocksAreCutToTheLargestBlock)
{
  MarkingPlug plug(0, "1-1");
  plug.SetMaxBlockSize(4);
  std::vector<float> in(100, 1.0f), out(100, -1.0f);
  float* ins[] = {in.data()};
  float* outs[] = {out.data()};
  plug.BindInputBuffers(0, 1, ins, 100);
  plug.BindOutputBuffers(0, 1, outs);
  // With a 4-frame maximum only the first 4 of 100 frames are processed, and frame 4 keeps -1;
  // pass-through is cut the same way.
  plug.ProcessBoundBuffers(0.0f, 100);
  EXPECT_EQ(out[3], 0.25f);
  EXPECT_EQ(out[4], -1.0f);
  plug.PassThroughBoundBuffers(0.0f, 100);
  EXPECT_EQ(out[3], 1.0f);
  EXPECT_EQ(out[4], -1.0f);

  std::vector<double> din(100, 1.0), dout(100, -1.0);
  double* dins[] = {din.data()};
  double* douts[] = {dout.data()};
  // Input 0 is now disconnected, so the pass-through copies its zeroed scratch buffer into the
  // first 4 output frames.
  plug.SetInputConnections(0, 1, false);  // reads the 4-frame scratch buffer
  plug.ClearScratchBuffers();
  plug.BindInputBuffers(0, 1, dins, 100);
  plug.BindOutputBuffers(0, 1, douts);
  plug.PassThroughBoundBuffers(0.0, 100);
  EXPECT_EQ(dout[3], 0.0);
  EXPECT_EQ(dout[4], -1.0);
  dout[0] = 3.0;
  // With -3 frames the processor still runs, and dout[0] keeps the 3.0 set before the call.
  plug.ProcessBoundBuffers(0.0, -3);
  EXPECT_EQ(plug.mBlocks, 2);  // ran once more, with no frames
  EXPECT_EQ(dout[0], 3.0);
}

TEST_F(ConsoleCapture, AccumulatingAddsToTheHostOutput)
{
  MarkingPlug plug(0, "1-1");
  plug.SetMaxBlockSize(2);
  float in[2] = {0, 0};
  float out[2] = {0.5f, -0.25f};
  float* ins[] = {in};
  float* outs[] = {out};
  plug.BindInputBuffers(0, 1, ins, 2);
  plug.BindOutputBuffers(0, 1, outs);
  // Processor output is added to what the host buffer held: 0.5 + 0.25 = 0.75 and -0.25 + 0.25 =
  // 0.
  plug.ProcessBoundBuffersAccumulating(0.0f, 2);
  EXPECT_EQ(out[0], 0.75f);
  EXPECT_EQ(out[1], 0.0f);
}

// Packed conversions give the bits of the element-by-element ones for every
// length and start (tails, unaligned buffers) and write nothing past the end.
TEST(SampleConversion, PackedGivesTheBitsOfOneByOne)
{
  // The values include ones that become float subnormals (1e-40, 3.0e-45), exact halfway cases for
  // float rounding (1 + 2^-24 and 1 + 3·2^-24), values beyond FLT_MAX, infinity, NaN and -0.0.
  const double wide[] = {0.1,
                         -0.7,
                         1e-30,
                         1e-40,
                         -0.0,
                         1.0 + DBL_EPSILON,
                         1.0 + 0x1p-24,
                         1.0 + 3 * 0x1p-24,
                         1e39,
                         -1e39,
                         FLT_MAX,
                         std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(),
                         -2.5,
                         3.0e-45,
                         0.3};
  constexpr int kValues = sizeof wide / sizeof wide[0];
  struct Path
  {
    void (*widen)(const float*, double*, int32_t);
    void (*narrow)(const double*, float*, int32_t);
  };
  // The portable and two-lane pairs are always tested; the AVX pair only on x86-64 processors that
  // report AVX.
  std::vector<Path> paths = {{WidenSamples, NarrowSamples}, {WidenSamplesTwoLanes, NarrowSamplesTwoLanes}};
#if defined(__x86_64__)
  if (ProcessorHasAvx()) paths.push_back({WidenSamplesAvx, NarrowSamplesAvx});
#endif
  for (const Path& path : paths)
  {
    // Starts 0 to 2 move the buffers off their alignment, and lengths 0 to 40 cover both packed
    // runs and leftover tails.
    for (int start = 0; start < 3; ++start)
    {
      for (int n = 0; n <= 40; ++n)
      {
        // One extra element past the end is filled with 7 to act as a guard.
        std::vector<double> in(start + n + 1), widened(start + n + 1, 7.0);
        std::vector<float> narrowed(start + n + 1, 7.0f), floats(start + n + 1);
        for (int i = 0; i < n; ++i)
        {
          // Different strides, 7 and 5, offset by n give each length its own mix of values.
          in[start + i] = wide[(i * 7 + n) % kValues];
          floats[start + i] = static_cast<float>(wide[(i * 5 + n) % kValues]);
        }
        path.narrow(in.data() + start, narrowed.data() + start, n);
        path.widen(floats.data() + start, widened.data() + start, n);
        for (int i = 0; i < n; ++i)
        {
          // The expected results come from plain casts, and memcmp compares bits, so NaN and -0.0
          // must match exactly.
          const float f = static_cast<float>(in[start + i]);
          const double d = floats[start + i];
          ASSERT_EQ(std::memcmp(&narrowed[start + i], &f, sizeof f), 0) << "narrow n=" << n << " at " << i;
          ASSERT_EQ(std::memcmp(&widened[start + i], &d, sizeof d), 0) << "widen n=" << n << " at " << i;
        }
        // The guard element must still be 7, proving nothing was written past n.
        ASSERT_EQ(narrowed[start + n], 7.0f) << n;
        ASSERT_EQ(widened[start + n], 7.0) << n;
      }
    }
  }
}
}  // namespace
