#pragma once

#include "core/RelaxedAtomic.h"
#include "platform/containers/CoreHeapBuf.h"

#include <cstdint>

enum ParamType : int32_t
{
  NoType = 0,
  BoolParam = 1,
  IntParam = 2,
  EnumParam = 3,
  DoubleParam = 4,
};

// Truncates toward zero, saturating at the int32 limits; not-a-number gives 0.
int32_t TruncateToInt32(double value);

// Size of a parameter's text fields and of the buffer FormatValue fills.
constexpr int kParamTextSize = 32;

// One automatable parameter: plain value, range, step, curve and display.
// Hosts and controls see normalised values (0..1); only this class converts.
class IParam
{
public:
  struct DisplayText
  {
    int32_t mEntryValue;
    char mEntryText[kParamTextSize];
  };

  IParam();
  ~IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void DefineBool(const char* name, bool defaultValue, const char* label, const char* group);
  void DefineEnum(const char* name, int32_t defaultValue, int32_t count, const char* label, const char* group);
  void DefineInt(const char* name, int32_t defaultValue, int32_t minValue, int32_t maxValue, const char* label,
                 const char* group);
  void DefineDouble(const char* name, double defaultValue, double minValue, double maxValue, double step,
                    const char* label, const char* group, double shape);

  void AddDisplayText(int32_t value, const char* text);
  void SetShapeExponent(double shape);

  // x is clamped to 0..1; a value that is not a number is ignored.
  void SetFromNormalized(double x);
  double NormalizedValue() const;
  double Normalize(double plain) const;

  // textOut must hold kParamTextSize characters; longer texts are cut.
  void FormatValue(double value, bool normalized, char* textOut, bool useDisplayTexts) const;

  const char* DisplayTextFor(int32_t value) const;
  int32_t DisplayTextCount() const;
  // An index outside the table gives "" and leaves *valueOut alone.
  const char* DisplayTextAt(int32_t index, int32_t* valueOut) const;
  bool ValueForDisplayText(const char* text, int32_t* valueOut) const;

  const char* Name() const { return mParamName; }
  const char* UnitLabel() const;
  const char* GroupName() const { return mGroupName; }
  void GetRange(double* minOut, double* maxOut) const;
  double ValueAsGain() const;

  ParamType mParamType = NoType;
  // Written on the audio thread and read by the editor while it draws.
  RelaxedAtomic<double> mPlainValue{0.0};
  double mLowerBound = 0.0;
  double mUpperBound = 1.0;
  double mStepSize = 1.0;
  double mShapeExponent = 1.0;
  double mDefaultValue = 0.0;
  int32_t mDecimals = 0;

private:
  void DefineCommon(ParamType type, const char* name, double defaultValue, const char* label, const char* group);
  double PlainFromNormalized(double x) const;

  char mParamName[kParamTextSize];
  char mUnitLabel[kParamTextSize];
  char mGroupName[kParamTextSize];

public:
  bool mNegateInDisplay = false;
  bool mAutomatable = true;

private:
  CoreTypedBuf<DisplayText> mValueTexts;
};
