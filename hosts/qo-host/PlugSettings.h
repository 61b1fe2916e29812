#pragma once
// The settings a command gives an instance before it runs: a factory preset,
// plain parameter values and bypass, as the options --preset N, --param ID=PLAIN
// and --bypass name them.

#include <string>
#include <utility>
#include <vector>

#include "hosts/qo-host/AudioRunner.h"

namespace qohost {

struct PlugSettings
{
  int32 preset = -1;
  std::vector<std::pair<ParamID, double>> params;  // plain values
  bool bypass = false;
};

// Reads the option at args[i] and its value, leaving i on the last word read.
// False when args[i] is not one of these options; error set when its value is bad.
bool ParseSettingOption(const std::vector<std::string>& args, size_t& i, PlugSettings& settings, std::string& error);

// Queues the preset, then the parameters, then bypass for the runner's next
// block; the controller learns the same values.
bool QueueSettings(PluginInstance& plugin, AudioRunner& runner, const PlugSettings& settings, std::string& error);

}  // namespace qohost
