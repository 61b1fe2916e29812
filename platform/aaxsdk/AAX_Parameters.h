/*
 * Models a host parameter as an atomic normalised value in 0..1 plus two delegates that are copied
 * in at construction. The taper converts between normalised and plain values, and the display
 * turns a plain value into text. Showing a normalised value as text runs the taper and then the
 * display. A decorator wraps another display and appends a unit. The manager owns each parameter
 * through unique_ptr, finds it by position or identifier, and destroys it when cleared.
 */
#pragma once
// Host parameters of an instance: value, taper (normalised to plain and back),
// display (plain to text), and the manager that owns them in insertion order.

#include "platform/aaxsdk/AAX.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Keeps its own copy of the text and turns null into empty at every entry point, so Get never
// returns null.
class AAX_CString
{
public:
  AAX_CString() = default;
  AAX_CString(const char* text) : mText(text ? text : "") {}  // NOLINT: converts like a text
  const char* Get() const { return mText.c_str(); }
  void Set(const char* text) { mText = text ? text : ""; }
  void Append(const char* text) { mText += text ? text : ""; }
  int32_t Length() const { return static_cast<int32_t>(mText.size()); }
  // Null never compares equal, not even to an empty text.
  bool operator==(const char* text) const { return text && mText == text; }

private:
  std::string mText;
};

// Copies text into out, which holds size characters with the end; false when nothing fits.
bool AAX_CopyText(const char* text, char* out, int32_t size);

// Converts between normalised and plain values; AAX_CParameter clones one with Duplicate and owns
// the clone.
template <class T>
class AAX_ITaperDelegate
{
public:
  virtual ~AAX_ITaperDelegate() = default;
  // A copy, owned by the caller.
  virtual AAX_ITaperDelegate* Duplicate() const = 0;
  virtual T UpperBound() const = 0;
  virtual T LowerBound() const = 0;
  virtual T Clamp(T value) const = 0;
  virtual T ToPlainValue(double normalized) const = 0;
  virtual double ToNormalizedValue(T value) const = 0;
};

template <class T>
class AAX_IDisplayDelegate
{
public:
  virtual ~AAX_IDisplayDelegate() = default;
  virtual AAX_IDisplayDelegate* Duplicate() const = 0;
  virtual bool ValueToString(T value, AAX_CString* text) const = 0;
};

// Has two states: any normalised value from 0.5 up is true and anything below is false, and Clamp
// leaves values unchanged.
template <class T>
class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
  AAX_ITaperDelegate<T>* Duplicate() const override { return new AAX_CBinaryTaperDelegate(*this); }
  T UpperBound() const override { return T(true); }
  T LowerBound() const override { return T(false); }
  T Clamp(T value) const override { return value; }
  T ToPlainValue(double normalized) const override { return T(normalized >= 0.5); }
  double ToNormalizedValue(T value) const override { return value ? 1.0 : 0.0; }
};

// Linear from the lower to the upper bound; RealPrecision 0 rounds plain values to whole numbers.
template <class T, int RealPrecision = 1000>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
  AAX_CLinearTaperDelegate(T minValue, T maxValue) : mMin(minValue), mMax(maxValue) {}
  AAX_ITaperDelegate<T>* Duplicate() const override { return new AAX_CLinearTaperDelegate(*this); }
  T UpperBound() const override { return mMax; }
  T LowerBound() const override { return mMin; }
  T Clamp(T value) const override { return value > mMax ? mMax : (value < mMin ? mMin : value); }
  T ToPlainValue(double normalized) const override
  {
    // The input is clamped into 0..1 first, and a NaN fails both tests and becomes 0.
    const double x = normalized > 1.0 ? 1.0 : (normalized >= 0.0 ? normalized : 0.0);
    // For example, bounds -24 and 24 at 0.75 give 0.75 * 48 - 24 = 12.
    double plain = x * (static_cast<double>(mMax) - static_cast<double>(mMin)) + static_cast<double>(mMin);
    // With RealPrecision 0 and bounds 0 and 10, an input of 0.37 gives 3.7, which is rounded to 4.
    // Otherwise an integer T truncates it to 3 in the cast.
    if (RealPrecision == 0) plain = std::round(plain);
    return Clamp(static_cast<T>(plain));
  }
  double ToNormalizedValue(T value) const override
  {
    // Equal bounds would divide by zero, so they give 0.
    if (mMax == mMin) return 0.0;
    // Values out of range are clamped first, so 30 with bounds -24 and 24 gives 1.0.
    return (static_cast<double>(Clamp(value)) - static_cast<double>(mMin)) /
           (static_cast<double>(mMax) - static_cast<double>(mMin));
  }

