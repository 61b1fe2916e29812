// The edit-controller side of PlugVST3: publication at initialize, value
// calls, units and the program list, edits passed to the host, the view.

#include "core/Trace.h"
#include "vst3/PlugVST3.h"
#include "vst3/PlugVST3View.h"
#include "vst3/ShapedRangeParameter.h"
#include "vst3/Utf16Text.h"

#include <cmath>
#include <cstring>
#include <new>

using namespace Vst;

namespace {
bool IsParamIndex(ParamID id, int32_t count)
{
  return id < static_cast<ParamID>(count);
}
}  // namespace

// Asks the context for IHostApplication and passes its name to SetHost with version 0. A null
// context or one without that interface leaves the host unset. A failed getName gives an empty
// name, and the last unit is zeroed so that the conversion stops even if the host filled all 128
// units. The queried interface is released afterwards.
void PlugVST3::TakeHostName(FUnknown* context)
{
  void* obj = nullptr;
  if (!context || context->queryInterface(IHostApplication::iid.bytes, &obj) != kResultOk || !obj) return;
  auto* application = static_cast<IHostApplication*>(obj);
  String128 wide{};
  char name[128];
  if (application->getName(wide) != kResultOk) wide[0] = 0;
  wide[127] = 0;
  Str16ToStr8(name, wide, sizeof(name));
  SetHost(name, 0);
  application->release();
}

// Expects a non-null group name. The empty name maps to the root unit, and any other name maps to
// its position in mParamGroupNames plus one. An unknown name is appended, so the new size is its
// id. For example, with {"Osc", "Filter"}, "Filter" gives 2, and "Amp" is added and gives 3.
// getUnitInfo reads the same numbering back.
UnitID PlugVST3::UnitForGroup(const char* group)
{
  if (!*group) return kRootUnitId;
  for (int32_t i = 0; i < mParamGroupNames.GetSize(); ++i)
  {
    if (std::strcmp(mParamGroupNames.Get(i), group) == 0) return i + 1;
  }
  mParamGroupNames.Add(group);
  return mParamGroupNames.GetSize();
}

// Publishes, in this order: the preset parameter when presets exist, the bypass list for a
// non-instrument, then each IParam under its index as ParamID. The host's ids and the effect's
// indices therefore coincide.
void PlugVST3::PublishParameters()
{
  if (PresetCount() > 0)
  {
    mParameters.addParameter(u"Preset", u"", PresetCount(), 0.0, ParameterInfo::kIsProgramChange, kPresetParamId,
                             kRootUnitId);
  }
  if (!mIsInstrument)
  {
    // A failed allocation leaves bypass unpublished without any error.
    auto* bypass = new (std::nothrow)
      StringListParameter(u"Bypass", kBypassParamId, nullptr,
                          ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass);
    if (bypass)
    {
      bypass->appendString(u"off");
      bypass->appendString(u"on");
      mParameters.addParameter(bypass);
    }
  }
  for (int32_t i = 0; i < ParamCount(); ++i)
  {
    const IParam* param = Param(i);
    const UnitID unit = UnitForGroup(param->GroupName());
    const int32_t automate = param->mAutomatable ? ParameterInfo::kCanAutomate : 0;
    const auto id = static_cast<ParamID>(i);
    Parameter* published = nullptr;
    // Bool and enum parameters become string lists of their display texts, and int and double
    // parameters become shaped ranges. NoType, or a failed allocation, publishes nothing, and that
    // index is left without a host parameter.
    switch (param->mParamType)
    {
      case BoolParam:
      case EnumParam: {
        auto* list = new (std::nothrow) StringListParameter(Utf16Text(param->Name()), id, Utf16Text(param->UnitLabel()),
                                                            ParameterInfo::kIsList | automate, unit);
        for (int32_t v = 0; list && v < param->DisplayTextCount(); ++v)
        {
          list->appendString(Utf16Text(param->DisplayTextFor(v)));
        }
        // The parameter's own default, not the first entry, for a host that resets it.
        if (list) list->getInfo().defaultNormalizedValue = list->toNormalized(param->mDefaultValue);
        published = list;
        break;
      }
      case IntParam:
      case DoubleParam: {
        auto* range = new (std::nothrow)
          ShapedRangeParameter(param, Utf16Text(param->Name()), id, Utf16Text(param->UnitLabel()), automate, unit);
        if (range) range->setPrecision(param->mDecimals);
        published = range;
        break;
      }
      case NoType: break;
    }
    if (published) mParameters.addParameter(published);
  }
}

