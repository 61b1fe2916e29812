/*
 * Tests how the plug-in's parameters appear as RTAS controls and how values travel between the
 * host, the controls, the parameters and the editor. Control 1 is the library's master bypass, and
 * parameter i is control i + 2. The first checks compare names, ranges and defaults against a
 * table and confirm that discrete and linear mappings return values unchanged. Host values arrive
 * through HostSets, or through a control write followed by ControlValueChanged, and reach the
 * parameters clamped to their bounds. Edits in the plug-in go out as touch, set and release
 * records in the instance's ControlLog. The last tests cover the cached host version, automatable
 * flags and latency.
 */
#include "tests/rtas/RtasFixture.h"

#include "effect/QuorlaOrvane.h"
#include "graphics/IControl.h"
#include "tests/support/TestEditor.h"

#include <cmath>
#include <limits>

using namespace rtas_test;

namespace {

// A minimal control. Rendering always succeeds, so it can sit in an editor while the test watches
// its value.
class Knob : public IControl
{
public:
  using IControl::IControl;
  bool Render(IGraphics*) override { return true; }
};

enum Kind
{
  Linear,
  List,
};

std::vector<int32_t> ControlValues(const Instance& instance)
{
  std::vector<int32_t> values;
  // Controls are numbered from 1 up to and including ControlCount.
  for (int32_t i = 1; i <= instance.owned->ControlCount(); ++i)
    values.push_back(instance.owned->Control(i)->GetControlValue());
  return values;
}

struct Expected
{
  int32_t param;
  Kind kind;
  double min;
  double max;
  double defaultValue;
  const char* name;
};

TEST(RtasControls, BypassThenOneControlPerParameter)
{
  Instance instance;
  rtas::CEffectProcess* process = instance.owned.get();
  // 18 controls: the bypass plus one for each of the 17 parameters.
  ASSERT_EQ(process->ControlCount(), 18);
  EXPECT_EQ(process->MasterBypassControlIndex(), 1);
  rtas::CPluginControl* bypass = process->Control(1);
  EXPECT_EQ(bypass->Id(), rtas::FourCC("bypa"));
  EXPECT_EQ(bypass->Names(), "Master Bypass\nMastrByp\nMByp\nByp");
  EXPECT_EQ(bypass->ValueText(bypass->GetDefaultValue()), "Off");
  EXPECT_EQ(process->Control(2)->Id(), 0x206C6420);
  // Ids are consecutive, so parameter 16 at control 18 has the first parameter's id plus 16.
  EXPECT_EQ(process->Control(18)->Id(), 0x206C6420 + 16);

  const Expected table[] = {
    {LeftDelayTime, Linear, 10.0, 5000.0, 500.0, "Left Delay Time"},
    {LinkDelayTime, List, 0, 1, 0, "Link delay time"},
    {LeftDelayTimeSync, List, 0, 9, 2, "Left Delay Time Sync"},
    {Vintage, List, 0, 1, 1, "Vintage"},
    {InputLevel, Linear, -30.0, 6.0, 0.0, "Input Level"},
    {RightDelayPan, Linear, -100.0, 100.0, 100.0, "Right delay pan"},
  };
  for (const Expected& e : table)
  {
    SCOPED_TRACE(e.name);
    rtas::CPluginControl* control = process->Control(e.param + 2);
    EXPECT_EQ(control->Name(), e.name);
    EXPECT_TRUE(control->IsAutomatable());
    if (e.kind == Linear)
    {
      rtas::CPluginControl_Continuous* c = control->AsContinuous();
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->Min(), e.min);
      EXPECT_EQ(c->Max(), e.max);
      // The default is mapped back from its control value, so a small tolerance is allowed.
      EXPECT_NEAR(c->ControlToContinuous(control->GetDefaultValue()), e.defaultValue, 1e-6);
    }
    else
    {
      rtas::CPluginControl_Discrete* d = control->AsDiscrete();
      // Choice parameters must be list controls, not just any discrete control.
      ASSERT_NE(dynamic_cast<rtas::CPluginControl_List*>(control), nullptr);
      EXPECT_EQ(d->Min(), e.min);
      EXPECT_EQ(d->Max(), e.max);
      EXPECT_EQ(d->ControlToDiscrete(control->GetDefaultValue()), e.defaultValue);
    }
  }
  auto* sync = dynamic_cast<rtas::CPluginControl_List*>(process->Control(LeftDelayTimeSync + 2));
  EXPECT_EQ(sync->Items().front(), "- -");
  EXPECT_EQ(sync->Items().back(), "- 16 -");
  auto* vintage = dynamic_cast<rtas::CPluginControl_List*>(process->Control(Vintage + 2));
  EXPECT_EQ(vintage->Items(), (std::vector<std::string>{"off", "on"}));
}

