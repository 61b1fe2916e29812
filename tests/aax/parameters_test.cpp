/*
 * Tests the host-facing parameter layer. Most tests use the fixture, which describes the module,
 * makes one stereo instance and takes its AAX_IEffectParameters and PlugAAX. They drive host calls
 * or PlugAAX edit calls, then compare what the host sees (ids, names, steps, texts, normalized
 * values, change counts, the automation log) with the effect's IParam values. Host ids are the
 * effect's parameter index plus one as text: index 0 logs as "1". The log records Begin, Inform
 * and End edits as "t id", "s id value" and "r id". Other tests cover the taper on its own,
 * transport queries after a render, creation on several threads, counting concurrent changes, and
 * a change made while the plug lock is held.
 */
#include "aax/AAX_CPlugEffectGUI.h"
#include "effect/QuorlaOrvane.h"
#include "platform/aaxsdk/AAX_Module.h"
#include "tests/aax/AaxTestFixture.h"
#include "tests/support/LockProbe.h"
#include "tests/support/TestEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <thread>

using namespace aaxtest;

namespace {

class AaxParametersTest : public ::testing::Test
{
protected:
  // The order matters: the instance needs the described module, and both mParams and mPlug are
  // taken from it. A failed ASSERT ends SetUp, so no test body runs with a null instance or plug.
  void SetUp() override
  {
    mModule = DescribeModule();
    mInstance = MakeInstance(*mModule, 1);
    ASSERT_TRUE(mInstance);
    mParams = mInstance->Parameters();
    mPlug = PlugOf(*mInstance);
    ASSERT_TRUE(mPlug);
  }

  // The buffer starts zeroed, so if the host call writes nothing the result is "" rather than
  // garbage.
  std::string Text(const char* id, double normalized)
  {
    char text[64] = {};
    mParams->GetParameterStringFromValue(id, normalized, text, sizeof text);
    return text;
  }
  // Returns 0 if the call leaves the count unwritten. Tests compare differences from a count taken
  // earlier, not absolute values.
  int32_t Changes()
  {
    int32_t changes = 0;
    mParams->GetNumberOfChanges(&changes);
    return changes;
  }

  // Members are destroyed in reverse order, so the instance is destroyed before the module it was
  // made from.
  std::unique_ptr<DescribedModule> mModule;
  std::unique_ptr<qoaax::HostInstance> mInstance;
  // mParams and mPlug are non-owning views into mInstance. They dangle once a test resets
  // mInstance.
  AAX_IEffectParameters* mParams = nullptr;
  PlugAAX* mPlug = nullptr;
};

}  // namespace

