#include "hosts/qo-host/PlugSettings.h"

#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Text.h"
#include "hosts/shared/Options.h"

namespace qohost {

bool ParseSettingOption(const std::vector<std::string>& args, size_t& i, PlugSettings& settings, std::string& error)
{
  const std::string& a = args[i];
  const bool hasValue = i + 1 < args.size();
  double number = 0;
  if (a == "--bypass")
  {
    settings.bypass = true;
  }
  else if (a == "--preset")
  {
    if (!hasValue || !ParseNumber(args[i + 1], number) || number < 0)
      error = "--preset needs a program number";
    else
      settings.preset = static_cast<int32>(number);
    ++i;
  }
  else if (a == "--param")
  {
    const std::string setting = hasValue ? args[++i] : "";
    const size_t eq = setting.find('=');
    ParamID id = 0;
    if (eq == std::string::npos || !ParseParamId(setting.substr(0, eq), id) ||
        !ParseNumber(setting.substr(eq + 1), number))
      error = "--param needs ID=PLAIN, not \"" + setting + "\"";
    else
      settings.params.emplace_back(id, number);
  }
  else
  {
    return false;
  }
  return true;
}

bool QueueSettings(PluginInstance& plugin, AudioRunner& runner, const PlugSettings& settings, std::string& error)
{
  std::vector<std::pair<ParamID, double>> values;
  if (settings.preset >= 0)
  {
    const ParameterInfo* program = plugin.FindParameter(ParameterInfo::kIsProgramChange);
    if (!program || settings.preset > program->stepCount)
    {
      error = "--preset: the module has no program " + std::to_string(settings.preset);
      return false;
    }
    values.emplace_back(program->id, ProgramValue(settings.preset, program->stepCount));
  }
  for (const auto& [id, plain] : settings.params)
  {
    values.emplace_back(id, plugin.Controller()->plainParamToNormalized(id, plain));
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
  for (const auto& [id, normalized] : values)
  {
    runner.Changes().Add(id, 0, normalized);
    plugin.Controller()->setParamNormalized(id, normalized);
  }
  return true;
}

}  // namespace qohost
