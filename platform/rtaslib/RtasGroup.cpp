/*
 * Holds the plug-in's effect types, each with stem formats and a creator that builds its
 * processes. Also keeps a process-wide registry of custom view factories keyed by name.
 * CEffectGroup::Initialize runs DefineEffectTypes.
 */
#include "platform/rtaslib/RtasGroup.h"

#include "platform/rtaslib/RtasProcess.h"

#include <utility>

namespace rtas {
namespace {

// A function-local static is built on first use, so registrations made during static
// initialization in other translation units find it ready.
std::vector<std::pair<std::string, CustomViewFactory>>& Registry()
{
  static std::vector<std::pair<std::string, CustomViewFactory>> registry;
  return registry;
}

}  // namespace

CEffectType::CEffectType(int32_t typeId, int32_t plugInId, int32_t category)
    : mTypeId(typeId), mPlugInId(plugInId), mCategory(category)
{}

void CEffectType::DefineStemFormats(int32_t input, int32_t output, int32_t sideChain)
{
  mInputStem = input;
  mOutputStem = output;
  mSideChainStem = sideChain;
}

int32_t CEffectType::StemChannels(int32_t stem)
{
  static const int32_t kChannels[] = {1, 2, 3, 4, 0, 5, 6, 0, 7, 0, 0, 0, 8};
  // A stem outside the table gives 0 channels.
  return stem >= 0 && stem < static_cast<int32_t>(sizeof kChannels / sizeof kChannels[0]) ? kChannels[stem] : 0;
}

CEffectProcess* CEffectType::NewProcess() const
{
  if (!mCreator) return nullptr;
  CEffectProcess* process = mCreator();
  // Each new process is told the type that made it; a missing creator or a null result gives
  // nullptr.
  if (process) process->SetType(this);
  return process;
}

void CEffectGroup::Initialize()
{
  DefineEffectTypes();
}

CEffectGroup::~CEffectGroup() = default;

void CEffectGroup::DefineManufacturerNamesAndID(const char* names, int32_t code)
{
  mMakerNames = names ? names : "";
  mMakerCode = code;
}

void CEffectGroup::DefinePlugInNamesAndVersion(const char* names, int32_t productId)
{
  mProductNames = names ? names : "";
  mProductId = productId;
}

void CEffectGroup::AddEffectType(CEffectType* type)
{
  if (type) mTypes.emplace_back(type);
}

CEffectType* CEffectGroup::Type(int32_t index) const
{
  return index >= 0 && index < TypeCount() ? mTypes[index].get() : nullptr;
}

void RegisterCustomView(const char* name, CustomViewFactory factory)
{
  if (!name || !factory) return;
  for (auto& entry : Registry())
  {
    // Registering a name again replaces its factory rather than adding a second entry; a null name
    // or factory is ignored.
    if (entry.first == name)
    {
      entry.second = factory;
      return;
    }
  }
  Registry().emplace_back(name, factory);
}

bool CustomViewRegistered(const char* name)
{
  for (const auto& entry : Registry())
  {
    if (name && entry.first == name) return true;
  }
  return false;
}

CPlugInView* MakeCustomView(const char* name)
{
  for (const auto& entry : Registry())
  {
    // The factory runs on each call and its result is returned; unknown or null names give
    // nullptr.
    if (name && entry.first == name) return entry.second();
  }
  return nullptr;
}

}  // namespace rtas