// The base class is initialized first. Preset 0 is applied last, after the buses, the optional
// MIDI input and every parameter have been published and HostSetupDone has run.
tresult PLUGIN_API PlugVST3::initialize(FUnknown* context)
{
  const tresult result = SingleComponentEffect::initialize(context);
  // A refused initialize (the instance is initialized already) leaves the user's settings alone.
  if (result != kResultOk) return result;
  TakeHostName(context);
  PublishAudioBuses();
  if (mWantsMidi) addEventInput(u"MIDI Input", 1, kMain, BusInfo::kDefaultActive);
  PublishParameters();
  HostSetupDone();
  ApplyPreset(0);
  return result;
}

// Any id at or above ParamCount(), and any NaN or infinite value, is refused with kResultFalse and
// changes nothing.
tresult PLUGIN_API PlugVST3::setParamNormalized(ParamID id, ParamValue value)
{
  if (!IsParamIndex(id, ParamCount()) || !std::isfinite(value)) return kResultFalse;
  Param(static_cast<int32_t>(id))->SetFromNormalized(value);
  return kResultOk;
}

// Bypass is answered first, as 0.0 or 1.0 from mBypassed. Ids that are neither bypass nor an index
// read as 0.0.
ParamValue PLUGIN_API PlugVST3::getParamNormalized(ParamID id)
{
  if (id == kBypassParamId) return mBypassed ? 1.0 : 0.0;
  if (IsParamIndex(id, ParamCount())) return Param(static_cast<int32_t>(id))->NormalizedValue();
  return 0.0;
}

// An id that is not a parameter index returns the value unchanged.
ParamValue PLUGIN_API PlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  if (IsParamIndex(id, ParamCount())) return Param(static_cast<int32_t>(id))->Normalize(plainValue);
  return plainValue;
}

// Ids that are not parameter indices and a null buffer are refused. The text is converted to
// UTF-16 in the host's buffer.
tresult PLUGIN_API PlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
  if (!IsParamIndex(id, ParamCount()) || !string) return kResultFalse;
  const IParam* param = Param(static_cast<int32_t>(id));
  char text[kParamTextSize];
  // Texts cut values to whole numbers, and the shaped mapping can land a
  // rounding error below the whole number a value was normalised from: such a
  // value shows that number.
  const double whole = std::round(ShapedPlain(*param, valueNormalized));
  // Exact round trip: for an int parameter from 0 to 10 with exponent 1, 0.3 maps to about 3,
  // which rounds to 3, and Normalize(3) equals 0.3, so the text is formatted from the plain 3. A
  // value of 0.35 gives 3.5, which rounds to 4, and Normalize(4) is 0.4, not 0.35, so the
  // normalized value itself is formatted.
  if (param->Normalize(whole) == valueNormalized)
    param->FormatValue(whole, false, text, true);
  else
    param->FormatValue(valueNormalized, true, text, true);
  Str8ToStr16(string, text);
  return kResultOk;
}

// One unit per group name, plus the root.
int32_t PLUGIN_API PlugVST3::getUnitCount()
{
  return mParamGroupNames.GetSize() + 1;
}

// Unit index 0 is the root. Index i above 0 is group i-1 with id i, matching UnitForGroup, and is
// refused when no name comes back.
tresult PLUGIN_API PlugVST3::getUnitInfo(int32_t unitIndex, UnitInfo& info)
{
  if (unitIndex == 0)
  {
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    Str8ToStr16(info.name, "Root Unit");
    info.programListId = kNoProgramListId;
    return kResultOk;
  }
  const char* group = mParamGroupNames.Get(unitIndex - 1);
  if (!group) return kResultFalse;
  info.id = unitIndex;
  info.parentUnitId = kRootUnitId;
  Str8ToStr16(info.name, group);
  info.programListId = kNoProgramListId;
  return kResultOk;
}

int32_t PLUGIN_API PlugVST3::getProgramListCount()
{
  return 0;
}

// Only list 0 is described. Its id is the preset parameter id and it counts every preset.
tresult PLUGIN_API PlugVST3::getProgramListInfo(int32_t listIndex, ProgramListInfo& info)
{
  if (listIndex != 0) return kResultFalse;
  info.id = static_cast<ProgramListID>(kPresetParamId);
  Str8ToStr16(info.name, "Factory Presets");
  info.programCount = PresetCount();
  return kResultOk;
}

