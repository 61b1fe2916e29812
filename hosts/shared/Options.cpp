#include "hosts/shared/Options.h"

#include <cstdlib>

namespace qohost {

bool ParseNumber(const std::string& text, double& value)
{
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

bool ParseRenderOptions(const std::vector<std::string>& args, const HostOptionReader& hostOption, RenderOptions& o,
                        std::string& error)
{
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size() && error.empty(); ++i)
  {
    const std::string& a = args[i];
    double number = 0;
    if (a == "--rate" || a == "--block" || a == "--tempo")
    {
      if (i + 1 >= args.size() || !ParseNumber(args[++i], number))
        error = a + " needs a number";
      else if (a == "--rate")
        o.rate = number;
      else if (a == "--block")
        o.block = static_cast<int32_t>(number);
      else
        o.tempo = number;
    }
    else if (!hostOption(args, i, error))
    {
      if (a.rfind("--", 0) == 0)
        error = "unknown option " + a;
      else
        positional.push_back(a);
    }
  }
  if (!error.empty()) return false;
  if (positional.size() != 3)
  {
    error = "needs MODULE IN.wav OUT.wav";
    return false;
  }
  o.module = positional[0];
  o.in = positional[1];
  o.out = positional[2];
  if (o.block < 1 || (o.rate != 0 && !(o.rate > 0)) || !(o.tempo > 0))
  {
    error = "--block, --rate and --tempo must be positive";
    return false;
  }
  return true;
}

}  // namespace qohost
