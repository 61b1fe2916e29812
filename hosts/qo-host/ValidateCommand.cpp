// qo-host validate: a battery of checks in the manner of public plug-in
// validators, one line per check, exit status 1 when any fails. Everything it
// expects of an effect it derives from what the module publishes. The checks
// live in one file per area (Validate.h lists them).

#include <cstring>

#include "hosts/qo-host/Text.h"
#include "hosts/qo-host/Validate.h"
#include "hosts/shared/Options.h"

namespace qohost {

namespace {

// The areas that check one effect class, in the order they run.
void (*const kEffectAreas[])(EffectUnderTest&) = {CheckInstances, CheckParameters, CheckProcessing,
                                                  CheckState,     CheckView,       CheckHostObjectsReleased};

}  // namespace

int RunValidate(const std::vector<std::string>& args)
{
  std::string path;
  std::string error;
  if (!ReadCommandLine(args, {{}, {{"MODULE", &path}}}, error)) return UsageError("qo-host validate", error);
  Report report;
  {
    std::unique_ptr<Module> module = Module::Load(path, error);
    report.Check("factory.load", "load the module and get its factory", module != nullptr, error);
    if (module)
    {
      report.Note("module: " + module->BinaryPath());
      const std::vector<ClassRecord> effects = CheckModuleAndFactory(*module, report);
      for (const ClassRecord& record : effects)
      {
        const std::string name(record.info.name, strnlen(record.info.name, sizeof record.info.name));
        report.Note("class " + name + " (" + CidText(record.info.cid) + ")");
        EffectUnderTest effect(module->Factory(), record, report, effects.size() > 1 ? "[" + name + "] " : "");
        for (auto area : kEffectAreas)
        {
          area(effect);
        }
      }
    }
  }
  return report.Finish();
}

}  // namespace qohost
