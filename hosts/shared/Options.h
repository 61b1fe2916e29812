#pragma once
// How the test hosts read their commands' words: options from a table, the
// values those options take, the words between them, and the usage errors.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace qohost {

// Takes an option's value; false when the text is not such a value. A flag's
// reader gets an empty text.
using ValueReader = std::function<bool(const std::string& text)>;

struct Option
{
  std::string name;   // "--block"
  std::string needs;  // what its value must be ("a positive whole number"); empty for a flag
  ValueReader read;
};

// A command's options, and the words it takes besides them, in order.
struct CommandLine
{
  std::vector<Option> options;
  std::vector<std::pair<std::string, std::string*>> words;  // name ("MODULE"), where it goes
};

// Reads words by line. False with a one-line reason after an unknown option,
// an option without its value or with a malformed one, and a word missing or
// too many.
bool ReadCommandLine(const std::vector<std::string>& words, const CommandLine& line, std::string& error);

using Command = int (*)(const std::vector<std::string>& words);

// Runs the command that argv names with the words after it. --help or -h
// anywhere prints the usage on standard output (status 0); no command or an
// unknown one prints it on standard error (status 2).
int RunHost(int argc, char** argv, const char* usage, const std::vector<std::pair<std::string, Command>>& commands);

// Prints "who: why" on standard error; answers the status of a usage error, 2.
int UsageError(const std::string& who, const std::string& why);

// The whole text is one finite number, as strtod reads it.
bool ParseNumber(const std::string& text, double& value);
// The whole text is one whole number from lowest to highest.
bool ParseWhole(const std::string& text, long long lowest, long long highest, long long& value);

Option Flag(const std::string& name, bool& target);
// A number above 0, or from 0 on when zero is allowed.
Option Number(const std::string& name, bool zeroAllowed, double& target);
// A file or other text, not empty.
Option Text(const std::string& name, const std::string& needs, std::string& target);
// KEY=NUMBER with a key and a finite number; take refuses a key it cannot read.
Option Setting(const std::string& name, const std::string& needs,
               std::function<bool(const std::string& key, double value)> take);

template <typename Whole>
Option WholeNumber(const std::string& name, Whole lowest, Whole& target)
{
  const std::string needs = lowest == 1 ? "a positive whole number" : "a whole number from " + std::to_string(lowest);
  return {name, needs, [lowest, &target](const std::string& text) {
            long long value = 0;
            if (!ParseWhole(text, lowest, std::numeric_limits<Whole>::max(), value)) return false;
            target = static_cast<Whole>(value);
            return true;
          }};
}

struct RenderOptions
{
  std::string module, in, out;
  double rate = 0;  // 0: the input file's rate
  int32_t block = 512;
  double tempo = 120.0;
};

// MODULE IN.wav OUT.wav and --block N, which every render takes; --rate HZ
// and --tempo BPM where the host gives the module a rate and a tempo of its own.
CommandLine RenderCommandLine(RenderOptions& o, bool rateAndTempo);

}  // namespace qohost
