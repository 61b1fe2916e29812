/*
 * Holds one plug-in parameter: its type, bounds, step, shape exponent and display texts. The
 * Define methods set these and reset the value to the default. A normalized 0–1 value maps to the
 * plain range by raising it to the shape exponent, and Normalize inverts this. Formatting prefers
 * a display text for the integer part of the value, and otherwise prints with the decimals derived
 * from the step.
 */
#include "core/IParam.h"

#include "core/TextCopy.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// NaN gives 0. Values beyond the int32 range saturate instead of overflowing.
int32_t TruncateToInt32(double value)
{
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

IParam::IParam()
{
  mParamName[0] = mUnitLabel[0] = mGroupName[0] = '\0';
}

IParam::~IParam() = default;

void IParam::DefineCommon(ParamType type, const char* name, double defaultValue, const char* label, const char* group)
{
  // Only the first definition sets the type. Later ones keep it.
  if (mParamType == NoType) mParamType = type;
  CopyTextToField(mParamName, kParamTextSize, name);
  CopyTextToField(mUnitLabel, kParamTextSize, label);
  CopyTextToField(mGroupName, kParamTextSize, group);
  mPlainValue = defaultValue;
  mDefaultValue = defaultValue;
}

void IParam::DefineBool(const char* name, bool defaultValue, const char* label, const char* group)
{
  DefineCommon(BoolParam, name, defaultValue ? 1.0 : 0.0, label, group);
  mLowerBound = 0.0;
  mUpperBound = 1.0;
  mStepSize = 1.0;
  mShapeExponent = 1.0;
  mDecimals = 0;
  AddDisplayText(0, "off");
  AddDisplayText(1, "on");
}

void IParam::DefineEnum(const char* name, int32_t defaultValue, int32_t count, const char* label, const char* group)
{
  DefineCommon(EnumParam, name, defaultValue, label, group);
  mLowerBound = 0.0;
  // With fewer than two entries the range is still 0–1, so it never collapses to zero.
  mUpperBound = count < 2 ? 1.0 : static_cast<double>(count) - 1.0;
  mStepSize = 1.0;
  mShapeExponent = 1.0;
  mDecimals = 0;
}

void IParam::DefineInt(const char* name, int32_t defaultValue, int32_t minValue, int32_t maxValue, const char* label,
                       const char* group)
{
  DefineCommon(IntParam, name, defaultValue, label, group);
  mLowerBound = minValue;
  // The upper bound is at least min + 1, so the range is never empty.
  mUpperBound = std::fmax(static_cast<double>(maxValue), static_cast<double>(minValue) + 1.0);
  mStepSize = 1.0;
  mShapeExponent = 1.0;
  mDecimals = 0;
}

void IParam::DefineDouble(const char* name, double defaultValue, double minValue, double maxValue, double step,
                          const char* label, const char* group, double shape)
{
  DefineCommon(DoubleParam, name, defaultValue, label, group);
  mLowerBound = minValue;
  mUpperBound = maxValue < minValue + step ? minValue + step : maxValue;
  mStepSize = step;
  mDecimals = 0;
  // Counts decimals until the step becomes whole, up to 6. For example, step 0.5 gives 1 decimal
  // because 5.0 is whole.
  for (double s = step; std::floor(s) != s && mDecimals < 6; s *= 10.0) ++mDecimals;
  SetShapeExponent(shape);
}

void IParam::AddDisplayText(int32_t value, const char* text)
{
  DisplayText entry;
  entry.mEntryValue = value;
  CopyTextToField(entry.mEntryText, kParamTextSize, text);
  mValueTexts.Add(entry);
}

void IParam::SetShapeExponent(double shape)
{
  // A zero shape is ignored, keeping the current exponent, since Normalize takes its reciprocal.
  if (shape != 0.0) mShapeExponent = shape;
}

double IParam::PlainFromNormalized(double x) const
{
  // For example, bounds 0–100 with shape 2 map x = 0.5 to 25.
  return mLowerBound + std::pow(x, mShapeExponent) * (mUpperBound - mLowerBound);
}

void IParam::SetFromNormalized(double x)
{
  // NaN leaves the value unchanged.
  if (std::isnan(x)) return;
  if (x < 0.0) x = 0.0;
  if (x > 1.0) x = 1.0;
  double v = PlainFromNormalized(x);
  if (mParamType == DoubleParam)
  {
    if (mStepSize == 1.0) v = std::round(v);
  }
  else
  {
    // Non-double types snap to multiples of the step counted from zero, not from the lower bound.
    v = std::floor(v / mStepSize + 0.5) * mStepSize;
  }
  // Rounding may overshoot, so the value is capped at the upper bound.
  mPlainValue = v < mUpperBound ? v : mUpperBound;
}

double IParam::NormalizedValue() const
{
  return Normalize(mPlainValue);
}

double IParam::Normalize(double plain) const
{
  const double range = mUpperBound - mLowerBound;
  // A zero or NaN range gives 0.
  if (!(range > 0.0)) return 0.0;
  if (plain < mLowerBound) plain = mLowerBound;
  if (plain > mUpperBound) plain = mUpperBound;
  // Inverts PlainFromNormalized. For example, with bounds 0–100 and shape 2, 25 gives 0.5.
  double n = std::pow((plain - mLowerBound) / range, 1.0 / mShapeExponent);
  if (n < 0.0) n = 0.0;
  if (n > 1.0) n = 1.0;
  return n;
}

void IParam::FormatValue(double value, bool normalized, char* textOut, bool useDisplayTexts) const
{
  if (normalized) value = PlainFromNormalized(value);
  if (useDisplayTexts)
  {
    // The display text is looked up by the truncated plain value. An empty result falls through to
    // numeric output.
    const char* text = DisplayTextFor(TruncateToInt32(value));
    if (*text)
    {
      CopyTextToField(textOut, kParamTextSize, text);
      return;
    }
  }
  // Negation applies only to numbers, never to display texts.
  if (mNegateInDisplay) value = -value;
  if (mDecimals != 0)
    std::snprintf(textOut, kParamTextSize, "%.*f", static_cast<int>(mDecimals), value);
  else
    std::snprintf(textOut, kParamTextSize, "%d", static_cast<int>(TruncateToInt32(value)));
}

const char* IParam::DisplayTextFor(int32_t value) const
{
  const DisplayText* entries = mValueTexts.Get();
  for (int i = 0; i < mValueTexts.GetSize(); ++i)
  {
    if (entries[i].mEntryValue == value) return entries[i].mEntryText;
  }
  // Callers test the first character to tell "no entry" from an entry.
  return "";
}

int32_t IParam::DisplayTextCount() const
{
  return mValueTexts.GetSize();
}

const char* IParam::DisplayTextAt(int32_t index, int32_t* valueOut) const
{
  if (index < 0 || index >= mValueTexts.GetSize()) return "";
  const DisplayText& entry = mValueTexts.Get()[index];
  if (valueOut) *valueOut = entry.mEntryValue;
  return entry.mEntryText;
}

bool IParam::ValueForDisplayText(const char* text, int32_t* valueOut) const
{
  if (!text) return false;
  const DisplayText* entries = mValueTexts.Get();
  for (int i = 0; i < mValueTexts.GetSize(); ++i)
  {
    // The match is exact and case-sensitive, and the first matching entry wins.
    if (std::strcmp(entries[i].mEntryText, text) == 0)
    {
      if (valueOut) *valueOut = entries[i].mEntryValue;
      return true;
    }
  }
  return false;
}

const char* IParam::UnitLabel() const
{
  // No unit is shown while the current value has a display text.
  return *DisplayTextFor(TruncateToInt32(mPlainValue)) ? "" : mUnitLabel;
}

void IParam::GetRange(double* minOut, double* maxOut) const
{
  *minOut = mLowerBound;
  *maxOut = mUpperBound;
}

double IParam::ValueAsGain() const
{
  // Treats the plain value as decibels, since the factor is ln 10 / 20. For example, 20 gives 10.
  return std::exp(mPlainValue * 0.1151292546497);
}