private:
  T mMin;
  T mMax;
};

template <class T>
class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
  // Both texts are copied, so the arguments need not outlive the delegate.
  AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText) : mFalse(falseText), mTrue(trueText) {}
  AAX_IDisplayDelegate<T>* Duplicate() const override { return new AAX_CBinaryDisplayDelegate(*this); }
  bool ValueToString(T value, AAX_CString* text) const override
  {
    text->Set(value ? mTrue.Get() : mFalse.Get());
    return true;
  }

private:
  AAX_CString mFalse;
  AAX_CString mTrue;
};

// Values to texts by a map; a value without an entry has no text.
template <class T>
class AAX_CStringDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
  explicit AAX_CStringDisplayDelegate(const std::map<T, AAX_CString>& texts) : mTexts(texts) {}
  AAX_IDisplayDelegate<T>* Duplicate() const override { return new AAX_CStringDisplayDelegate(*this); }
  bool ValueToString(T value, AAX_CString* text) const override
  {
    // An unmapped value leaves an empty text and returns false, so a caller that ignores the
    // result shows nothing.
    const auto found = mTexts.find(value);
    text->Set(found == mTexts.end() ? "" : found->second.Get());
    return found != mTexts.end();
  }

private:
  std::map<T, AAX_CString> mTexts;
};

// The number with Precision decimals, then Spacing blanks.
template <class T, int Precision = 2, int Spacing = 0>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
  AAX_IDisplayDelegate<T>* Duplicate() const override { return new AAX_CNumberDisplayDelegate(*this); }
  bool ValueToString(T value, AAX_CString* text) const override
  {
    char number[64];
    // Precision 2, Spacing 1 and 3.14159 give "3.14 ", and snprintf cuts anything past 63
    // characters.
    std::snprintf(number, sizeof number, "%.*f%*s", Precision, static_cast<double>(value), Spacing, "");
    text->Set(number);
    return true;
  }
};

// Another delegate's text followed by a unit.
template <class T>
class AAX_CUnitDisplayDelegateDecorator : public AAX_IDisplayDelegate<T>
{
public:
  // Owns a clone of inner, so the wrapped delegate may be a temporary.
  AAX_CUnitDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& inner, const char* unit)
      : mInner(inner.Duplicate()), mUnit(unit)
  {}
  // Clones the inner delegate again because the unique_ptr cannot be copied, and Duplicate depends
  // on this.
  AAX_CUnitDisplayDelegateDecorator(const AAX_CUnitDisplayDelegateDecorator& other)
      : mInner(other.mInner->Duplicate()), mUnit(other.mUnit)
  {}
  AAX_IDisplayDelegate<T>* Duplicate() const override { return new AAX_CUnitDisplayDelegateDecorator(*this); }
  bool ValueToString(T value, AAX_CString* text) const override
  {
    // The unit is appended even when the inner delegate had no text. For example, "3.14 " with the
    // unit "dB" gives "3.14 dB", while a string delegate with no entry gives just "dB" and false.
    const bool ok = mInner->ValueToString(value, text);
    text->Append(mUnit.Get());
    return ok;
  }

private:
  std::unique_ptr<AAX_IDisplayDelegate<T>> mInner;
  AAX_CString mUnit;
};

