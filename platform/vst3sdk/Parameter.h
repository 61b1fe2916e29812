#pragma once
// Parameter objects that an edit controller publishes, and the container that
// owns them and answers the host's parameter queries.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vst3sdk/FObject.h"
#include "platform/vst3sdk/VstRecords.h"

namespace Vst {

// A parameter whose plain value is its normalised value.
class Parameter : public FObject
{
public:
  Parameter(const TChar* title, ParamID id, const TChar* units = nullptr, ParamValue defaultNormalized = 0.,
            int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId,
            const TChar* shortTitle = nullptr);

  const char8* isA() const override { return "Vst::Parameter"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override;

  const ParameterInfo& getInfo() const { return mInfo; }
  ParameterInfo& getInfo() { return mInfo; }
  UnitID getUnitID() const { return mInfo.unitId; }
  void setUnitID(UnitID unitId) { mInfo.unitId = unitId; }
  // Digits after the decimal point in value texts.
  int32 getPrecision() const { return mPrecision; }
  void setPrecision(int32 precision) { mPrecision = precision; }

  ParamValue getNormalized() const { return mValueNormalized; }
  // Clamps to 0..1; true when the value changed.
  virtual bool setNormalized(ParamValue valueNormalized);

  virtual void toString(ParamValue valueNormalized, String128 string) const;
  virtual bool fromString(const TChar* string, ParamValue& valueNormalized) const;
  virtual ParamValue toPlain(ParamValue valueNormalized) const;
  virtual ParamValue toNormalized(ParamValue plainValue) const;

protected:
  // Shared text helpers: a number with the given digits, and a number read from text.
  static void PrintNumber(ParamValue value, int32 precision, String128 string);
  static bool ScanNumber(const TChar* string, ParamValue& value);

  ParameterInfo mInfo;
  ParamValue mValueNormalized;
  int32 mPrecision = 4;
};

// A parameter with a plain range: linear between minimum and maximum, or in
// stepCount equal steps when stepCount is above 0.
class RangeParameter : public Parameter
{
public:
  RangeParameter(const TChar* title, ParamID id, const TChar* units = nullptr, ParamValue minPlain = 0.,
                 ParamValue maxPlain = 1., ParamValue defaultValuePlain = 0., int32 stepCount = 0,
                 int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId,
                 const TChar* shortTitle = nullptr);

  const char8* isA() const override { return "Vst::RangeParameter"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override;

  ParamValue getMin() const { return mMinPlain; }
  ParamValue getMax() const { return mMaxPlain; }

  void toString(ParamValue valueNormalized, String128 string) const override;
  bool fromString(const TChar* string, ParamValue& valueNormalized) const override;
  ParamValue toPlain(ParamValue valueNormalized) const override;
  ParamValue toNormalized(ParamValue plainValue) const override;

private:
  ParamValue mMinPlain;
  ParamValue mMaxPlain;
};

// A list parameter: the plain value is the index of one of its texts.
class StringListParameter : public Parameter
{
public:
  StringListParameter(const TChar* title, ParamID id, const TChar* units = nullptr,
                      int32 flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList, UnitID unitId = kRootUnitId,
                      const TChar* shortTitle = nullptr);

  const char8* isA() const override { return "Vst::StringListParameter"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override;

  // Adds one entry; the step count becomes entries - 1. False when it could not be stored.
  bool appendString(const TChar* string);

  void toString(ParamValue valueNormalized, String128 string) const override;
  bool fromString(const TChar* string, ParamValue& valueNormalized) const override;
  ParamValue toPlain(ParamValue valueNormalized) const override;
  ParamValue toNormalized(ParamValue plainValue) const override;

private:
  std::vector<std::u16string> mStrings;
};

// Owns one reference on each parameter; index order is addition order.
class ParameterContainer
{
public:
  ParameterContainer() = default;
  ParameterContainer(const ParameterContainer&) = delete;
  ParameterContainer& operator=(const ParameterContainer&) = delete;
  ~ParameterContainer() { removeAll(); }

  // Takes over the caller's reference; null when it could not be stored.
  Parameter* addParameter(Parameter* p);
  // Makes and adds a plain Parameter.
  Parameter* addParameter(const TChar* title, const TChar* units, int32 stepCount, ParamValue defaultNormalized,
                          int32 flags, ParamID id, UnitID unitId = kRootUnitId, const TChar* shortTitle = nullptr);

  int32 getParameterCount() const { return static_cast<int32>(mParams.size()); }
  Parameter* getParameterByIndex(int32 index) const;
  // The parameter with this identifier (the last one added, when several share it), or null.
  Parameter* getParameter(ParamID id) const;
  void removeAll();

private:
  std::vector<Parameter*> mParams;
  std::unordered_map<ParamID, size_t> mIndexById;
};

}  // namespace Vst
