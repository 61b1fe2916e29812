#pragma once
// The host-visible controls of a process. Every control holds an int32
// control value; the value range of each kind maps linearly onto the whole
// int32 range (minimum at INT32_MIN, maximum at INT32_MAX), so that each
// integer value of a discrete control has its own control value and comes
// back unchanged from it.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace rtas {

class CPluginControl_Discrete;
class CPluginControl_Continuous;

class CPluginControl
{
public:
  // names: ever shorter names separated by line feeds.
  CPluginControl(int32_t id, const char* names, bool automatable);
  virtual ~CPluginControl() = default;

  int32_t Id() const { return mId; }
  // The full name (the first of the names).
  std::string Name() const;
  const std::string& Names() const { return mNames; }
  bool IsAutomatable() const { return mAutomatable; }

  int32_t GetControlValue() const { return mValue.load(std::memory_order_relaxed); }
  void SetControlValue(int32_t value) { mValue.store(value, std::memory_order_relaxed); }
  int32_t GetDefaultValue() const { return mDefault; }
  // The value as the host shows it.
  virtual std::string ValueText(int32_t controlValue) const = 0;

  virtual CPluginControl_Discrete* AsDiscrete() { return nullptr; }
  virtual CPluginControl_Continuous* AsContinuous() { return nullptr; }

protected:
  void SetDefaultValue(int32_t value);

private:
  int32_t mId;
  std::string mNames;
  bool mAutomatable;
  // The host's automation and the plug-in's editor set it from their own threads.
  std::atomic<int32_t> mValue{0};
  int32_t mDefault = 0;
};

// The control value of a fraction of a range (0 to 1, clamped), and back.
int32_t FractionToControlValue(double fraction);
double ControlValueToFraction(int32_t value);

// Integer values from a minimum to a maximum.
class CPluginControl_Discrete : public CPluginControl
{
public:
  CPluginControl_Discrete(int32_t id, const char* names, int32_t min, int32_t max, int32_t defaultValue,
                          bool automatable);
  CPluginControl_Discrete* AsDiscrete() override { return this; }
  // Clamped to the range.
  int32_t DiscreteToControl(int32_t value) const;
  int32_t ControlToDiscrete(int32_t controlValue) const;
  int32_t GetDiscrete() const { return ControlToDiscrete(GetControlValue()); }
  std::string ValueText(int32_t controlValue) const override;
  int32_t Min() const { return mMin; }
  int32_t Max() const { return mMax; }

private:
  int32_t mMin;
  int32_t mMax;
};

// Off (0) and on (1); without texts of its own the host's "Off" and "On".
class CPluginControl_OnOff : public CPluginControl_Discrete
{
public:
  CPluginControl_OnOff(int32_t id, const char* names, bool defaultValue, bool automatable,
                       const char* offText = nullptr, const char* onText = nullptr);
  std::string ValueText(int32_t controlValue) const override;

private:
  std::string mOff;
  std::string mOn;
};

// An item index into a list of texts.
class CPluginControl_List : public CPluginControl_Discrete
{
public:
  CPluginControl_List(int32_t id, const char* names, const std::vector<std::string>& items, int32_t defaultValue,
                      bool automatable);
  const std::vector<std::string>& Items() const { return mItems; }
  std::string ValueText(int32_t controlValue) const override;

private:
  std::vector<std::string> mItems;
};

class CPluginControl_Continuous : public CPluginControl
{
public:
  CPluginControl_Continuous(int32_t id, const char* names, double min, double max, bool automatable);
  CPluginControl_Continuous* AsContinuous() override { return this; }
  // Clamped to the range.
  int32_t ContinuousToControl(double value) const;
  double ControlToContinuous(int32_t controlValue) const;
  double GetContinuous() const { return ControlToContinuous(GetControlValue()); }
  std::string ValueText(int32_t controlValue) const override;
  double Min() const { return mMin; }
  double Max() const { return mMax; }

protected:
  void SetDefaultContinuous(double value) { SetDefaultValue(ContinuousToControl(value)); }

private:
  double mMin;
  double mMax;
};

// A real value on a linear scale with a step the host's controls move by.
class CPluginControl_Linear : public CPluginControl_Continuous
{
public:
  CPluginControl_Linear(int32_t id, const char* names, double min, double max, double step, double defaultValue,
                        bool automatable);
  double Step() const { return mStep; }

private:
  double mStep;
};

}  // namespace rtas
