/*
 * Tests the PlugBase layer through TestHostPlug, which records host calls and sent MIDI. The
 * channel string given at construction is parsed into input/output pairs and into per-channel
 * records whose pointer slots and connection flags the host side sets. A parameter change from the
 * editor is expected to reach the host first and the ParamChanged hook second, both under the
 * instance lock. Editor ownership, version splitting, host detection and bus naming are checked
 * separately.
 */
#include "core/PlugBase.h"
#include "tests/support/TestEditor.h"
#include "tests/support/TestHostPlug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PlugBase, ChannelStringAndLegalIO)
{
  struct Query
  {
    int nIn, nOut;
    bool legal;
  };
  const struct
  {
    const char* channels;
    std::vector<ChannelIOPair> pairs;
    int inputRecords, outputRecords;
    std::vector<Query> queries;
  } cases[] = {
    {"1-1 2-2",
     {{1, 1}, {2, 2}},
     2,
     2,
     {{1, 1, true},
      {2, 2, true},
      {-1, 2, true},
      {2, -1, true},
      {-1, -1, true},
      {1, 2, false},
      {2, 1, false},
      {0, 0, false},
      {3, 3, false}}},
    {"2-2 ", {{2, 2}, {0, 0}}, 2, 2, {{0, 0, true}, {2, 2, true}, {1, 1, false}}},
    {nullptr, {}, 0, 0, {{1, 1, false}, {-1, -1, false}, {0, 0, false}}},
    {"1-2 x-3", {{1, 2}, {0, 0}}, 1, 2, {{1, 2, true}, {0, 0, true}, {0, 3, false}}},
    {"0-2 4-1", {{0, 2}, {4, 1}}, 4, 2, {{0, 2, true}, {4, -1, true}, {-1, 1, true}, {4, 2, false}}},
  };
  // Each space-separated in-out token becomes a pair, and the channel records are sized by the
  // largest counts, so "0-2 4-1" gives 4 inputs and 2 outputs. In the queries -1 matches any count
  // on that side. 0-0 is legal only where a 0-0 pair exists, as a trailing space or the unreadable
  // token "x-3" produces.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.channels ? c.channels : "(null)");
    TestHostPlug plug(0, c.channels);
    ASSERT_EQ(plug.mChannelIOPairs.GetSize(), static_cast<int>(c.pairs.size()));
    for (size_t i = 0; i < c.pairs.size(); ++i)
    {
      EXPECT_EQ(plug.mChannelIOPairs.Get(static_cast<int>(i))->mInputs, c.pairs[i].mInputs);
      EXPECT_EQ(plug.mChannelIOPairs.Get(static_cast<int>(i))->mOutputs, c.pairs[i].mOutputs);
    }
    EXPECT_EQ(plug.mInputChannels.GetSize(), c.inputRecords);
    EXPECT_EQ(plug.mOutputChannels.GetSize(), c.outputRecords);
    for (const Query& q : c.queries)
    {
      EXPECT_EQ(plug.LegalIO(q.nIn, q.nOut), q.legal) << q.nIn << "-" << q.nOut;
    }
  }
}

TEST(PlugBase, ChannelRecordsPointAtTheirOwnEntries)
{
  TestHostPlug plug(0, "1-1 2-2");
  // Each channel record's slot must point at its own entry in the pointer array.
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(plug.mInputChannels.Get(i)->mSlot, plug.mInputPointers.Get() + i);
    EXPECT_EQ(plug.mOutputChannels.Get(i)->mSlot, plug.mOutputPointers.Get() + i);
  }
  // TestHostPlug connects every channel, as the host interfaces do.
  EXPECT_TRUE(plug.InputConnected(1));
  // Connection changes take a start and a count: 1 and 5 clears input 1 onward, and -3 with 4
  // reaches only output 0. Indexes outside the channels report unconnected.
  plug.SetInputConnections(1, 5, false);
  EXPECT_TRUE(plug.InputConnected(0));
  EXPECT_FALSE(plug.InputConnected(1));
  EXPECT_FALSE(plug.InputConnected(2));
  EXPECT_FALSE(plug.InputConnected(-1));
  EXPECT_FALSE(plug.OutputConnected(-1));
  plug.SetOutputConnections(-3, 4, false);
  EXPECT_FALSE(plug.OutputConnected(0));
  EXPECT_TRUE(plug.OutputConnected(1));
}

