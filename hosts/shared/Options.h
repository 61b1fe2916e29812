#pragma once
// How the test hosts read their commands' words: options from a table, the
// values those options take, the words between them, and the usage errors.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace qohost {

// The largest block and the highest rate a render takes: as a real host would
// use at most, and the highest rate real interfaces offer.
constexpr int32_t kMaxBlock = 65536;
constexpr int32_t kMaxRate = 768000;
// The tempi a render takes, in BPM: the range real hosts offer.
constexpr double kMinTempo = 1;
constexpr double kMaxTempo = 999;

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
// an option without its value or with a malformed one, and a word missing,
// empty or too many.
bool ReadCommandLine(const std::vector<std::string>& words, const CommandLine& line, std::string& error);

using Command = int (*)(const std::vector<std::string>& words);

// Runs the command that argv names with the words after it (on Windows, the
// words of the command line in UTF-16, as UTF-8). --help or -h anywhere prints
// the usage on standard output (status 0); no command or an unknown one prints
// it on standard error (status 2). An exception that leaves the command is one
// line "host command: what" with status 1. So is a write of the host's own
// text to standard output that failed ("host: write error on standard output:
// reason"), whatever status the command gave.
int RunHost(int argc, char** argv, const std::string& host, const std::string& usage,
            const std::vector<std::pair<std::string, Command>>& commands);

// Prints "who: why" on standard error as one line; answers the status of a
// usage error, 2.
int UsageError(const std::string& who, const std::string& why);
// The same for a failure after the command line was taken: status 1.
int Failure(const std::string& who, const std::string& why);

// The whole text is one finite number in plain decimal: an optional minus sign,
// digits with an optional fraction, an optional exponent ("-2.5e3").
bool ParseNumber(const std::string& text, double& value);
// The whole text is decimal digits (after a minus sign where lowest is below 0)
// whose number lies from lowest to highest.
bool ParseWhole(const std::string& text, long long lowest, long long highest, long long& value);

Option Flag(const std::string& name, bool& target);
// A number from lowest to highest, or from lowest on when highest is infinite.
Option Number(const std::string& name, double lowest, double highest, double& target);
// A file or other text, not empty.
Option Text(const std::string& name, const std::string& needs, std::string& target);
// KEY=NUMBER with a key and a finite number; take refuses a key it cannot read.
Option Setting(const std::string& name, const std::string& needs,
               std::function<bool(const std::string& key, double value)> take);

// Empty when value lies between the two ends, which may come in either order;
// else "--param: parameter ID takes LOWEST to HIGHEST, not VALUE".
std::string PlainRangeError(const std::string& id, double end, double otherEnd, double value);

template <typename Whole>
Option WholeNumber(const std::string& name, Whole lowest, Whole highest, Whole& target)
{
  const std::string needs = "a whole number from " + std::to_string(lowest) +
                            (highest == std::numeric_limits<Whole>::max() ? "" : " to " + std::to_string(highest));
  return {name, needs, [lowest, highest, &target](const std::string& text) {
            long long value = 0;
            if (!ParseWhole(text, lowest, highest, value)) return false;
            target = static_cast<Whole>(value);
            return true;
          }};
}

template <typename Whole>
Option WholeNumber(const std::string& name, Whole lowest, Whole& target)
{
  return WholeNumber(name, lowest, std::numeric_limits<Whole>::max(), target);
}

struct RenderOptions
{
  std::string module, in, out;
  int32_t rate = 0;  // 0: the input file's rate
  int32_t block = 512;
  double tempo = 120.0;
};

// MODULE IN.wav OUT.wav and --block N, which every render takes; --rate HZ
// and --tempo BPM where the host gives the module a rate and a tempo of its own.
CommandLine RenderCommandLine(RenderOptions& o, bool rateAndTempo);

// The usage's lines on the ranges of N and, with rateAndTempo, of HZ and BPM,
// and on how numbers are written.
std::string RenderLimitsText(bool rateAndTempo);

}  // namespace qohost
