/*
 * Maps normalised values to plain values and text for three parameter kinds, and keeps the
 * container that owns them. Parameter passes values through unchanged. RangeParameter maps 0..1
 * onto min..max, either linearly or in equal steps. StringListParameter maps 0..1 onto the index
 * of one of its texts. The host's text and value calls go through the virtual toString,
 * fromString, toPlain and toNormalized, which each subclass overrides together. The container
 * keeps parameters in addition order plus an id-to-index map for lookup by identifier.
 */
#include "platform/vst3sdk/Parameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/vst3sdk/VstStrings.h"

namespace Vst {

namespace {

ParamValue Clamp01(ParamValue v)
{
  // NaN comes out as 0, since std::max(0.0, NaN) returns its first argument.
  return std::min(1.0, std::max(0.0, v));
}

// Index of the step that a normalised value falls into, 0..stepCount.
ParamValue StepIndex(ParamValue valueNormalized, int32 stepCount)
{
  // The range is split into stepCount + 1 equal slices and floored, and the min keeps 1.0 in the
  // last slice. With stepCount 3: 0.5 * 4 = 2 gives step 2, and 1.0 * 4 = 4 is capped to 3.
  return std::min<ParamValue>(stepCount, std::floor(Clamp01(valueNormalized) * (stepCount + 1)));
}

}  // namespace

Parameter::Parameter(const TChar* title, ParamID id, const TChar* units, ParamValue defaultNormalized, int32 stepCount,
                     int32 flags, UnitID unitId, const TChar* shortTitle)
    : mInfo{}, mValueNormalized(defaultNormalized)
{
  // mInfo was value-initialised, so any field not set below starts at zero.
  mInfo.id = id;
  Str16Copy(mInfo.title, title);
  Str16Copy(mInfo.shortTitle, shortTitle);
  Str16Copy(mInfo.units, units);
  mInfo.stepCount = stepCount;
  // The default is stored as given, unclamped, and is also the starting current value.
  mInfo.defaultNormalizedValue = defaultNormalized;
  mInfo.unitId = unitId;
  mInfo.flags = flags;
}

bool Parameter::isTypeOf(const char8* name, bool askBaseClass) const
{
  return SameClassName(name, "Vst::Parameter") || (askBaseClass && FObject::isTypeOf(name, true));
}

bool Parameter::setNormalized(ParamValue valueNormalized)
{
  const ParamValue v = Clamp01(valueNormalized);
  // Equality is tested after clamping, so setting 1.5 when the value is already 1.0 reports no
  // change.
  if (v == mValueNormalized)
  {
    return false;
  }
  mValueNormalized = v;
  return true;
}

void Parameter::toString(ParamValue valueNormalized, String128 string) const
{
  if (mInfo.stepCount == 1)
  {
    // A single-step parameter reads as a switch: above 0.5 is On, and 0.5 or less is Off.
    Str8ToStr16(string, valueNormalized > 0.5 ? "On" : "Off");
    return;
  }
  // The normalised value itself is printed, so 0.25 at precision 4 reads 0.2500.
  PrintNumber(valueNormalized, mPrecision, string);
}

bool Parameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
  return ScanNumber(string, valueNormalized);
}

ParamValue Parameter::toPlain(ParamValue valueNormalized) const
{
  return valueNormalized;
}

ParamValue Parameter::toNormalized(ParamValue plainValue) const
{
  return plainValue;
}

void Parameter::PrintNumber(ParamValue value, int32 precision, String128 string)
{
  char8 text[128];
  // Precision is limited to 0..16 digits; if snprintf reports an error, the text is left empty
  // rather than undefined.
  const int digits = std::min(16, std::max(0, static_cast<int>(precision)));
  if (std::snprintf(text, sizeof text, "%.*f", digits, value) < 0)
  {
    text[0] = 0;
  }
  Str8ToStr16(string, text);
}

bool Parameter::ScanNumber(const TChar* string, ParamValue& value)
{
  char8 text[128];
  Str16ToStr8(text, string);
  char8* end = nullptr;
  // strtod skips leading whitespace and ignores anything after the number, so "3.5 dB" reads 3.5.
  // The result is neither clamped nor range-checked here.
  const double v = std::strtod(text, &end);
  if (end == text)
  {
    return false;
  }
  value = v;
  return true;
}

RangeParameter::RangeParameter(const TChar* title, ParamID id, const TChar* units, ParamValue minPlain,
                               ParamValue maxPlain, ParamValue defaultValuePlain, int32 stepCount, int32 flags,
                               UnitID unitId, const TChar* shortTitle)
    : Parameter(title, id, units, 0., stepCount, flags, unitId, shortTitle), mMinPlain(minPlain), mMaxPlain(maxPlain)
{
  // The base gets 0 because min and max are not yet set while the base is built. Once they are,
  // the plain default is converted here and becomes both the current value and the published
  // default.
  mInfo.defaultNormalizedValue = mValueNormalized = toNormalized(defaultValuePlain);
}

bool RangeParameter::isTypeOf(const char8* name, bool askBaseClass) const
{
  return SameClassName(name, "Vst::RangeParameter") || (askBaseClass && Parameter::isTypeOf(name, true));
}

void RangeParameter::toString(ParamValue valueNormalized, String128 string) const
{
  const ParamValue plain = toPlain(valueNormalized);
  // Stepped ranges (stepCount above 1) print whole numbers, while continuous ranges and a single
  // step print mPrecision digits.
  PrintNumber(plain, mInfo.stepCount > 1 ? 0 : mPrecision, string);
}

