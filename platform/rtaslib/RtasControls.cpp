/*
 * Converts control values, which are int32s spread over the full range, to and from fractions,
 * integers and reals for each kind of control. Discrete, OnOff and List controls convert through
 * an integer range, while Continuous and Linear controls convert through a real one, all via
 * FractionToControlValue and ControlValueToFraction. Each constructor that sets a default also
 * makes it the current value.
 */
#include "platform/rtaslib/RtasControls.h"

#include <cmath>
#include <cstdio>

namespace rtas {
namespace {

constexpr double kControlSpan = 4294967295.0;  // INT32_MAX - INT32_MIN

}  // namespace

int32_t FractionToControlValue(double fraction)
{
  // Zero, negatives and NaN (which fails every comparison) all give INT32_MIN; one and above give
  // INT32_MAX.
  if (!(fraction > 0.0)) return INT32_MIN;
  if (fraction >= 1.0) return INT32_MAX;
  // For example, 0.5 gives llround(2147483647.5) = 2147483648, and adding INT32_MIN gives 0.
  return static_cast<int32_t>(std::llround(fraction * kControlSpan) + INT32_MIN);
}

double ControlValueToFraction(int32_t value)
{
  return (static_cast<double>(value) - INT32_MIN) / kControlSpan;
}

CPluginControl::CPluginControl(int32_t id, const char* names, bool automatable)
    : mId(id), mNames(names ? names : ""), mAutomatable(automatable)
{}

std::string CPluginControl::Name() const
{
  // The name runs up to the first line feed; with no line feed it is the whole string, and null
  // names give "".
  return mNames.substr(0, mNames.find('\n'));
}

void CPluginControl::SetDefaultValue(int32_t value)
{
  mDefault = value;
  SetControlValue(value);
}

// An inverted range collapses to min, and DiscreteToControl then maps every value to INT32_MIN.
CPluginControl_Discrete::CPluginControl_Discrete(int32_t id, const char* names, int32_t min, int32_t max,
                                                 int32_t defaultValue, bool automatable)
    : CPluginControl(id, names, automatable), mMin(min), mMax(max > min ? max : min)
{
  SetDefaultValue(DiscreteToControl(defaultValue));
}

int32_t CPluginControl_Discrete::DiscreteToControl(int32_t value) const
{
  if (mMax == mMin) return INT32_MIN;
  double span = static_cast<double>(mMax) - mMin;
  // Out-of-range values are clamped by FractionToControlValue. For example, range 0..2 with value
  // 1 gives fraction 0.5 and control value 0.
  return FractionToControlValue((static_cast<double>(value) - mMin) / span);
}

int32_t CPluginControl_Discrete::ControlToDiscrete(int32_t controlValue) const
{
  double span = static_cast<double>(mMax) - mMin;
  // Rounding undoes the round trip's drift: control 0 in range 0..2 gives 0 + 0.5000000001 * 2,
  // which rounds to 1.
  return static_cast<int32_t>(std::llround(mMin + ControlValueToFraction(controlValue) * span));
}

std::string CPluginControl_Discrete::ValueText(int32_t controlValue) const
{
  return std::to_string(ControlToDiscrete(controlValue));
}

CPluginControl_OnOff::CPluginControl_OnOff(int32_t id, const char* names, bool defaultValue, bool automatable,
                                           const char* offText, const char* onText)
    : CPluginControl_Discrete(id, names, 0, 1, defaultValue ? 1 : 0, automatable), mOff(offText ? offText : "Off"),
      mOn(onText ? onText : "On")
{}

std::string CPluginControl_OnOff::ValueText(int32_t controlValue) const
{
  // Control values that round to 1, from about the middle upward, show the on text.
  return ControlToDiscrete(controlValue) ? mOn : mOff;
}

CPluginControl_List::CPluginControl_List(int32_t id, const char* names, const std::vector<std::string>& items,
                                         int32_t defaultValue, bool automatable)
    : CPluginControl_Discrete(id, names, 0, items.empty() ? 0 : static_cast<int32_t>(items.size()) - 1, defaultValue,
                              automatable),
      mItems(items)
{}

std::string CPluginControl_List::ValueText(int32_t controlValue) const
{
  int32_t index = ControlToDiscrete(controlValue);
  // An index outside the items, as with an empty list whose range is 0..0, shows an empty string.
  return index >= 0 && index < static_cast<int32_t>(mItems.size()) ? mItems[index] : std::string();
}

CPluginControl_Continuous::CPluginControl_Continuous(int32_t id, const char* names, double min, double max,
                                                     bool automatable)
    : CPluginControl(id, names, automatable), mMin(min), mMax(max > min ? max : min)
{}

int32_t CPluginControl_Continuous::ContinuousToControl(double value) const
{
  if (mMax == mMin) return INT32_MIN;
  return FractionToControlValue((value - mMin) / (mMax - mMin));
}

double CPluginControl_Continuous::ControlToContinuous(int32_t controlValue) const
{
  return mMin + ControlValueToFraction(controlValue) * (mMax - mMin);
}

std::string CPluginControl_Continuous::ValueText(int32_t controlValue) const
{
  char text[32];
  // The value is shown with two decimals, and at most 31 characters fit the buffer.
  std::snprintf(text, sizeof text, "%.2f", ControlToContinuous(controlValue));
  return text;
}

CPluginControl_Linear::CPluginControl_Linear(int32_t id, const char* names, double min, double max, double step,
                                             double defaultValue, bool automatable)
    : CPluginControl_Continuous(id, names, min, max, automatable), mStep(step)
{
  SetDefaultContinuous(defaultValue);
}

}  // namespace rtas