// There are 18 host ids: the master bypass first, then "1" to "17", one for each effect parameter.
TEST_F(AaxParametersTest, HostParametersFollowTheEffectsParameters)
{
  std::vector<std::string> expectedIds = {"MasterBypassID"};
  for (int i = 1; i <= 17; ++i) expectedIds.push_back(std::to_string(i));
  ASSERT_EQ(expectedIds, mInstance->ParameterIds());

  // Each row checks the host metadata of one parameter, plus its text at both ends of the
  // normalized range. Continuous parameters report 128 steps; discrete ones report their number of
  // choices.
  const struct
  {
    const char* id;
    const char* name;
    int32_t steps;
    int32_t type;
    const char* textAt0;
    const char* textAt1;
  } cases[] = {
    {"MasterBypassID", "Master Bypass", 2, AAX_eParameterType_Discrete, "bypass", "on"},
    {"1", "Left Delay Time", 128, AAX_eParameterType_Continuous, "10.00ms", "5000.00ms"},
    {"3", "Link delay time", 2, AAX_eParameterType_Discrete, "off", "on"},
    {"7", "Left Delay Time Sync", 10, AAX_eParameterType_Discrete, "- -", "- 16 -"},
    {"12", "Input Level", 128, AAX_eParameterType_Continuous, "-30.00dB", "6.00dB"},
    {"17", "Right delay pan", 128, AAX_eParameterType_Continuous, "-100.00%", "100.00%"},
  };
  for (const auto& c : cases)
  {
    char name[64] = {};
    int32_t steps = 0;
    int32_t type = -1;
    bool automatable = false;
    EXPECT_EQ(AAX_SUCCESS, mParams->GetParameterName(c.id, name, sizeof name));
    mParams->GetParameterNumberOfSteps(c.id, &steps);
    mParams->GetParameterType(c.id, &type);
    mParams->GetParameterIsAutomatable(c.id, &automatable);
    EXPECT_STREQ(c.name, name);
    EXPECT_EQ(c.steps, steps) << c.id;
    EXPECT_EQ(c.type, type) << c.id;
    EXPECT_TRUE(automatable) << c.id;
    EXPECT_EQ(c.textAt0, Text(c.id, 0.0)) << c.id;
    EXPECT_EQ(c.textAt1, Text(c.id, 1.0)) << c.id;
  }
  // The delay time's taper is IParam's square law: the middle is a quarter of the range.
  EXPECT_EQ("1257.50ms", Text("1", 0.5));
  // The default is 500 ms. Under the square-law taper that is sqrt((500 - 10) / 4990), about
  // 0.3134 normalized, not 500/5000.
  double normalized = -1.0;
  mParams->GetParameterDefaultNormalizedValue("1", &normalized);
  EXPECT_DOUBLE_EQ(mPlug->Param(LeftDelayTime)->Normalize(500.0), normalized);
}

// The second Initialize brings another controller at 96 kHz with mono formats. It must fail and
// leave the first setup whole: the same 18 ids, 48 kHz, and edits still logged to the first host's
// automation.
TEST_F(AaxParametersTest, ASecondInitializeIsRefusedAndChangesNothing)
{
  qoaax::HostController other;
  other.mRate = 96000.0f;
  other.mInputFormat = other.mOutputFormat = AAX_StemFormatForChannels(1);
  qoaax::HostAutomation otherAutomation;
  EXPECT_NE(AAX_SUCCESS, mParams->Initialize(&other, &otherAutomation));
  EXPECT_EQ(18u, mInstance->ParameterIds().size()) << "no parameter is declared twice";
  EXPECT_EQ(48000.0, mPlug->SampleRate());
  // Index 0 is host id "1", so a begin-edit logs "t 1".
  mPlug->BeginInformHostOfParamChange(0);
  EXPECT_EQ(std::vector<std::string>{"t 1"}, AutomationLog(*mInstance)) << "edits still reach the first host";

  // The host's bypass still switches the instance, on its own stereo layout.
  mParams->ApplyHostParameterChange("MasterBypassID", 1.0);
  // Each channel gets its own ramp, (i + 1) / 2 on the left and (i + 1) / 3 on the right. A
  // channel swap or a copy of only one channel then fails the memcmp.
  for (int32_t c = 0; c < 2; ++c)
  {
    for (int32_t i = 0; i < 64; ++i) mInstance->Input(c, 64)[i] = static_cast<float>(i + 1) / (c + 2);
  }
  // Captures what the render prints to the console, keeping it out of the test output.
  ConsoleCapture quiet;
  mInstance->Render(64);
  for (int32_t c = 0; c < 2; ++c)
  {
    // Bypass must copy both stereo inputs bit for bit, which proves the refused mono Initialize
    // left the stereo layout in place.
    EXPECT_EQ(0, std::memcmp(mInstance->Input(c, 64), mInstance->Output(c, 64), 64 * sizeof(float))) << c;
  }
}

