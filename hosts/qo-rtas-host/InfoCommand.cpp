// qo-rtas-host info: the group, its types and the controls of an instance of each.

#include "hosts/qo-rtas-host/RtasHost.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/Print.h"

#include <cstdio>

namespace qortas {
namespace {

// The first line of a names string: the text before the first newline, or the whole string when
// there is none, since find's npos makes substr take everything. For example, "A\nB" gives "A".
std::string Line(const std::string& names)
{
  return names.substr(0, names.find('\n'));
}

// The on/off and list classes are tested before AsDiscrete, so a control of either class is
// reported by that name even if AsDiscrete would also answer. A control that is none of the three
// is reported as linear.
const char* KindOf(rtas::CPluginControl* control)
{
  if (dynamic_cast<rtas::CPluginControl_OnOff*>(control)) return "on/off";
  if (dynamic_cast<rtas::CPluginControl_List*>(control)) return "list";
  if (control->AsDiscrete()) return "discrete";
  return "linear";
}

}  // namespace

int RunInfo(const std::vector<std::string>& args)
{
  std::string path;
  std::string error;
  if (!qohost::ReadCommandLine(args, {{}, {{"MODULE", &path}}}, error))
    return qohost::UsageError("qo-rtas-host info", error);
  std::unique_ptr<LoadedModule> module = LoadedModule::Load(path, error);
  if (!module) return qohost::Failure("qo-rtas-host", error);
  rtas::CEffectGroup* group = module->Group();
  qohost::PrintFormat(stderr, "maker: %s ('%s')\nproduct: %s (id %d)\ntypes: %d\n",
                      Line(group->ManufacturerNames()).c_str(), FourCCText(group->ManufacturerId()).c_str(),
                      Line(group->ProductNames()).c_str(), group->ProductId(), group->TypeCount());
  for (int32_t t = 0; t < group->TypeCount(); ++t)
  {
    const rtas::CEffectType* type = group->Type(t);
    qohost::PrintFormat(stderr, "type '%s' plug-in '%s' category %d: %s, stems in %d out %d, option %d\n",
                        FourCCText(type->TypeId()).c_str(), FourCCText(type->PlugInId()).c_str(), type->Category(),
                        Line(type->Names()).c_str(), type->InputStem(), type->OutputStem(), type->OptionValue());
    // Each type gets its own instance at 44100 Hz with a maximum block of 0. A type whose instance
    // cannot be made still prints its type line, but no control lines.
    std::unique_ptr<rtas::CEffectProcess> process = MakeInstance(type, 44100, 0);
    if (!process) continue;
    // Controls are numbered from 1 up to ControlCount inclusive, so the master bypass at 1 is
    // listed too. render's INDEX counts from control 2 instead.
    for (int32_t i = 1; i <= process->ControlCount(); ++i)
    {
      rtas::CPluginControl* control = process->Control(i);
      // The id prints as eight hex digits, and the default is shown through the control's own text
      // for its default value.
      qohost::PrintFormat(stderr, "  control %2d  0x%08X  %-8s  %-22s default %s\n", i,
                          static_cast<unsigned>(control->Id()), KindOf(control), control->Name().c_str(),
                          control->ValueText(control->GetDefaultValue()).c_str());
    }
  }
  return 0;
}

}  // namespace qortas
