/*
 * Defines the effect group that the library loads. The constructor records the module instance and
 * registers the maker and product names, and Initialize adds the custom view that editors are
 * built from. DefineEffectTypes turns each "in-out" pair of the channel string into a real-time
 * effect type whose processes come from NewPlugProcessRTAS.
 */
#include "rtas/PlugGroup.h"

#include "platform/rtaslib/RtasModule.h"
#include "rtas/PlugCustomUI.h"
#include "rtas/PlugProcessRTAS.h"
#include "rtas/PlugRTASModule.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#if defined(_WIN32)
#include "win/ModuleHandle.h"
#endif

using namespace rtas;

namespace {

// The library's list of ever shorter names, here of one name.
std::string NameList(const char* name)
{
  // The name "Fx" becomes "Fx\n".
  return std::string(name) + "\n";
}

}  // namespace

PlugGroup* NewPlugGroup()
{
  return new (std::nothrow) PlugGroup;
}

rtas::CEffectGroup* CreateEffectGroup()
{
  return NewPlugGroup();
}

CEffectProcess* NewPlugProcessRTAS()
{
  // Null when allocation fails.
  PlugProcessRTAS* process = new (std::nothrow) PlugProcessRTAS(kRTASPlug.plugInId);
  return process;
}

int32_t RTASStemFormat(int32_t channels)
{
  static const int32_t kStems[] = {0, 1, 2, 3, 5, 6, 8, 12};
  // Counts 1 to 8 index the table at channels - 1; 0, negatives and counts above 8 give -1.
  return channels >= 1 && channels <= 8 ? kStems[channels - 1] : -1;
}

PlugGroup::PlugGroup()
{
  // Stored before any custom UI exists, so PlugCustomUI can fall back to it.
  SetCustomUIModuleInstance(ModuleInstance());
#if defined(_WIN32)
  gModuleHandle = ModuleInstance();
#endif
  DefineManufacturerNamesAndID(NameList(kRTASPlug.maker).c_str(), kRTASPlug.makerCode);
  DefinePlugInNamesAndVersion(NameList(kRTASPlug.name).c_str(), kRTASProductId);
  AddGestalt(kRTASGroupAttribute);
}

PlugGroup::~PlugGroup() = default;

void PlugGroup::Initialize()
{
  CEffectGroup::Initialize();
  // The same name that PlugProcess::CreateEditorView asks for in its "!PlugDigiView[...]" view.
  RegisterCustomView("PlugDigiView", NewPlugDigiView);
}

void PlugGroup::DefineEffectTypes()
{
  AddEffectTypes(kRTASPlug.channelIOString);
}

void PlugGroup::AddEffectTypes(const char* channelIOString)
{
  const int32_t typeCount = static_cast<int32_t>(sizeof kRTASEffectTypeIds / sizeof kRTASEffectTypeIds[0]);
  int32_t typeIndex = 0;
  for (const char* at = channelIOString; at && typeIndex < typeCount;)
  {
    int inputs = 0;
    int outputs = 0;
    // A word without two numbers makes no type and uses no id, so "1-1 x 2-2" gives two types.
    if (std::sscanf(at, "%d-%d", &inputs, &outputs) == 2)
    {
      CEffectTypeRTAS* type = new CEffectTypeRTAS(kRTASEffectTypeIds[typeIndex], kRTASPlug.plugInId, kRTASCategory);
      type->DefineTypeNames(NameList(kRTASPlug.name).c_str());
      type->SetOptionValue(kRTASTypeOption);
      type->DefineStemFormats(RTASStemFormat(inputs), RTASStemFormat(outputs), 0);
      for (int32_t attribute : kRTASTypeAttributes) type->AddGestalt(attribute);
      type->SetProcessCreator(NewPlugProcessRTAS);
      AddEffectType(type);
      ++typeIndex;
    }
    // The next pair begins after the next space; when there is no space the loop ends.
    at = std::strchr(at, ' ');
    if (at) ++at;
  }
}
