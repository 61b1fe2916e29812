#pragma once
// The plug-in group: who makes the plug-in, what it is called, and its
// effect types; and the module-wide registry of custom views.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rtas {

class CEffectProcess;
class CPlugInView;

using ProcessCreator = CEffectProcess* (*)();
using CustomViewFactory = CPlugInView* (*)();

// A kind of effect instance the host can insert.
class CEffectType
{
public:
  CEffectType(int32_t typeId, int32_t plugInId, int32_t category);
  virtual ~CEffectType() = default;
  virtual bool IsRealTime() const = 0;

  void DefineTypeNames(const char* names) { mNames = names ? names : ""; }
  void SetOptionValue(int32_t value) { mOption = value; }
  void DefineStemFormats(int32_t input, int32_t output, int32_t sideChain);
  void AddGestalt(int32_t attribute) { mAttributes.push_back(attribute); }
  void SetProcessCreator(ProcessCreator creator) { mCreator = creator; }

  int32_t TypeId() const { return mTypeId; }
  int32_t PlugInId() const { return mPlugInId; }
  int32_t Category() const { return mCategory; }
  const std::string& Names() const { return mNames; }
  int32_t OptionValue() const { return mOption; }
  int32_t InputStem() const { return mInputStem; }
  int32_t OutputStem() const { return mOutputStem; }
  int32_t SideChainStem() const { return mSideChainStem; }
  const std::vector<int32_t>& Attributes() const { return mAttributes; }
  // The channel count of a stem format; 0 for none.
  static int32_t StemChannels(int32_t stem);
  // A new process of this type, null without a creator or when it fails.
  CEffectProcess* NewProcess() const;

private:
  int32_t mTypeId;
  int32_t mPlugInId;
  int32_t mCategory;
  std::string mNames;
  int32_t mOption = 0;
  int32_t mInputStem = -1;
  int32_t mOutputStem = -1;
  int32_t mSideChainStem = 0;
  std::vector<int32_t> mAttributes;
  ProcessCreator mCreator = nullptr;
};

class CEffectTypeRTAS : public CEffectType
{
public:
  using CEffectType::CEffectType;
  bool IsRealTime() const override { return true; }
};

class CEffectTypeAS : public CEffectType
{
public:
  using CEffectType::CEffectType;
  bool IsRealTime() const override { return false; }
};

class CEffectGroup
{
public:
  CEffectGroup() = default;
  CEffectGroup(const CEffectGroup&) = delete;
  CEffectGroup& operator=(const CEffectGroup&) = delete;
  // The library's initialisation: defines the effect types.
  virtual void Initialize();
  virtual ~CEffectGroup();
  virtual void DefineEffectTypes() {}

  void DefineManufacturerNamesAndID(const char* names, int32_t code);
  void DefinePlugInNamesAndVersion(const char* names, int32_t productId);
  void AddGestalt(int32_t attribute) { mAttributes.push_back(attribute); }
  // Owned from here on.
  void AddEffectType(CEffectType* type);

  const std::string& ManufacturerNames() const { return mMakerNames; }
  int32_t ManufacturerId() const { return mMakerCode; }
  const std::string& ProductNames() const { return mProductNames; }
  int32_t ProductId() const { return mProductId; }
  const std::vector<int32_t>& Attributes() const { return mAttributes; }
  int32_t TypeCount() const { return static_cast<int32_t>(mTypes.size()); }
  CEffectType* Type(int32_t index) const;

private:
  std::string mMakerNames;
  int32_t mMakerCode = 0;
  std::string mProductNames;
  int32_t mProductId = 0;
  std::vector<int32_t> mAttributes;
  std::vector<std::unique_ptr<CEffectType>> mTypes;
};

// The custom-view registry of the module.
void RegisterCustomView(const char* name, CustomViewFactory factory);
bool CustomViewRegistered(const char* name);
// A new view of a registered name; null for a name nobody registered.
CPlugInView* MakeCustomView(const char* name);

}  // namespace rtas
