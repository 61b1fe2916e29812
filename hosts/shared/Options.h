#pragma once
// The options of the test hosts' commands: the render options they share, and
// the one way they read a number.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qohost {

// The whole text is one number, as strtod reads it.
bool ParseNumber(const std::string& text, double& value);

struct RenderOptions
{
  std::string module, in, out;
  double rate = 0;  // 0: the input file's rate
  int32_t block = 512;
  double tempo = 120.0;
};

// Reads a host's own option at args[i] and its value, leaving i on the last
// word read. False when args[i] is none of its options; error set when the
// value is bad.
using HostOptionReader = std::function<bool(const std::vector<std::string>& args, size_t& i, std::string& error)>;

// MODULE IN.wav OUT.wav, --rate HZ, --block N, --tempo BPM and the host's own
// options. False with the reason after a bad or unknown option, a missing file
// or a block, rate or tempo that is not positive.
bool ParseRenderOptions(const std::vector<std::string>& args, const HostOptionReader& hostOption, RenderOptions& o,
                        std::string& error);

}  // namespace qohost