// A host parameter, whatever the type of its plain value.
class AAX_IParameter
{
public:
  virtual ~AAX_IParameter() = default;
  virtual const AAX_CString& Identifier() const = 0;
  virtual const AAX_CString& Name() const = 0;
  virtual double GetNormalizedValue() const = 0;
  // The host's update of the value; clamped to 0..1, a value that is not a number is ignored.
  virtual void UpdateNormalizedValue(double normalized) = 0;
  virtual double GetNormalizedDefaultValue() const = 0;
  virtual bool GetValueAsBool(bool* value) const = 0;
  virtual bool GetValueString(double normalized, AAX_CString* text) const = 0;
  virtual bool Automatable() const = 0;
  virtual int32_t GetNumberOfSteps() const = 0;
  virtual void SetNumberOfSteps(int32_t steps) = 0;
  virtual int32_t GetType() const = 0;
  virtual void SetType(int32_t type) = 0;
};

template <class T>
class AAX_CParameter : public AAX_IParameter
{
public:
  // Members are built in declaration order, so mTaper exists before mDefault converts the plain
  // default through it. The default is stored normalised, so 12 on a -24..24 linear taper gives
  // 0.75, and the value starts there.
  AAX_CParameter(const char* identifier, const char* name, T defaultValue, const AAX_ITaperDelegate<T>& taper,
                 const AAX_IDisplayDelegate<T>& display, bool automatable)
      : mId(identifier), mName(name), mTaper(taper.Duplicate()), mDisplay(display.Duplicate()),
        mDefault(mTaper->ToNormalizedValue(defaultValue)), mValue(mDefault), mAutomatable(automatable)
  {}

  const AAX_CString& Identifier() const override { return mId; }
  const AAX_CString& Name() const override { return mName; }
  double GetNormalizedValue() const override { return mValue.load(std::memory_order_relaxed); }
  void UpdateNormalizedValue(double normalized) override
  {
    if (std::isnan(normalized)) return;
    // Values past the ends are clamped, so 1.5 stores 1.0 and -0.2 stores 0.0. Relaxed order only
    // keeps the double whole.
    mValue.store(normalized > 1.0 ? 1.0 : (normalized < 0.0 ? 0.0 : normalized), std::memory_order_relaxed);
  }
  double GetNormalizedDefaultValue() const override { return mDefault; }
  // Uses the current value, so 0.5 on a -24..24 linear taper maps to plain 0 and gives false.
  bool GetValueAsBool(bool* value) const override
  {
    *value = mTaper->ToPlainValue(GetNormalizedValue()) != T(0);
    return true;
  }
  bool GetValueString(double normalized, AAX_CString* text) const override
  {
    // Converts the given normalised value, not the stored one, so any value can be shown without
    // changing the parameter.
    return mDisplay->ValueToString(mTaper->ToPlainValue(normalized), text);
  }
  bool Automatable() const override { return mAutomatable; }
  int32_t GetNumberOfSteps() const override { return mSteps; }
  void SetNumberOfSteps(int32_t steps) override { mSteps = steps; }
  int32_t GetType() const override { return mType; }
  void SetType(int32_t type) override { mType = type; }

  const AAX_ITaperDelegate<T>& Taper() const { return *mTaper; }

private:
  AAX_CString mId;
  AAX_CString mName;
  std::unique_ptr<AAX_ITaperDelegate<T>> mTaper;
  std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplay;
  double mDefault;
  // The host's threads write it while the audio thread reads the master bypass.
  std::atomic<double> mValue;
  static_assert(std::atomic<double>::is_always_lock_free, "the audio thread must never wait on a value");
  bool mAutomatable;
  // Step count and type are plain fields, read and written without synchronisation, and they
  // default to 128 and continuous.
  int32_t mSteps = 128;
  int32_t mType = AAX_eParameterType_Continuous;
};

// Owns the parameters, in the order they were added.
class AAX_CParameterManager
{
public:
  // Takes ownership of the raw pointer, and the parameter is deleted when the manager is cleared
  // or destroyed. Repeated identifiers are not rejected.
  void AddParameter(AAX_IParameter* parameter) { mParameters.emplace_back(parameter); }
  int32_t NumParameters() const { return static_cast<int32_t>(mParameters.size()); }
  AAX_IParameter* GetParameter(int32_t index) const;
  // Null when no parameter has the identifier.
  AAX_IParameter* GetParameterByID(const char* identifier) const;
  // Destroys every parameter, so any pointer obtained from GetParameter or GetParameterByID
  // becomes invalid.
  void RemoveAllParameters() { mParameters.clear(); }

private:
  std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
};
