// qo-host validate: a battery of checks in the manner of public plug-in
// validators, one line per check, exit status 1 when any fails. Everything it
// expects of an effect it derives from what the module publishes. The checks
// live in one file per area (Validate.h lists them).

#include <cstring>

#include "hosts/qo-host/Text.h"
#include "hosts/qo-host/Validate.h"

namespace qohost {

namespace {

// The areas that check one effect class, in the order they run.
void (*const kEffectAreas[])(EffectUnderTest&) = {CheckInstances, CheckParameters, CheckProcessing,
                                                  CheckState,     CheckView,       CheckHostObjectsReleased};

}  // namespace

int RunValidate(const std::vector<std::string>& args)
{
  if (args.size() != 1)
  {
    std::fprintf(stderr, "usage: qo-host validate MODULE\n");
    return 2;
  }
  Report report;
  std::string error;
  {
    std::unique_ptr<Module> module = Module::Load(args[0], error);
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