TEST(PlugBase, ExtraChannelsResetFromTheThird)
{
  TestHostPlug plug(0, "4-4");
  plug.SetMaxBlockSize(2);
  plug.SetOutputConnections(0, 4, false);
  // From index 2 on, inputs are disconnected and pointed at their scratch buffers, while outputs
  // are reconnected; channels 0 and 1 keep their earlier state.
  plug.ResetExtraChannelConnections();
  EXPECT_TRUE(plug.InputConnected(1));
  EXPECT_FALSE(plug.InputConnected(2));
  EXPECT_EQ(plug.mInputPointers.Get()[3], plug.mInputChannels.Get(3)->mScratchBuffer.Get());
  EXPECT_FALSE(plug.OutputConnected(1));
  EXPECT_TRUE(plug.OutputConnected(2));
  EXPECT_TRUE(plug.OutputConnected(3));
}

TEST(PlugBase, ConstructionStoresIdentityAndDefaults)
{
  const std::string longName(300, 'q');
  // The 300-character name is cut to kPlugNameSize - 1 and the null maker is stored empty; Param
  // answers null outside 0..2.
  TestHostPlug plug(3, "1-1", 17, longName.c_str(), "Product", nullptr, 0x10300, 1, 2, -5);
  EXPECT_EQ(std::string(plug.mPluginName), std::string(kPlugNameSize - 1, 'q'));
  EXPECT_STREQ(plug.mProductTitle, "Product");
  EXPECT_STREQ(plug.mMakerName, "");
  EXPECT_EQ(plug.ParamCount(), 3);
  EXPECT_NE(plug.Param(2), nullptr);
  EXPECT_EQ(plug.Param(3), nullptr);
  EXPECT_EQ(plug.Param(-1), nullptr);
  EXPECT_EQ(plug.mHostId, HostNotDetected);
  EXPECT_EQ(plug.SampleRate(), 44100.0);
  EXPECT_EQ(plug.BlockSize(), 0);
  EXPECT_EQ(plug.mLatencyFrames, 0);  // a negative latency counts as 0
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
  EXPECT_FALSE(plug.BypassActive());
  EXPECT_EQ(plug.Editor(), nullptr);
}

TEST(PlugBase, VersionsHostAndApi)
{
  TestHostPlug plug(0, "1-1", 0, "p", "p", "p", 0x20A05);
  char text[kVersionTextSize];
  EXPECT_EQ(plug.PluginVersion(false), 0x20A05);
  // The packed version holds the major number in the top 16 bits, then the minor number and
  // revision in one byte each. So 0x20A05 is 2, 10, 5, and its decimal form is 2 * 10000 + 10 *
  // 100 + 5 = 21005.
  EXPECT_EQ(plug.PluginVersion(true), 21005);
  plug.FormatPluginVersion(text);
  EXPECT_STREQ(text, "v2.10.5");
  int32_t major, minor, revision;
  EXPECT_EQ(SplitVersion(0x20A05, &major, &minor, &revision), 2);
  EXPECT_EQ(minor, 10);
  EXPECT_EQ(revision, 5);
  // With all bits set, every field takes its largest value, 65535.255.255.
  EXPECT_EQ(SplitVersion(static_cast<int32_t>(0xFFFFFFFF), &major, &minor, &revision), 65535);
  FormatVersion(static_cast<int32_t>(0xFFFFFFFF), text);
  EXPECT_STREQ(text, "v65535.255.255");

  // 0x50112 splits into 5, 1 and 0x12 = 18, so the decimal form is 50118.
  plug.SetHost("REAPER64", 0x50112);
  EXPECT_EQ(plug.CurrentHost(), HostReaper);
  EXPECT_EQ(plug.HostVersion(false), 0x50112);
  EXPECT_EQ(plug.HostVersion(true), 50118);
  plug.FormatHostVersion(text);
  EXPECT_STREQ(text, "v5.1.18");
  plug.SetHost("Some Other Host", 0);
  EXPECT_EQ(plug.CurrentHost(), HostUnknown);

  EXPECT_STREQ(plug.ApiName(), "VST3");
  // Unrecognised API ids, such as 6 and -1, have an empty name.
  for (int32_t api : {6, -1})
  {
    plug.mApiId = api;
    EXPECT_STREQ(plug.ApiName(), "") << api;
  }
  plug.mApiId = ApiAAX;
  EXPECT_STREQ(plug.ApiName(), "AAX");
  EXPECT_STREQ(PlugBase::ArchitectureName(), sizeof(void*) == 8 ? "x64" : "x86");
}