bool RangeParameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
  ParamValue plain = 0;
  if (!ScanNumber(string, plain))
  {
    return false;
  }
  valueNormalized = toNormalized(plain);
  return true;
}

ParamValue RangeParameter::toPlain(ParamValue valueNormalized) const
{
  const ParamValue span = mMaxPlain - mMinPlain;
  if (mInfo.stepCount > 0)
  {
    // With min 0, max 10 and stepCount 4, normalised 0.6 gives floor(0.6 * 5) = 3, then 0 + 3 * 10
    // / 4 = 7.5.
    return mMinPlain + StepIndex(valueNormalized, mInfo.stepCount) * span / mInfo.stepCount;
  }
  // Continuous: the value is clamped, then scaled linearly, so 0.5 over 20..20000 gives 10010.
  return mMinPlain + Clamp01(valueNormalized) * span;
}

ParamValue RangeParameter::toNormalized(ParamValue plainValue) const
{
  const ParamValue span = mMaxPlain - mMinPlain;
  // A zero, negative or NaN span maps every plain value to 0 instead of dividing by it. The result
  // is not snapped to steps: 7.5 over 0..10 gives 0.75, which toPlain turns back into 7.5.
  if (!(span > 0))
  {
    return 0.;
  }
  return Clamp01((plainValue - mMinPlain) / span);
}

StringListParameter::StringListParameter(const TChar* title, ParamID id, const TChar* units, int32 flags, UnitID unitId,
                                         const TChar* shortTitle)
    : Parameter(title, id, units, 0., 0, flags, unitId, shortTitle)
{}

bool StringListParameter::isTypeOf(const char8* name, bool askBaseClass) const
{
  return SameClassName(name, "Vst::StringListParameter") || (askBaseClass && Parameter::isTypeOf(name, true));
}

bool StringListParameter::appendString(const TChar* string)
{
  try
  {
    // A null text is stored as empty; if storing throws, the step count and flags stay as they
    // were.
    mStrings.emplace_back(string ? string : u"");
  }
  catch (...)
  {
    return false;
  }
  // One entry gives step count 0, two give 1, and so on. kIsList is switched on even when the
  // constructor's flags left it out.
  mInfo.stepCount = static_cast<int32>(mStrings.size()) - 1;
  mInfo.flags |= ParameterInfo::kIsList;
  return true;
}

void StringListParameter::toString(ParamValue valueNormalized, String128 string) const
{
  const auto index = static_cast<size_t>(toPlain(valueNormalized));
  // With no entries toPlain gives 0, which fails the size check and yields empty text; with one
  // entry, index 0 always names it.
  Str16Copy(string, index < mStrings.size() ? mStrings[index].c_str() : u"");
}

bool StringListParameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
  for (size_t i = 0; i < mStrings.size(); ++i)
  {
    // The first exact match wins; with three entries the second (i = 1) gives 1 / 2 = 0.5.
    if (Str16Equal(mStrings[i].c_str(), string))
    {
      valueNormalized = toNormalized(static_cast<ParamValue>(i));
      return true;
    }
  }
  return false;
}

ParamValue StringListParameter::toPlain(ParamValue valueNormalized) const
{
  // With three entries (stepCount 2), 0.5 gives floor(0.5 * 3) = 1, the middle entry.
  return mInfo.stepCount > 0 ? StepIndex(valueNormalized, mInfo.stepCount) : 0.;
}

ParamValue StringListParameter::toNormalized(ParamValue plainValue) const
{
  return mInfo.stepCount > 0 ? Clamp01(plainValue / mInfo.stepCount) : 0.;
}

Parameter* ParameterContainer::addParameter(Parameter* p)
{
  // Null is refused without touching anything.
  if (!p)
  {
    return nullptr;
  }
  // If the vector or the map cannot store the parameter, the vector is rolled back and the passed
  // reference is released, so the caller never keeps ownership after this call.
  try
  {
    mParams.push_back(p);
    try
    {
      // A repeated id overwrites the map entry: both parameters stay in index order, but lookup by
      // id finds only the newer one.
      mIndexById[p->getInfo().id] = mParams.size() - 1;
    }
    catch (...)
    {
      mParams.pop_back();
      throw;
    }
  }
  catch (...)
  {
    p->release();
    return nullptr;
  }
  return p;
}

Parameter* ParameterContainer::addParameter(const TChar* title, const TChar* units, int32 stepCount,
                                            ParamValue defaultNormalized, int32 flags, ParamID id, UnitID unitId,
                                            const TChar* shortTitle)
{
  Parameter* p = nullptr;
  try
  {
    // Failure to create gives null; on success the new reference passes to addParameter.
    p = new Parameter(title, id, units, defaultNormalized, stepCount, flags, unitId, shortTitle);
  }
  catch (...)
  {
    return nullptr;
  }
  return addParameter(p);
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const
{
  return index >= 0 && index < getParameterCount() ? mParams[static_cast<size_t>(index)] : nullptr;
}

Parameter* ParameterContainer::getParameter(ParamID id) const
{
  auto found = mIndexById.find(id);
  return found == mIndexById.end() ? nullptr : mParams[found->second];
}

void ParameterContainer::removeAll()
{
  std::vector<Parameter*> params;
  // The vector is swapped out and the map cleared first, so the container is already empty while
  // the references are dropped.
  params.swap(mParams);
  mIndexById.clear();
  for (Parameter* p : params)
  {
    p->release();
  }
}

}  // namespace Vst