tresult PLUGIN_API PlugVST3::getProgramName(ProgramListID listId, int32_t programIndex, String128 name)
{
  // Names come only for the preset list id. The index is passed to PresetName as given.
  if (listId != static_cast<ProgramListID>(kPresetParamId) || !name) return kResultFalse;
  Str8ToStr16(name, PresetName(programIndex));
  return kResultOk;
}

// This and the unit and program calls below decline with kNotImplemented.
tresult PLUGIN_API PlugVST3::getProgramInfo(ProgramListID, int32_t, CString, String128)
{
  return kNotImplemented;
}

tresult PLUGIN_API PlugVST3::hasProgramPitchNames(ProgramListID, int32_t)
{
  return kNotImplemented;
}

tresult PLUGIN_API PlugVST3::getProgramPitchName(ProgramListID, int32_t, int16_t, String128)
{
  return kNotImplemented;
}

tresult PLUGIN_API PlugVST3::selectUnit(UnitID)
{
  return kNotImplemented;
}

tresult PLUGIN_API PlugVST3::getUnitByBus(MediaType, BusDirection, int32_t, int32_t, UnitID&)
{
  return kNotImplemented;
}

tresult PLUGIN_API PlugVST3::setUnitProgramData(int32_t, int32_t, IBStream*)
{
  return kNotImplemented;
}

// This and the two edit calls below forward to the host's component handler. Before the host has
// set one, they return kResultFalse and the edit is dropped.
tresult PlugVST3::beginEdit(ParamID id)
{
  IComponentHandler* handler = getComponentHandler();
  return handler ? handler->beginEdit(id) : kResultFalse;
}

tresult PlugVST3::performEdit(ParamID id, ParamValue valueNormalized)
{
  IComponentHandler* handler = getComponentHandler();
  return handler ? handler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult PlugVST3::endEdit(ParamID id)
{
  IComponentHandler* handler = getComponentHandler();
  return handler ? handler->endEdit(id) : kResultFalse;
}

// The parameter index is sent as the ParamID, which is valid because PublishParameters published
// each parameter under its index.
void PlugVST3::BeginInformHostOfParamChange(int32_t paramIdx)
{
  WriteTrace(QO_TRACE_NAME("PlugVST3::BeginInformHostOfParamChange", "BeginInformHostOfParamChange"), __LINE__, "%d",
             static_cast<int>(paramIdx));
  beginEdit(static_cast<ParamID>(paramIdx));
}

void PlugVST3::InformHostOfParamChange(int32_t paramIdx, double normalized)
{
  WriteTrace(QO_TRACE_NAME("PlugVST3::InformHostOfParamChange", "InformHostOfParamChange"), __LINE__, "%d:%f",
             static_cast<int>(paramIdx), normalized);
  performEdit(static_cast<ParamID>(paramIdx), normalized);
}

void PlugVST3::EndInformHostOfParamChange(int32_t paramIdx)
{
  WriteTrace(QO_TRACE_NAME("PlugVST3::EndInformHostOfParamChange", "EndInformHostOfParamChange"), __LINE__, "%d",
             static_cast<int>(paramIdx));
  endEdit(static_cast<ParamID>(paramIdx));
}

// Needs a handler, a first view and IComponentHandler3, and does nothing without them. The host's
// menu for that parameter pops up at x, y. The menu and the queried handler are both released.
void PlugVST3::ShowHostContextMenu(int32_t paramIdx, int32_t x, int32_t y)
{
  IComponentHandler* handler = getComponentHandler();
  PlugVST3View* view = mViews.at(0);
  void* obj = nullptr;
  if (!handler || !view || handler->queryInterface(IComponentHandler3::iid.bytes, &obj) != kResultOk || !obj) return;
  auto* handler3 = static_cast<IComponentHandler3*>(obj);
  const ParamID id = static_cast<ParamID>(paramIdx);
  if (IContextMenu* menu = handler3->createContextMenu(view, &id))
  {
    menu->popup(x, y);
    menu->release();
  }
  handler3->release();
}

// Only the editor view type is made. A view that cannot be listed in mViews is released again and
// null is returned, so that every live view is listed.
IPlugView* PLUGIN_API PlugVST3::createView(FIDString name)
{
  if (!name || std::strcmp(name, kEditorViewType) != 0) return nullptr;
  auto* view = new (std::nothrow) PlugVST3View(this);
  if (!view) return nullptr;
  if (!mViews.append(view))
  {
    view->release();
    return nullptr;
  }
  return view;
}