TEST(PlugBase, BusAndChannelNames)
{
  TestHostPlug plug;
  plug.SetInputBusName(2, "x");
  // Index 2 with no entries yet is dropped.
  EXPECT_EQ(plug.mInputBusNames.GetSize(), 0);
  plug.SetInputBusName(1, "Sidechain");  // no entry 1 yet: appended
  plug.SetInputBusName(0, "Main");       // replaces entry 0 in place
  ASSERT_EQ(plug.mInputBusNames.GetSize(), 1);
  EXPECT_STREQ(plug.mInputBusNames.Get(0)->Get(), "Main");
  plug.SetInputBusName(1, nullptr);
  ASSERT_EQ(plug.mInputBusNames.GetSize(), 2);
  EXPECT_STREQ(plug.mInputBusNames.Get(1)->Get(), "");

  // On the output side, index 3 ends up as the only entry, and -1 is dropped.
  plug.SetOutputBusName(3, "x");
  plug.SetOutputBusName(-1, "y");
  ASSERT_EQ(plug.mOutputBusNames.GetSize(), 1);
  EXPECT_STREQ(plug.mOutputBusNames.Get(0)->Get(), "x");

  plug.SetInputChannelName(1, "Right");
  // Index 2 lies past the two input channels and is dropped; a null name is stored empty.
  plug.SetInputChannelName(2, "nothing");
  plug.SetOutputChannelName(0, nullptr);
  EXPECT_STREQ(plug.mInputChannels.Get(1)->mChannelName.Get(), "Right");
  EXPECT_STREQ(plug.mOutputChannels.Get(0)->mChannelName.Get(), "");
}

// Records the effect hook next to the host calls.
class HookedPlug : public TestHostPlug
{
public:
  using TestHostPlug::TestHostPlug;
  // Logs the hook with the parameter's plain value at call time, so its order against the Inform
  // call and the moment the value was set can be checked.
  void ParamChanged(int32_t paramIdx, bool fromStateRestore) override
  {
    RecordCall(HostCallKind::ParamChanged, paramIdx, fromStateRestore ? 1 : 0, Param(paramIdx)->mPlainValue);
  }
};

TEST(PlugBase, SetParameterFromGUIInformsHostThenEffectUnderTheLock)
{
  HookedPlug plug(2);
  plug.Param(1)->DefineDouble("Time", 0.0, 0.0, 100.0, 0.1, "ms", "", 1.0);
  plug.mCheckLock = true;
  // 0.25 normalised on 0..100 is plain 25; mCheckLock makes each recorded call note whether the
  // instance lock was held.
  plug.SetParameterFromGUI(1, 0.25);

  ASSERT_EQ(plug.mCalls.size(), 2u);
  EXPECT_EQ(plug.mCalls[0].kind, HostCallKind::Inform);
  EXPECT_EQ(plug.mCalls[0].index, 1);
  EXPECT_EQ(plug.mCalls[0].value, 0.25);
  EXPECT_TRUE(plug.mCalls[0].lockHeld);
  EXPECT_EQ(plug.mCalls[1].kind, HostCallKind::ParamChanged);
  EXPECT_EQ(plug.mCalls[1].index, 1);
  EXPECT_EQ(plug.mCalls[1].extra, 0);
  EXPECT_EQ(plug.mCalls[1].value, 25.0);  // the value is set before either call
  EXPECT_TRUE(plug.mCalls[1].lockHeld);
  // The lock is released again once SetParameterFromGUI returns.
  EXPECT_FALSE(plug.LockHeld());
}

