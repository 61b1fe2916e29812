#pragma once
// The settings a command gives an instance before it runs: a factory preset,
// plain parameter values and bypass, as the options --preset N, --param ID=PLAIN
// and --bypass name them.

#include <string>
#include <utility>
#include <vector>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/shared/Options.h"

namespace qohost {

struct PlugSettings
{
  int32 preset = -1;
  std::vector<std::pair<ParamID, double>> params;  // plain values
  bool bypass = false;
};

// Adds --preset N, --param ID=PLAIN and --bypass to a command's options.
void AddSettingOptions(CommandLine& line, PlugSettings& settings);

// Queues the preset, then the parameters, then bypass for the runner's next
// block; the controller learns the same values. False, and nothing queued,
// when the module lacks the program, a parameter or bypass they name, or a
// plain value lies outside its parameter's range.
bool QueueSettings(PluginInstance& plugin, AudioRunner& runner, const PlugSettings& settings, std::string& error);

}  // namespace qohost
