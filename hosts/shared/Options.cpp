#include "hosts/shared/Options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qohost {

namespace {

const Option* Find(const CommandLine& line, const std::string& name)
{
  const auto found =
    std::find_if(line.options.begin(), line.options.end(), [&name](const Option& o) { return o.name == name; });
  return found == line.options.end() ? nullptr : &*found;
}

// Reads the option at words[i] and its value, leaving i on the last word read.
bool ReadOption(const std::vector<std::string>& words, size_t& i, const Option& option, std::string& error)
{
  if (option.needs.empty()) return option.read("");
  if (++i >= words.size())
  {
    error = option.name + " needs " + option.needs;
    return false;
  }
  if (option.read(words[i])) return true;
  error = option.name + " needs " + option.needs + ", not \"" + words[i] + "\"";
  return false;
}

}  // namespace

bool ReadCommandLine(const std::vector<std::string>& words, const CommandLine& line, std::string& error)
{
  size_t given = 0;
  for (size_t i = 0; i < words.size(); ++i)
  {
    const std::string& word = words[i];
    if (word.rfind('-', 0) == 0)
    {
      const Option* option = Find(line, word);
      if (!option)
      {
        error = "unknown option " + word;
        return false;
      }
      if (!ReadOption(words, i, *option, error)) return false;
    }
    else if (given < line.words.size())
    {
      *line.words[given++].second = word;
    }
    else
    {
      error = "unexpected argument " + word;
      return false;
    }
  }
  if (given < line.words.size())
  {
    error = "missing " + line.words[given].first;
    return false;
  }
  return true;
}

int RunHost(int argc, char** argv, const char* usage, const std::vector<std::pair<std::string, Command>>& commands)
{
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  if (std::any_of(words.begin(), words.end(), [](const std::string& w) { return w == "--help" || w == "-h"; }))
  {
    std::fputs(usage, stdout);
    return 0;
  }
  for (const auto& [name, run] : commands)
  {
    if (!words.empty() && words[0] == name) return run({words.begin() + 1, words.end()});
  }
  std::fputs(usage, stderr);
  return 2;
}

int UsageError(const std::string& who, const std::string& why)
{
  std::fprintf(stderr, "%s: %s\n", who.c_str(), why.c_str());
  return 2;
}

bool ParseNumber(const std::string& text, double& value)
{
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(value);
}

bool ParseWhole(const std::string& text, long long lowest, long long highest, long long& value)
{
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0' && errno == 0 && value >= lowest && value <= highest;
}

Option Flag(const std::string& name, bool& target)
{
  return {name, "", [&target](const std::string&) { return target = true; }};
}

Option Number(const std::string& name, bool zeroAllowed, double& target)
{
  return {name, zeroAllowed ? "a number from 0" : "a positive number", [zeroAllowed, &target](const std::string& text) {
            double value = 0;
            if (!ParseNumber(text, value) || value < 0 || (value == 0 && !zeroAllowed)) return false;
            target = value;
            return true;
          }};
}

Option Text(const std::string& name, const std::string& needs, std::string& target)
{
  return {name, needs, [&target](const std::string& text) {
            target = text;
            return !text.empty();
          }};
}

Option Setting(const std::string& name, const std::string& needs,
               std::function<bool(const std::string& key, double value)> take)
{
  return {name, needs, [take](const std::string& text) {
            const size_t eq = text.find('=');
            double value = 0;
            return eq != std::string::npos && eq > 0 && ParseNumber(text.substr(eq + 1), value) &&
                   take(text.substr(0, eq), value);
          }};
}

CommandLine RenderCommandLine(RenderOptions& o, bool rateAndTempo)
{
  CommandLine line;
  line.words = {{"MODULE", &o.module}, {"IN.wav", &o.in}, {"OUT.wav", &o.out}};
  line.options.push_back(WholeNumber<int32_t>("--block", 1, o.block));
  if (rateAndTempo)
  {
    line.options.push_back(Number("--rate", false, o.rate));
    line.options.push_back(Number("--tempo", false, o.tempo));
  }
  return line;
}

}  // namespace qohost