TEST(PlugBase, SetParameterFromGUIOutOfRangeDoesNothing)
{
  HookedPlug plug(2);
  // Index 2 is one past the two parameters.
  plug.SetParameterFromGUI(2, 0.5);
  plug.SetParameterFromGUI(-1, 0.5);
  EXPECT_TRUE(plug.mCalls.empty());
}

TEST(PlugBase, AllParamsNotificationsAndMidi)
{
  HookedPlug plug(3);
  plug.Param(2)->mPlainValue = 0.75;
  // This gives three Inform calls, then three ParamChanged calls with the restore flag set. On the
  // default 0..1 range, parameter 2's normalised value equals its plain value 0.75.
  plug.InformHostOfAllParams();
  plug.NotifyAllParamsChanged(true);
  ASSERT_EQ(plug.mCalls.size(), 6u);
  EXPECT_EQ(plug.mCalls[2].kind, HostCallKind::Inform);
  EXPECT_EQ(plug.mCalls[2].value, 0.75);
  EXPECT_EQ(plug.mCalls[5].kind, HostCallKind::ParamChanged);
  EXPECT_EQ(plug.mCalls[5].extra, 1);

  MidiMessage notes[3];
  notes[0].SetNoteOn(60, 100, 0, 0);
  notes[1].SetNoteOff(60, 10, 0);
  notes[2].SetControlChange(1, 0.5, 0);
  // ReceiveMidi passes the message straight on to the send path.
  plug.ReceiveMidi(&notes[0]);
  ASSERT_EQ(plug.mSentMidi.size(), 1u);
  EXPECT_EQ(plug.mSentMidi[0].mStatusByte, 0x90);
  // Three messages, then none, then three more, make the seven counted below; an empty list
  // reports success.
  EXPECT_TRUE(plug.SendMidiList(notes, 3));
  EXPECT_TRUE(plug.SendMidiList(notes, 0));
  plug.mSendMidiResult = false;
  EXPECT_FALSE(plug.SendMidiList(notes, 3));
  EXPECT_EQ(plug.mSentMidi.size(), 7u);  // every message sent even after a refusal
}

TEST(PlugBase, BeatLength)
{
  TestHostPlug plug;
  plug.StoreSampleRate(48000.0);
  plug.mTransport.mBeatsPerMinute = 120.0;
  // At 120 beats per minute a beat lasts 0.5 s, and 0.5 * 48000 = 24000 samples; a tempo of 0
  // yields 0.
  EXPECT_EQ(plug.BeatLengthInSamples(), 24000.0);
  plug.mTransport.mBeatsPerMinute = 0.0;
  EXPECT_EQ(plug.BeatLengthInSamples(), 0.0);
}

TEST(PlugBase, SpareQueriesAnswerNothing)
{
  TestHostPlug plug;
  char text[4] = "abc";
  // The spare query reports false and clears the text it was given.
  EXPECT_FALSE(plug.SpareTextQuery(0, text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(plug.SpareFlag1());
  EXPECT_FALSE(plug.SpareFlag2());
  EXPECT_FALSE(plug.IsOfflineRendering());
}

class CountingEditor : public TestEditor
{
public:
  explicit CountingEditor(int* deletions) : mDeletions(deletions) {}
  ~CountingEditor() override { ++*mDeletions; }

private:
  // Counter owned by the test, bumped on destruction, so deletions can still be counted after the
  // plug is gone.
  int* mDeletions;
};

TEST(PlugBase, OwnsTheAttachedEditor)
{
  int deletions = 0;
  {
    TestHostPlug plug(2);
    // Null is accepted and leaves no editor.
    plug.AttachEditor(nullptr);
    EXPECT_EQ(plug.Editor(), nullptr);

    auto* first = new CountingEditor(&deletions);
    plug.AttachEditor(first);
    EXPECT_EQ(plug.Editor(), first);
    plug.AttachEditor(first);  // the same editor again is kept
    EXPECT_EQ(deletions, 0);

    auto* second = new CountingEditor(&deletions);
    // Attaching a different editor deletes the old one, and destroying the plug deletes the last
    // one, for two deletions in all.
    plug.AttachEditor(second);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(plug.Editor(), second);
    plug.RefreshParamControls();
  }
  EXPECT_EQ(deletions, 2);
}

}  // namespace