TEST(AaxTaper, IParamsPowerLawWithClampedEnds)
{
  // Bounds 10 to 5000 with power 2. At 0.5: 0.5^2 = 0.25, and 10 + 0.25 * 4990 = 1257.5. The
  // inverse is sqrt((1257.5 - 10) / 4990) = 0.5.
  const AAX_CPlugTaperDelegate<double> time(10.0, 5000.0, 2.0);
  EXPECT_DOUBLE_EQ(1257.5, time.ToPlainValue(0.5));
  EXPECT_DOUBLE_EQ(0.5, time.ToNormalizedValue(1257.5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    double x;
    double plain;
  } toPlain[] = {{0.0, 10.0}, {1.0, 5000.0}, {1.5, 5000.0}, {-0.5, 10.0}, {nan, 10.0}};
  for (const auto& c : toPlain) EXPECT_EQ(c.plain, time.ToPlainValue(c.x)) << c.x;
  const struct
  {
    double plain;
    double x;
  } toNormalized[] = {{5.0, 0.0}, {10.0, 0.0}, {5000.0, 1.0}, {9000.0, 1.0}};
  for (const auto& c : toNormalized) EXPECT_EQ(c.x, time.ToNormalizedValue(c.plain)) << c.plain;

  // Equal bounds: every value lies at 0.
  const AAX_CPlugTaperDelegate<double> point(3.0, 3.0, 1.0);
  // With zero width the ratio would divide by zero, so the taper maps every plain value to 0 and
  // every normalized value to the bound.
  EXPECT_EQ(0.0, point.ToNormalizedValue(3.0));
  EXPECT_EQ(3.0, point.ToPlainValue(0.7));

  // Duplicate returns a new owned taper with the same bounds; Clamp(7000) limits to the upper
  // bound, 5000.
  std::unique_ptr<AAX_ITaperDelegate<double>> copy(time.Duplicate());
  EXPECT_EQ(5000.0, copy->UpperBound());
  EXPECT_EQ(10.0, copy->LowerBound());
  EXPECT_EQ(5000.0, copy->Clamp(7000.0));
}

// A host change must reach three places: the effect's IParam, a control attached to that parameter
// in the editor, and the host's own normalized value. It must also add exactly one to the change
// count.
TEST_F(AaxParametersTest, HostChangesReachTheEffectAndTheEditor)
{
  auto* editor = new TestEditor(mPlug, 700, 368);
  auto* knob = new DragControl(mPlug, IRECT(0, 0, 100, 10), LfoModAmount);
  editor->AddControl(knob);
  mPlug->AttachEditor(editor);

  const int32_t before = Changes();
  // Id "10" is LfoModAmount. Normalized 0.25 becomes plain 25.0.
  EXPECT_EQ(AAX_SUCCESS, mParams->ApplyHostParameterChange("10", 0.25));
  EXPECT_DOUBLE_EQ(25.0, mPlug->Param(LfoModAmount)->mPlainValue);
  EXPECT_DOUBLE_EQ(0.25, knob->Value()) << "the editor's control takes the value";
  EXPECT_DOUBLE_EQ(0.25, mInstance->NormalizedValue("10"));
  EXPECT_EQ(before + 1, Changes());

  // Identifiers without a parameter number change only the host parameter.
  const double plainValues = mPlug->Param(LeftDelayTime)->mPlainValue;
  EXPECT_EQ(AAX_SUCCESS, mParams->ApplyHostParameterChange("MasterBypassID", 1.0));
  EXPECT_EQ(before + 2, Changes());
  // Ids are "1" to "17", so "0", the empty string and "18" name no parameter. Each is refused
  // before any value or count changes.
  EXPECT_EQ(AAX_ERROR_INVALID_PARAMETER_ID, mParams->ApplyHostParameterChange("0", 0.5));
  EXPECT_EQ(AAX_ERROR_INVALID_PARAMETER_ID, mParams->ApplyHostParameterChange("", 0.5));
  EXPECT_EQ(AAX_ERROR_INVALID_PARAMETER_ID, mParams->ApplyHostParameterChange("18", 0.5));
  EXPECT_EQ(before + 2, Changes()) << "refused changes are not counted";
  // Compared exactly, to show that a refused id was not routed to some other parameter.
  EXPECT_EQ(plainValues, mPlug->Param(LeftDelayTime)->mPlainValue);
}

TEST_F(AaxParametersTest, ANonFiniteHostValueIsIgnored)
{
  // A known value of 0.25 is set first, so any stray write by a non-finite change would show.
  ASSERT_EQ(AAX_SUCCESS, mParams->ApplyHostParameterChange("1", 0.25));
  const double plain = mPlug->Param(LeftDelayTime)->mPlainValue;
  const int32_t before = Changes();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and both infinities are refused for a numbered id and for the bypass. Neither the effect,
  // the host value nor the count moves.
  for (double x : {std::numeric_limits<double>::quiet_NaN(), inf, -inf})
  {
    EXPECT_NE(AAX_SUCCESS, mParams->ApplyHostParameterChange("1", x)) << x;
    EXPECT_EQ(plain, mPlug->Param(LeftDelayTime)->mPlainValue) << x;
    EXPECT_EQ(0.25, mInstance->NormalizedValue("1")) << x;
    EXPECT_NE(AAX_SUCCESS, mParams->ApplyHostParameterChange("MasterBypassID", x)) << x;
    // The bypass was never set in this test, so it must still read 0.0.
    EXPECT_EQ(0.0, mInstance->NormalizedValue("MasterBypassID")) << x;
  }
  EXPECT_EQ(before, Changes()) << "ignored changes are not counted";
}

// Dragging the DryWet control (id "13", 100 pixels wide) logs one begin, a set at each drag
// position (x = 25 gives 0.25, x = 75 gives 0.75) and one end. The press alone logs no set.
TEST_F(AaxParametersTest, EditorEditsReachTheHostAsBalancedGestures)
{
  auto* editor = new TestEditor(mPlug, 700, 368);
  editor->AddControl(new DragControl(mPlug, IRECT(0, 0, 100, 10), DryWet));
  mPlug->AttachEditor(editor);
  IMouseKeys left(true, false, false, false, false);
  editor->MousePressed(50, 5, &left);
  editor->MouseDragged(25, 5, &left);
  editor->MouseDragged(75, 5, &left);
  editor->MouseReleased(75, 5, &left);
  EXPECT_EQ((std::vector<std::string>{"t 13", "s 13 0.25", "s 13 0.75", "r 13"}), AutomationLog(*mInstance));
  EXPECT_DOUBLE_EQ(75.0, mPlug->Param(DryWet)->mPlainValue);
  EXPECT_DOUBLE_EQ(0.5, mInstance->NormalizedValue("13")) << "the host has not applied the requests yet";
  // ApplyPending feeds the queued requests back through mParams, as a host echoing automation
  // would. Only then does the host value read 0.75, and the effect stays at 75.
  mInstance->Automation().ApplyPending(mParams);
  EXPECT_DOUBLE_EQ(0.75, mInstance->NormalizedValue("13"));
  EXPECT_DOUBLE_EQ(75.0, mPlug->Param(DryWet)->mPlainValue);

  // Indexes outside the list reach the host as nothing.
  for (int32_t idx : {-1, static_cast<int32_t>(DelayParamCount)})
  {
    // -1 and DelayParamCount are just outside the parameter list. Begin, Inform and End must all
    // log nothing for them.
    mPlug->BeginInformHostOfParamChange(idx);
    mPlug->InformHostOfParamChange(idx, 0.5);
    mPlug->EndInformHostOfParamChange(idx);
  }
  EXPECT_TRUE(AutomationLog(*mInstance).empty());
}

// A host's null where a call takes a pointer: a null identifier is no
// parameter's, any other null is refused, and nothing changes.
TEST_F(AaxParametersTest, NullPointersFromTheHostAreRefused)
{
  // Snapshots taken before the table runs, so the checks after it can show that no refused call
  // changed anything.
  const std::vector<std::string> ids = mInstance->ParameterIds();
  const int32_t changes = Changes();
  char text[16] = {};
  int32_t number = 0;
  double value = 0.0;
  bool flag = false;
  // A GUI that was never initialized, so its null-pointer checks run without an instance behind
  // it.
  std::unique_ptr<AAX_IEffectGUI> gui(AAX_CPlugEffectGUI::CreateInstance());
  const AAX_Result kNoId = AAX_ERROR_INVALID_PARAMETER_ID;
  const AAX_Result kNull = AAX_ERROR_NULL_OBJECT;
  // Each row names a call, gives the code it must return, and holds a lambda that makes the call
  // with one null argument. The lambdas capture the valid buffers by reference.
  const struct
  {
    const char* call;
    AAX_Result expected;
    std::function<AAX_Result()> run;
  } cases[] = {
    {"ACFRegisterPlugin", kNull, [] { return ACFRegisterPlugin(nullptr); }},
    {"ACFRegisterComponent", AAX_ERROR_UNSUPPORTED, [] { return ACFRegisterComponent(0, nullptr); }},
    {"ACFGetClassFactory", AAX_ERROR_UNSUPPORTED, [] { return ACFGetClassFactory(nullptr, nullptr); }},
    {"ACFGetSDKVersion", kNull, [] { return ACFGetSDKVersion(nullptr); }},
    {"Initialize", kNull, [&] { return mParams->Initialize(nullptr, nullptr); }},
    {"GetNumberOfParameters", kNull, [&] { return mParams->GetNumberOfParameters(nullptr); }},
    {"GetMasterBypassParameter", kNull, [&] { return mParams->GetMasterBypassParameter(nullptr, 16); }},
    {"GetParameterIDFromIndex", kNull, [&] { return mParams->GetParameterIDFromIndex(1, nullptr, 16); }},
    {"GetParameterName id", kNoId, [&] { return mParams->GetParameterName(nullptr, text, 16); }},
    {"GetParameterName text", kNull, [&] { return mParams->GetParameterName("1", nullptr, 16); }},
    {"GetParameterNumberOfSteps id", kNoId, [&] { return mParams->GetParameterNumberOfSteps(nullptr, &number); }},
    {"GetParameterNumberOfSteps", kNull, [&] { return mParams->GetParameterNumberOfSteps("1", nullptr); }},
    {"GetParameterType id", kNoId, [&] { return mParams->GetParameterType(nullptr, &number); }},
    {"GetParameterType", kNull, [&] { return mParams->GetParameterType("1", nullptr); }},
    {"GetParameterIsAutomatable id", kNoId, [&] { return mParams->GetParameterIsAutomatable(nullptr, &flag); }},
    {"GetParameterIsAutomatable", kNull, [&] { return mParams->GetParameterIsAutomatable("1", nullptr); }},
    {"GetParameterNormalizedValue id", kNoId, [&] { return mParams->GetParameterNormalizedValue(nullptr, &value); }},
    {"GetParameterNormalizedValue", kNull, [&] { return mParams->GetParameterNormalizedValue("1", nullptr); }},
    {"GetParameterDefaultNormalizedValue id", kNoId,
     [&] { return mParams->GetParameterDefaultNormalizedValue(nullptr, &value); }},
    {"GetParameterDefaultNormalizedValue", kNull,
     [&] { return mParams->GetParameterDefaultNormalizedValue("1", nullptr); }},
    {"GetParameterStringFromValue id", kNoId,
     [&] { return mParams->GetParameterStringFromValue(nullptr, 0.5, text, 16); }},
    {"GetParameterStringFromValue text", kNull,
     [&] { return mParams->GetParameterStringFromValue("1", 0.5, nullptr, 16); }},
    {"ApplyHostParameterChange", kNoId, [&] { return mParams->ApplyHostParameterChange(nullptr, 0.5); }},
    {"GetNumberOfChanges", kNull, [&] { return mParams->GetNumberOfChanges(nullptr); }},
    {"GetNumberOfChunks", kNull, [&] { return mParams->GetNumberOfChunks(nullptr); }},
    {"GUI Initialize", kNull, [&] { return gui->Initialize(nullptr); }},
    {"GUI GetViewSize", kNull, [&] { return gui->GetViewSize(nullptr); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.run()) << c.call;
  // A field with nowhere to go is left alone.
  for (AAX_CFieldIndex field : {kPrivateDataField, kMetersField})
  {
    // A null destination for the private-data or meters field still succeeds and writes nothing.
    EXPECT_EQ(AAX_SUCCESS, mParams->InitPrivateDataField(field, nullptr, 8)) << field;
  }
  EXPECT_EQ(ids, mInstance->ParameterIds());
  EXPECT_EQ(changes, Changes());
  // DryWet is still at its default of 50, so no refused call reached the effect.
  EXPECT_DOUBLE_EQ(50.0, mPlug->Param(DryWet)->mPlainValue);
}

TEST(AaxEditCalls, BeforeTheHostParametersExistAreIgnored)
{
  // The plug is made without Initialize, so it has no host parameters yet. Edit calls must be
  // dropped without a crash, and no host id exists for index 0.
  std::unique_ptr<PlugAAX> plug(MakePlug());
  plug->BeginInformHostOfParamChange(0);
  plug->InformHostOfParamChange(0, 0.5);
  plug->EndInformHostOfParamChange(0);
  EXPECT_EQ(nullptr, plug->HostParamId(0));
}

TEST(AaxTransport, QueriesAnswerTheRenderRecordsTransport)
{
  std::unique_ptr<DescribedModule> module = DescribeModule();
  std::unique_ptr<qoaax::HostInstance> instance = MakeInstance(*module, 1);
  ASSERT_TRUE(instance);
  PlugAAX* plug = PlugOf(*instance);

  // Before the first render call there is no transport.
  TransportInfo none;
  // The struct is prefilled with a non-zero tempo and playing set to true. This shows that
  // HostTransport overwrites it with defaults when no render has run: tempo 0, stopped, 4/4,
  // position 0.
  none.mBeatsPerMinute = 99.0;
  none.mIsPlaying = true;
  plug->HostTransport(&none);
  EXPECT_EQ(0.0, plug->HostTempo());
  EXPECT_EQ(0, plug->HostSamplePosition());
  EXPECT_EQ(0.0, none.mBeatsPerMinute);
  EXPECT_FALSE(none.mIsPlaying);
  EXPECT_EQ(4, none.mTimeSigNumerator);
  EXPECT_EQ(4, none.mTimeSigDenominator);
  EXPECT_EQ(0.0, none.mQuarterNotePos);

  qoaax::HostTransport& t = instance->Transport();
  t.mTempo = 97.5;
  t.mNumerator = 7;
  t.mDenominator = 8;
  t.mPlaying = true;
  // Ticks are counted at 960000 per quarter note here. 960000 gives quarter position 1.0, loop
  // start 480000 gives 0.5, and loop end 3840000 gives 4.0.
  t.mTicks = 960000;
  // 2^32 + 5 = 4294967301. The full value reaches mSamplePosition, while HostSamplePosition keeps
  // only the low 32 bits, 5.
  t.mSampleLocation = (int64_t{1} << 32) + 5;
  t.mLooping = true;
  t.mLoopStart = 480000;
  t.mLoopEnd = 3840000;
  {
    ConsoleCapture quiet;
    // A zero-frame render still records the transport for the queries that follow.
    instance->Render(0);
  }
  TransportInfo info;
  // A sentinel value: the bar start is not a field this transport fills, so it must be left alone.
  info.mBarStartPos = -7.0;
  plug->HostTransport(&info);
  EXPECT_EQ(97.5, info.mBeatsPerMinute);
  EXPECT_TRUE(info.mIsPlaying);
  EXPECT_EQ(7, info.mTimeSigNumerator);
  EXPECT_EQ(8, info.mTimeSigDenominator);
  EXPECT_EQ(1.0, info.mQuarterNotePos);
  EXPECT_EQ(4294967301.0, info.mSamplePosition);
  EXPECT_TRUE(info.mIsLooping);
  EXPECT_EQ(0.5, info.mLoopStartPos);
  EXPECT_EQ(4.0, info.mLoopEndPos);
  EXPECT_EQ(-7.0, info.mBarStartPos) << "not written";
  EXPECT_EQ(5, plug->HostSamplePosition()) << "the low 32 bits";
  int32_t numerator = 0;
  int32_t denominator = 0;
  plug->HostTimeSignature(&numerator, &denominator);
  EXPECT_EQ(7, numerator);
  EXPECT_EQ(8, denominator);
}

TEST(AaxFactory, InstancesMadeOnSeveralThreadsAtOnce)
{
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<PlugAAX>> made(kThreads);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot of made. join() makes the writes visible before the
  // checks run.
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&made, i] { made[i].reset(CreatePlugInstance()); });
  for (std::thread& t : threads) t.join();
  std::set<PlugAAX*> distinct;
  for (const auto& plug : made)
  {
    ASSERT_TRUE(plug);
    distinct.insert(plug.get());
    EXPECT_EQ(DelayParamCount, plug->ParamCount());
  }
  // Four distinct objects, each with the full parameter list, so no instance is shared or half
  // built.
  EXPECT_EQ(static_cast<size_t>(kThreads), distinct.size());
}

// The host changes parameters from several threads at once: every change is counted.
TEST_F(AaxParametersTest, ChangesFromSeveralHostThreadsAreAllCounted)
{
  constexpr int kChanges = 20000;
  const int32_t before = Changes();
  // The value alternates between 1.0 and 0.0, so every call is a real change.
  auto change = [this](const char* id) {
    for (int i = 0; i < kChanges; ++i) mParams->ApplyHostParameterChange(id, (i & 1) ? 1.0 : 0.0);
  };
  std::thread automation(change, "MasterBypassID");
  std::thread gestures(change, "13");
  // The bypass is changed on two threads and id "13" on one. 3 * 20000 = 60000 increments are
  // expected, and a lost update would make the count short.
  change("MasterBypassID");
  automation.join();
  gestures.join();
  EXPECT_EQ(before + 3 * kChanges, Changes());
}

namespace {
// The effect with its plug lock in reach.
class EffectWithItsLock : public QuorlaOrvane
{
public:
  // Exposes the protected mPlugLock, so the test can hold it from outside.
  EffectWithItsLock() : QuorlaOrvane(PlugInstanceInfo{}) {}
  using PlugBase::mPlugLock;
};
}  // namespace

// While the plug lock is held elsewhere (a block renders), a host change
// waits whole: its host parameter does not show a value the effect has not taken.
TEST(AaxHostChange, TheHostParameterChangesWithTheEffectsUnderTheLock)
{
  EffectWithItsLock plug;
  qoaax::HostController controller;
  // The effect is used directly as the parameters object, with a test controller and no
  // automation.
  ASSERT_EQ(AAX_SUCCESS, plug.Initialize(&controller, nullptr));
  double during = -1.0;
  double effectDuring = -2.0;
  auto change = [&] { plug.ApplyHostParameterChange("13", 0.25); };
  auto look = [&] {
    plug.GetParameterNormalizedValue("13", &during);
    effectDuring = plug.Param(DryWet)->NormalizedValue();
  };
  // The change runs while the lock is held elsewhere, and look reads both values during that hold.
  // The result must be Waited, meaning the change did not go through while the lock was held.
  EXPECT_EQ(WhileLocked::Waited, RunWhileHolding(&plug.mPlugLock, change, look));
  // During the hold the host value and the effect value must agree, so neither side shows a change
  // the other has not taken.
  EXPECT_EQ(effectDuring, during);
  double after = -1.0;
  plug.GetParameterNormalizedValue("13", &after);
  EXPECT_EQ(0.25, after);
  EXPECT_EQ(0.25, plug.Param(DryWet)->NormalizedValue());
}
