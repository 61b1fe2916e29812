// Publication at initialize, the value calls, units and programs, edits to
// the host and the view the effect makes without an editor.

#include "FakeEffect.h"
#include "PlugFixture.h"

#include "tests/support/LockProbe.h"
#include "vst3/PlugVST3View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Vst;

namespace {

// Every test starts from a default FakeEffect initialized against the fake application: three
// presets, with the first one applied.
class Controller : public PlugFixture<FakeEffect>
{
protected:
  void SetUp() override { Make(FakeOptions()); }
  // Info and ValueText also check that the call succeeded, so a failed lookup is a test failure
  // and not just an empty result.
  ParameterInfo Info(int32 index)
  {
    ParameterInfo info{};
    EXPECT_EQ(plug->getParameterInfo(index, info), kResultOk);
    return info;
  }
  std::string ValueText(ParamID id, double v)
  {
    String128 text{};
    EXPECT_EQ(plug->getParamStringByValue(id, v, text), kResultOk);
    return Text(text);
  }
};

TEST_F(Controller, PublishesPresetBypassThenTheTypedParametersInIndexOrder)
{
  // Six is the preset and bypass parameters plus Gain, Time, Mode and Tone.
  ASSERT_EQ(plug->getParameterCount(), 6);  // the parameter without a type is left out
  const struct
  {
    ParamID id;
    const char* title;
    const char* units;
    int32 steps;
    int32 flags;
    UnitID unit;
  } expected[] = {
    {kPresetParamId, "Preset", "", 3, 0x8000, 0},
    {kBypassParamId, "Bypass", "", 1, 0x10009, 0},
    {kGain, "Gain", "dB", 0, 1, 0},
    {kTime, "Time", "ms", 0, 1, 1},
    {kMode, "Mode", "", 2, 9, 1},
    {kTone, "Tone", "", 1, 8, 2},
  };
  // Indices 0 and 1 are the preset and bypass entries the interface adds; the effect's parameters
  // follow, with their own indices as ids.
  for (int32 i = 0; i < 6; ++i)
  {
    const ParameterInfo info = Info(i);
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(info.id, expected[i].id);
    EXPECT_EQ(Text(info.title), expected[i].title);
    EXPECT_EQ(Text(info.units), expected[i].units);
    EXPECT_EQ(info.stepCount, expected[i].steps);
    EXPECT_EQ(info.flags, expected[i].flags);
    EXPECT_EQ(info.unitId, expected[i].unit);
  }
  // The list of a parameter with texts for 0, 1 and 3 has three entries, the third without a text.
  EXPECT_EQ(plug->normalizedParamToPlain(kMode, 1.0), 2.0);
  String128 text{};
  EXPECT_EQ(plug->SingleComponentEffect::getParamStringByValue(kMode, 1.0, text), kResultOk);
  EXPECT_EQ(Text(text), "");
  EXPECT_EQ(plug->SingleComponentEffect::getParamStringByValue(kMode, 0.5, text), kResultOk);
  EXPECT_EQ(Text(text), "one");
  // initialize calls HostSetupDone once and identifies the host from the name the fake application
  // reports.
  EXPECT_EQ(plug->mHostSetups, 1);
  EXPECT_EQ(plug->mHostId, HostReaper);
  // Lists publish the parameter's default, not their first entry.
  EXPECT_EQ(Info(4).defaultNormalizedValue, 0.5);
  EXPECT_EQ(Info(5).defaultNormalizedValue, 0.0);
}

TEST_F(Controller, SecondInitializeIsRefusedAndChangesNothing)
{
  // The user's settings: another preset, then an edit.
  ASSERT_TRUE(plug->ApplyPreset(1));
  plug->Param(kGain)->mPlainValue = 6.0;
  plug->mChanges.clear();

  // The second initialize must leave parameters, buses, units, the preset and the host context as
  // they were.
  EXPECT_EQ(plug->initialize(&app), kResultFalse);
  EXPECT_EQ(plug->getParameterCount(), 6);
  EXPECT_EQ(plug->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(plug->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(plug->getUnitCount(), 3);
  EXPECT_EQ(plug->mHostSetups, 1);
  EXPECT_EQ(app.mRefs, 1);  // the context is kept once
  EXPECT_EQ(plug->Param(kGain)->mPlainValue, 6.0);
  EXPECT_EQ(plug->CurrentPresetIndex(), 1);
  EXPECT_TRUE(plug->mChanges.empty());
}

TEST_F(Controller, InitializeAppliesTheFirstPreset)
{
  // terminate followed by initialize counts as a fresh start, so preset 0 is applied again over
  // the edited gain.
  plug->terminate();
  plug->Param(kGain)->mPlainValue = 6.0;
  plug->initialize(&app);
  EXPECT_EQ(plug->Param(kGain)->mPlainValue, 0.0);
  EXPECT_EQ(plug->CurrentPresetIndex(), 0);
}

TEST_F(Controller, ShapedParameterMapsTheSameWayInBothDirections)
{
  const double n500 = plug->plainParamToNormalized(kTime, 500.0);
  // Time has exponent 2, so normalized = sqrt((plain - min) / (max - min)); 500 ms gives sqrt(490
  // / 4990), about 0.313.
  EXPECT_NEAR(n500, std::sqrt(490.0 / 4990.0), 1e-12);
  EXPECT_NEAR(plug->normalizedParamToPlain(kTime, n500), 500.0, 1e-9);
  EXPECT_NEAR(Info(3).defaultNormalizedValue, n500, 1e-12);
  ParamValue fromText = 0;
  String128 text{};
  Str8ToStr16(text, "500");
  ASSERT_EQ(plug->getParamValueByString(kTime, text, fromText), kResultOk);
  EXPECT_NEAR(fromText, n500, 1e-12);
  // 0.5 normalized on Gain is -24 + 0.5 * 36 = -6 dB, printed with one decimal.
  EXPECT_EQ(ValueText(kGain, 0.5), "-6.0");
  // 1/3 on Mode's two steps rounds to plain 1, whose text is "one".
  EXPECT_EQ(ValueText(kMode, 1.0 / 3.0), "one");
}

TEST_F(Controller, EveryWholeValueReadsBackAsItsOwnText)
{
  // pow(sqrt(x), 2) lands below x for a quarter of these; the text must not cut to the number below.
  for (int ms = 10; ms <= 5000; ++ms)
  {
    // All 4991 whole values from 10 to 5000 are checked; ASSERT stops at the first mismatch.
    ASSERT_EQ(ValueText(kTime, plug->plainParamToNormalized(kTime, ms)), std::to_string(ms));
  }
  plug->setParamNormalized(kTime, 0.25);
  // 0.25 squared is 0.0625, so plain = 10 + 0.0625 * 4990 = 321.875, which is stored on the 1 ms
  // step as 322.
  EXPECT_EQ(plug->Param(kTime)->mPlainValue, 322.0);
  EXPECT_EQ(ValueText(kTime, plug->getParamNormalized(kTime)), "322");
  EXPECT_EQ(ValueText(kTime, 0.25), "321");  // values between whole ones keep the cut text
}

TEST_F(Controller, ValueCallsOnlyAnswerForTheEffectsParameters)
{
  String128 text{};
  // Bypass and preset are the interface's own ids, kFakeParamCount is one past the last index and
  // 0xFFFFFFFF is the largest id, so none names an effect parameter.
  for (ParamID id : {kBypassParamId, kPresetParamId, ParamID{kFakeParamCount}, ParamID{0xFFFFFFFF}})
  {
    EXPECT_EQ(plug->getParamStringByValue(id, 0.5, text), kResultFalse);
    EXPECT_EQ(plug->setParamNormalized(id, 0.5), kResultFalse);
    // For an unknown id the conversion returns the value unchanged instead of failing.
    EXPECT_EQ(plug->plainParamToNormalized(id, 42.0), 42.0);
  }
  EXPECT_EQ(plug->getParamNormalized(kPresetParamId), 0.0);
  EXPECT_EQ(plug->getParamNormalized(kFakeParamCount), 0.0);
}

TEST_F(Controller, SetParamNormalizedStoresTheValueWithoutTellingTheEffect)
{
  plug->mChanges.clear();
  EXPECT_EQ(plug->setParamNormalized(kGain, 0.75), kResultOk);
  // 0.75 maps to -24 + 0.75 * 36 = 3 dB.
  EXPECT_DOUBLE_EQ(plug->Param(kGain)->mPlainValue, 3.0);
  EXPECT_DOUBLE_EQ(plug->getParamNormalized(kGain), 0.75);
  EXPECT_TRUE(plug->mChanges.empty());
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
  {
    // Non-finite values are refused, and the stored 3 dB stays.
    EXPECT_EQ(plug->setParamNormalized(kGain, bad), kResultFalse);
    EXPECT_DOUBLE_EQ(plug->Param(kGain)->mPlainValue, 3.0);
  }
}

TEST_F(Controller, BypassReadsTheFlagWithoutWaitingForTheAudioThread)
{
  EXPECT_EQ(plug->getParamNormalized(kBypassParamId), 0.0);
  plug->mBypassed = true;
  // The audio thread holds the instance lock for a whole block.
  double read = 0.0;
  // Finished means the read completed while the lock was held, so reading bypass does not wait for
  // the lock.
  EXPECT_EQ(RunWhileHolding(&plug->mPlugLock, [&] { read = plug->getParamNormalized(kBypassParamId); }),
            WhileLocked::Finished);
  EXPECT_EQ(read, 1.0);
}

TEST_F(Controller, UnitsFollowTheOrderInWhichGroupsFirstAppear)
{
  // Time brings the Delay group as unit 1, Mode reuses it, and Tone brings unit 2; all of them
  // hang under root unit 0.
  ASSERT_EQ(plug->getUnitCount(), 3);
  const struct
  {
    UnitID id, parent;
    const char* name;
  } expected[] = {{0, -1, "Root Unit"}, {1, 0, "Delay"}, {2, 0, "Tone"}};
  for (int32 i = 0; i < 3; ++i)
  {
    UnitInfo info{};
    ASSERT_EQ(plug->getUnitInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, expected[i].id);
    EXPECT_EQ(info.parentUnitId, expected[i].parent);
    EXPECT_EQ(Text(info.name), expected[i].name);
    EXPECT_EQ(info.programListId, -1);
  }
  // The group names are the parameters' own texts.
  EXPECT_EQ(plug->mParamGroupNames.Get(0), plug->Param(kTime)->GroupName());
  UnitInfo info{};
  EXPECT_EQ(plug->getUnitInfo(3, info), kResultFalse);
  EXPECT_EQ(plug->getUnitInfo(-1, info), kResultFalse);
}

TEST_F(Controller, ProgramListAnsweredAlthoughNoUnitListsIt)
{
  // No unit names a program list, so the count is 0, yet list 0 still answers with the presets,
  // under the preset parameter's id.
  EXPECT_EQ(plug->getProgramListCount(), 0);
  ProgramListInfo list{};
  ASSERT_EQ(plug->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.id, static_cast<ProgramListID>(kPresetParamId));
  EXPECT_EQ(Text(list.name), "Factory Presets");
  EXPECT_EQ(list.programCount, 3);
  EXPECT_EQ(plug->getProgramListInfo(1, list), kResultFalse);

  String128 name{};
  const ProgramListID id = static_cast<ProgramListID>(kPresetParamId);
  EXPECT_EQ(plug->getProgramName(id, 0, name), kResultOk);
  EXPECT_EQ(Text(name), "First");
  // Program 3 of a three-program list still succeeds, with an empty name.
  EXPECT_EQ(plug->getProgramName(id, 3, name), kResultOk);
  EXPECT_EQ(Text(name), "");
  // Only the preset list's id is recognised.
  EXPECT_EQ(plug->getProgramName(1, 0, name), kResultFalse);
  EXPECT_EQ(plug->getSelectedUnit(), 0);
  EXPECT_EQ(plug->getProgramInfo(id, 0, "x", name), kNotImplemented);
  EXPECT_EQ(plug->selectUnit(1), kNotImplemented);
}

// Where the host should pass a field or an answer's place, a null one is refused.
TEST_F(Controller, NullPointersFromTheHostAreRefused)
{
  EXPECT_EQ(plug->getParamStringByValue(kGain, 0.5, nullptr), kResultFalse);
  EXPECT_EQ(plug->SingleComponentEffect::getParamStringByValue(kMode, 0.5, nullptr), kResultFalse);
  ParamValue value = 0.25;
  EXPECT_EQ(plug->getParamValueByString(kTime, nullptr, value), kResultFalse);
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(plug->getProgramName(static_cast<ProgramListID>(kPresetParamId), 0, nullptr), kResultFalse);
  // A null out pointer gets kInvalidArgument, not kNoInterface.
  EXPECT_EQ(plug->queryInterface(IUnitInfo::iid.bytes, nullptr), kInvalidArgument);
  IPlugView* view = plug->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->queryInterface(IPlugView::iid.bytes, nullptr), kInvalidArgument);
  // A release count of 0 shows that the view held only the test's reference.
  EXPECT_EQ(view->release(), 0u);
}

TEST_F(Controller, InterfacesAndTypeNames)
{
  void* obj = nullptr;
  ASSERT_EQ(plug->queryInterface(IUnitInfo::iid.bytes, &obj), kResultOk);
  // Each successful lookup adds a reference, and the test releases it at once so Drop's check that
  // release() reaches 0 still holds.
  EXPECT_EQ(obj, static_cast<IUnitInfo*>(plug));
  static_cast<IUnitInfo*>(obj)->release();
  for (const Uid* iid : {&IComponent::iid, &IAudioProcessor::iid, &IEditController::iid, &IEditController2::iid,
                         &IConnectionPoint::iid, &IPluginBase::iid, &FUnknown::iid})
  {
    ASSERT_EQ(plug->queryInterface(iid->bytes, &obj), kResultOk);
    static_cast<FUnknown*>(obj)->release();
  }
  EXPECT_EQ(plug->queryInterface(IPlugView::iid.bytes, &obj), kNoInterface);
  EXPECT_STREQ(plug->isA(), "PlugVST3");
  for (const char* name : {"PlugVST3", "SingleComponentEffect", "EditController", "ComponentBase", "FObject"})
  {
    EXPECT_TRUE(plug->isTypeOf(name)) << name;
  }
  // With false as the second argument, only the class's own name matches, not its bases.
  EXPECT_FALSE(plug->isTypeOf("SingleComponentEffect", false));
}

TEST_F(Controller, EditsReachTheHandlerInOrder)
{
  // Without a handler the edit has nowhere to go.
  EXPECT_EQ(plug->beginEdit(kGain), kResultFalse);  // no handler yet
  FakeHandler handler;
  plug->setComponentHandler(&handler);
  plug->SetParameterFromGUI(kGain, 0.25);
  plug->BeginInformHostOfParamChange(kTime);
  plug->EndInformHostOfParamChange(kTime);
  // SetParameterFromGUI sends only performEdit; begin and end come only from the explicit Inform
  // calls, in call order.
  EXPECT_EQ(handler.mCalls, (std::vector<std::string>{"perform 0 0.25", "begin 1", "end 1"}));
  // 0.25 normalized is -24 + 0.25 * 36 = -15 dB, so the GUI change is stored as well.
  EXPECT_DOUBLE_EQ(plug->Param(kGain)->mPlainValue, -15.0);
  plug->setComponentHandler(nullptr);
  // Setting a null handler releases the previous one, bringing its count back to 0.
  EXPECT_EQ(handler.mRefs, 0);
}

TEST_F(Controller, ViewsWithoutAnEditorRefuseAndListThemselves)
{
  // The view name has to match "editor" exactly, and a null name is refused.
  EXPECT_EQ(plug->createView("Editor"), nullptr);
  EXPECT_EQ(plug->createView(nullptr), nullptr);
  IPlugView* first = plug->createView("editor");
  IPlugView* second = plug->createView("editor");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(plug->mViews.total(), 2);
  EXPECT_EQ(static_cast<IPlugView*>(plug->mViews.at(0)), first);
  // Without an editor no platform type is supported and attached and getSize fail, while removed
  // and onSize succeed without a resize reaching the effect.
  EXPECT_EQ(first->isPlatformTypeSupported("HWND"), kResultFalse);
  EXPECT_EQ(first->attached(nullptr, "HWND"), kResultFalse);
  ViewRect rect{1, 2, 3, 4};
  EXPECT_EQ(first->getSize(&rect), kResultFalse);
  EXPECT_EQ(first->removed(), kResultOk);
  EXPECT_EQ(first->onSize(nullptr), kResultOk);
  EXPECT_EQ(first->onSize(&rect), kResultOk);
  EXPECT_EQ(plug->mResizesDone, 0);
  // Releasing a view takes it out of mViews and keeps the others in order.
  first->release();
  ASSERT_EQ(plug->mViews.total(), 1);
  EXPECT_EQ(static_cast<IPlugView*>(plug->mViews.at(0)), second);
  // terminate forgets the views; one destroyed later finds nothing to remove.
  plug->terminate();
  EXPECT_EQ(plug->mViews.total(), 0);
  second->release();
}

TEST_F(Controller, ContextMenuNeedsAHandlerThatOffersOneAndAView)
{
  FakeHandler handler;
  FakeContextMenu menu;
  plug->setComponentHandler(&handler);
  // The first two calls each lack something, first a view and then menu support, so neither pops
  // anything up.
  plug->ShowHostContextMenu(kTime, 10, 20);  // no view
  IPlugView* view = plug->createView("editor");
  plug->ShowHostContextMenu(kTime, 10, 20);  // a handler without menus
  EXPECT_TRUE(menu.mPopups.empty());
  handler.mMenu = &menu;
  plug->ShowHostContextMenu(kTime, 10, 20);
  EXPECT_EQ(handler.mMenuView, view);
  // The menu is created for the view made above and for the parameter, then popped up at the given
  // coordinates.
  EXPECT_EQ(handler.mMenuParam, kTime);
  EXPECT_EQ(menu.mPopups, (std::vector<std::pair<int, int>>{{10, 20}}));
  // A count back at 0 shows the effect released the menu it was given.
  EXPECT_EQ(menu.mRefs, 0);
  view->release();
  plug->setComponentHandler(nullptr);
  EXPECT_EQ(handler.mRefs, 0);
}

}  // namespace
