/*
 * Registers the three setting options on a command line, then turns the values they filled into
 * normalized parameter changes. AddSettingOptions binds the options to a PlugSettings that must
 * outlive the line's parsing. QueueSettings runs once the runner exists and checks every value
 * against the instance's published parameters. It queues them all only after every check passes,
 * so a failure leaves the runner's changes untouched.
 */
#include "hosts/qo-host/PlugSettings.h"

#include <algorithm>

#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Text.h"

namespace qohost {

void AddSettingOptions(CommandLine& line, PlugSettings& settings)
{
  // The preset keeps its -1 default when the option is absent, and QueueSettings reads -1 as no
  // preset.
  line.options.push_back(WholeNumber<int32>("--preset", 0, settings.preset));
  // Each --param appends, so a repeated id is queued twice in the order given. A key that is
  // neither decimal nor a four-character code rejects the option.
  line.options.push_back(Setting("--param", "ID=PLAIN", [&settings](const std::string& key, double plain) {
    ParamID id = 0;
    if (!ParseParamId(key, id)) return false;
    settings.params.emplace_back(id, plain);
    return true;
  }));
  line.options.push_back(Flag("--bypass", settings.bypass));
}

namespace {

// The programs of the list that the program-change parameter steps through,
// when the module answers for that list; else the parameter's own values.
int32 ProgramCountOf(PluginInstance& plugin, const ParameterInfo& program)
{
  IUnitInfo* units = plugin.UnitInfo();
  // Lists are asked for by index until the first one that does not answer, at most 64 of them.
  for (int32 list = 0; units && list < 64; ++list)
  {
    ProgramListInfo info{};
    if (units->getProgramListInfo(list, info) != kResultOk) break;
    if (static_cast<ParamID>(info.id) == program.id) return info.programCount;
  }
  // With no matching list, a program parameter whose stepCount is 7 gives 8 programs, numbered 0
  // to 7.
  return program.stepCount + 1;
}

}  // namespace

bool QueueSettings(PluginInstance& plugin, AudioRunner& runner, const PlugSettings& settings, std::string& error)
{
  // Values are collected first and queued only after every check has passed.
  std::vector<std::pair<ParamID, double>> values;
  if (settings.preset >= 0)
  {
    const ParameterInfo* program = plugin.FindParameter(ParameterInfo::kIsProgramChange);
    if (!program || settings.preset >= ProgramCountOf(plugin, *program))
    {
      error = "--preset: the module has no program " + std::to_string(settings.preset);
      return false;
    }
    values.emplace_back(program->id, ProgramValue(settings.preset, program->stepCount));
  }
  for (const auto& [id, plain] : settings.params)
  {
    const std::vector<ParameterInfo>& published = plugin.Parameters();
    if (std::none_of(published.begin(), published.end(), [id = id](const ParameterInfo& p) { return p.id == id; }))
    {
      error = "--param: the module has no parameter " + IdText(id);
      return false;
    }
    IEditController* controller = plugin.Controller();
    // The plain range comes from the controller's conversion of normalized 0 and 1. An empty error
    // means plain lies within that range.
    error = PlainRangeError(IdText(id), controller->normalizedParamToPlain(id, 0.0),
                            controller->normalizedParamToPlain(id, 1.0), plain);
    if (!error.empty()) return false;
    values.emplace_back(id, controller->plainParamToNormalized(id, plain));
  }
  if (settings.bypass)
  {
    const ParameterInfo* bypass = plugin.FindParameter(ParameterInfo::kIsBypass);
    if (!bypass)
    {
      error = "--bypass: the module has no bypass parameter";
      return false;
    }
    values.emplace_back(bypass->id, 1.0);
  }
  // Each value goes both to the processor's change queue at sample offset 0 and to the controller,
  // so both sides agree before the first block.
  for (const auto& [id, normalized] : values)
  {
    runner.Changes().Add(id, 0, normalized);
    plugin.Controller()->setParamNormalized(id, normalized);
  }
  return true;
}

}  // namespace qohost