TEST(RtasControls, ControlValuesComeBackUnchanged)
{
  rtas::CPluginControl_Discrete discrete(1, "d", -3, 9, 0, true);
  for (int32_t v = -3; v <= 9; ++v) EXPECT_EQ(discrete.ControlToDiscrete(discrete.DiscreteToControl(v)), v);
  // The ends of the range map to INT32_MIN and INT32_MAX. Values past the maximum also give
  // INT32_MAX.
  EXPECT_EQ(discrete.DiscreteToControl(-3), INT32_MIN);
  EXPECT_EQ(discrete.DiscreteToControl(9), INT32_MAX);
  EXPECT_EQ(discrete.DiscreteToControl(100), INT32_MAX);

  rtas::CPluginControl_Linear linear(2, "l", 10.0, 5000.0, 1.0, 500.0, true);
  for (double v : {10.0, 10.5, 499.25, 4999.999, 5000.0})
  {
    const int32_t cv = linear.ContinuousToControl(v);
    // The tolerance is about one step of the 32-bit control scale across this range of up to 5000.
    EXPECT_NEAR(linear.ControlToContinuous(cv), v, 5000.0 / 4294967295.0) << v;
    EXPECT_EQ(linear.ContinuousToControl(linear.ControlToContinuous(cv)), cv) << v;
  }
  // Not-a-number maps to the bottom of the control scale.
  EXPECT_EQ(linear.ContinuousToControl(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
}

TEST(RtasControls, ASecondInitializeChangesNothing)
{
  Instance instance(1, 256, 44100);
  HostSets(instance, InputLevel, -12.5);
  const std::vector<int32_t> before = ControlValues(instance);
  // The second call returns false. The first call's rate of 44100 and block of 256 stay, not 48000
  // and 512.
  EXPECT_FALSE(instance.owned->HostInitialize(48000, 512));
  EXPECT_EQ(instance.owned->ControlCount(), 18);
  EXPECT_EQ(ControlValues(instance), before);
  EXPECT_EQ(instance.owned->SampleRate(), 44100);
  EXPECT_EQ(instance.owned->MaximumRTBlock(), 256);
  EXPECT_EQ(instance.plug->SampleRate(), 44100.0);
  EXPECT_EQ(instance.plug->BlockSize(), 256);
  EXPECT_NEAR(instance.Param(InputLevel)->mPlainValue, -12.5, 1e-6);
}

TEST(RtasControls, HostChangesReachTheParameters)
{
  Instance instance;
  HostSets(instance, LeftDelayTimeSync, 7);
  EXPECT_EQ(instance.Param(LeftDelayTimeSync)->mPlainValue, 7.0);
  HostSets(instance, InputLevel, -12.5);
  EXPECT_NEAR(instance.Param(InputLevel)->mPlainValue, -12.5, 1e-6);
  HostSets(instance, Vintage, 0);
  EXPECT_EQ(instance.Param(Vintage)->mPlainValue, 0.0);
  // Out of the host's hands: no control, or the library's own bypass.
  const double before = instance.Param(LeftDelayTime)->mPlainValue;
  // Control 19 is past the last one and is ignored. Control 1, the bypass, bypasses the process
  // but neither touches a parameter nor logs anything.
  instance.owned->HostSetControlValue(19, INT32_MAX);
  instance.owned->HostSetControlValue(1, INT32_MAX);
  EXPECT_TRUE(instance.owned->IsBypassed());
  EXPECT_EQ(instance.Param(LeftDelayTime)->mPlainValue, before);
  EXPECT_TRUE(instance.log.Take().empty());
}

TEST(RtasControls, HostValuesAreClampedAndReachTheEditor)
{
  Instance instance;
  // The control keeps -30 to 6 dB; the parameter narrowed to -20 to 3 dB
  // shows the clamp at both ends.
  IParam* level = instance.Param(InputLevel);
  level->mLowerBound = -20.0;
  level->mUpperBound = 3.0;
  const struct
  {
    int32_t controlValue;
    double plain;
  } cases[] = {{INT32_MAX, 3.0}, {INT32_MIN, -20.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.plain);
    // The control value is written first and the change hook called after it, the same order as
    // the host path.
    instance.owned->Control(InputLevel + 2)->SetControlValue(c.controlValue);
    instance.process->ControlValueChanged(InputLevel + 2);
    // INT32_MAX is the control's 6 dB, clamped to the parameter's 3; INT32_MIN is −30 dB, clamped
    // to −20.
    EXPECT_EQ(level->mPlainValue, c.plain);
  }

  auto* editor = new TestEditor(instance.plug, 700, 368);
  instance.plug->AttachEditor(editor);
  IRECT area{0, 0, 10, 10};
  auto* knob = new Knob(instance.plug, &area, InputLevel);
  editor->AddControl(knob);
  HostSets(instance, InputLevel, 0.0);
  // The knob bound to the parameter follows the host change as a normalised value.
  EXPECT_NEAR(knob->Value(), level->Normalize(0.0), 1e-6);
  EXPECT_NEAR(level->mPlainValue, 0.0, 1e-6);
}

TEST(RtasControls, EditsGoToTheHostAsTouchSetRelease)
{
  Instance instance;
  rtas::CPluginControl_Continuous* level = instance.owned->Control(InputLevel + 2)->AsContinuous();
  instance.plug->BeginInformHostOfParamChange(InputLevel);
  instance.plug->SetParameterFromGUI(InputLevel, 0.5);
  instance.plug->EndInformHostOfParamChange(InputLevel);
  // Control 13 is InputLevel + 2. The expected control value is derived from the parameter's plain
  // value after the edit.
  const int32_t cv = level->ContinuousToControl(instance.Param(InputLevel)->mPlainValue);
  EXPECT_NE(cv, level->ContinuousToControl(-12.0));  // the curve shows: the plain value is sent
  EXPECT_EQ(instance.log.Take(), (std::vector<std::string>{"touch 13", "set 13 " + std::to_string(cv), "release 13"}));
  EXPECT_EQ(level->GetControlValue(), cv);

  // The value sent is the parameter's, whatever normalised value comes with the call.
  instance.plug->InformHostOfParamChange(InputLevel, 0.9);
  EXPECT_EQ(instance.log.Take(), (std::vector<std::string>{"set 13 " + std::to_string(cv)}));
  // A parameter without a control sends nothing.
  instance.plug->BeginInformHostOfParamChange(17);
  instance.plug->InformHostOfParamChange(17, 0.0);
  EXPECT_TRUE(instance.log.Take().empty());
}

TEST(RtasControls, PresetChangeSendsATriplePerParameter)
{
  Instance instance;
  instance.plug->InformHostOfPresetChange();
  std::vector<std::string> events = instance.log.Take();
  // Each parameter gets three records in parameter order, all on control i + 2.
  ASSERT_EQ(events.size(), 3u * DelayParamCount);
  for (int32_t i = 0; i < DelayParamCount; ++i)
  {
    const std::string index = std::to_string(i + 2);
    EXPECT_EQ(events[3 * i], "touch " + index);
    // rfind at position 0 checks only the prefix, because the value sent differs from one
    // parameter to the next.
    EXPECT_EQ(events[3 * i + 1].rfind("set " + index + " ", 0), 0u);
    EXPECT_EQ(events[3 * i + 2], "release " + index);
  }
}

TEST(RtasControls, HostIsAskedForItsVersionOnce)
{
  ScriptedHost host;
  host.mVersion = 0x0A12;  // 10.18
  Instance instance;
  EXPECT_EQ(instance.plug->CurrentHost(), HostProTools);
  // The host is asked for its version only once; the second query reuses the answer.
  EXPECT_EQ(instance.plug->CurrentHost(), HostProTools);
  EXPECT_EQ(host.mVersionCalls, 1);
  // The expected value is 0x0A00 × 10 + 0x12 = 25600 + 18 = 25618, shifted left by four to give
  // 409888.
  EXPECT_EQ(instance.plug->HostVersion(false), ((0x0A00 * 10) + 0x12) << 4);
}

TEST(RtasControls, AutomationFlagsAndLatency)
{
  Instance instance;
  int16_t automatable = -1;
  // The bypass control, control 1, is reported as automatable.
  instance.process->IsControlAutomatable(1, &automatable);
  EXPECT_EQ(automatable, 1);
  instance.Param(DryWet)->mAutomatable = false;
  // Clearing the parameter's flag changes the answer at once, with no new initialisation.
  instance.process->IsControlAutomatable(DryWet + 2, &automatable);
  EXPECT_EQ(automatable, 0);
  int32_t latency = -1;
  instance.process->LatencySamples(&latency);
  // The process reports a latency of zero samples.
  EXPECT_EQ(latency, 0);
}

}  // namespace
