/*
 * Reads a host's command words against a CommandLine table of options and positional words, and
 * runs the command named by the first word. RunHost opens closed standard streams, takes the words
 * (from UTF-16 on Windows), dispatches them, then fails the run if printed output was lost. The
 * option factories wrap a parser in a ValueReader that writes its target only once the value is
 * accepted, except Text. Numbers are checked by hand as plain decimal before strtod or strtoll
 * read them.
 */
#include "hosts/shared/Options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "hosts/shared/Print.h"
#include "hosts/shared/StandardStreams.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include "platform/containers/WideText.h"
#endif

namespace qohost {

namespace {

const Option* Find(const CommandLine& line, const std::string& name)
{
  const auto found =
    std::find_if(line.options.begin(), line.options.end(), [&name](const Option& o) { return o.name == name; });
  // The first option of that name wins.
  return found == line.options.end() ? nullptr : &*found;
}

// Reads the option at words[i] and its value, leaving i on the last word read.
bool ReadOption(const std::vector<std::string>& words, size_t& i, const Option& option, std::string& error)
{
  // A flag takes no further word, and its reader gets empty text.
  if (option.needs.empty()) return option.read("");
  // Advancing i is what makes the caller's loop skip the value. With no word left, the reason is
  // e.g. "--block needs a whole number from 1 to 65536".
  if (++i >= words.size())
  {
    error = option.name + " needs " + option.needs;
    return false;
  }
  if (option.read(words[i])) return true;
  error = option.name + " needs " + option.needs + ", not \"" + words[i] + "\"";
  return false;
}

// value as %g prints it, with more than its six digits where they are needed to
// read back the same value.
std::string NumberText(double value)
{
  char text[32];
  // Tries 6 to 17 significant digits and keeps the first that reads back exactly; 17 is enough for
  // any double, and 0.1 stops at 6 as "0.1".
  for (int digits = 6; digits <= 17; ++digits)
  {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// The words after the program's name. Windows gives argv in the ANSI code page,
// which may not hold every character of a name; the UTF-16 command line does.
std::vector<std::string> CommandWords(int argc, char** argv)
{
#if defined(_WIN32)
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count))
  {
    std::vector<std::string> words;
    for (int i = 1; i < count; ++i) words.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return words;
  }
#endif
  // std::min keeps argc 0 from starting past the end, giving no words.
  return {argv + std::min(argc, 1), argv + argc};
}

// RunHost's status before its own output is checked.
int RunCommand(const std::vector<std::string>& words, const std::string& host, const std::string& usage,
               const std::vector<std::pair<std::string, Command>>& commands)
{
  // Help is found in any position, even where the word would be an option's value.
  if (std::any_of(words.begin(), words.end(), [](const std::string& w) { return w == "--help" || w == "-h"; }))
  {
    PrintText(stdout, usage);
    return 0;
  }
  for (const auto& [name, run] : commands)
  {
    // Only the first word picks a command, and the rest go to it.
    if (words.empty() || words[0] != name) continue;
    try
    {
      return run({words.begin() + 1, words.end()});
    }
    catch (const std::exception& e)
    {
      return Failure(host + " " + name, e.what());
    }
  }
  PrintText(stderr, usage);
  return 2;
}

// Skips the digits from text[at] on; false when there are none.
bool SkipDigits(const std::string& text, size_t& at)
{
  const size_t first = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return at > first;
}

}  // namespace

bool ReadCommandLine(const std::vector<std::string>& words, const CommandLine& line, std::string& error)
{
  size_t given = 0;
  for (size_t i = 0; i < words.size(); ++i)
  {
    const std::string& word = words[i];
    // Any word starting with '-' is an option, so a positional word cannot start with one. A value
    // can, since ReadOption takes it unchecked, e.g. --tempo -5.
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
    else if (given < line.words.size() && word.empty())
    {
      // Positional words fill line.words in order, and an empty one is refused. An empty word
      // beyond the count falls through to "unexpected argument".
      error = line.words[given].first + " is an empty word";
      return false;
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
    // E.g. with only MODULE given, the reason is "missing IN.wav".
    error = "missing " + line.words[given].first;
    return false;
  }
  return true;
}

int RunHost(int argc, char** argv, const std::string& host, const std::string& usage,
            const std::vector<std::pair<std::string, Command>>& commands)
{
  OpenClosedStandardStreams();
  const int status = RunCommand(CommandWords(argc, argv), host, usage, commands);
  // As standard tools do: output that could not be written fails the command.
  const std::string lost = FlushPrinted();
  if (lost.empty()) return status;
  return Failure(host, "write error on standard output: " + lost);
}

int UsageError(const std::string& who, const std::string& why)
{
  PrintLine(stderr, who + ": " + why);
  return 2;
}

int Failure(const std::string& who, const std::string& why)
{
  PrintLine(stderr, who + ": " + why);
  return 1;
}

bool ParseNumber(const std::string& text, double& value)
{
  // strtod alone would also take spaces, a plus sign, hex, inf and nan.
  size_t at = text.rfind('-', 0) == 0 ? 1 : 0;
  // E.g. "-2.5e+3" goes through the minus, digits 2, the point, digits 5, e, sign +, digits 3, and
  // reaches the end. "5." and ".5" fail, since digits must come on both sides of the point.
  if (!SkipDigits(text, at)) return false;
  if (at < text.size() && text[at] == '.' && !SkipDigits(text, ++at)) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
  {
    if (++at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!SkipDigits(text, at)) return false;
  }
  if (at != text.size()) return false;
  value = std::strtod(text.c_str(), nullptr);
  // The syntax lets 1e999 through, and strtod makes it infinite, so it is refused here.
  return std::isfinite(value);
}

bool ParseWhole(const std::string& text, long long lowest, long long highest, long long& value)
{
  // strtoll alone would also take spaces and a plus sign before the digits.
  const size_t first = lowest < 0 && !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == first || text.find_first_not_of("0123456789", first) != std::string::npos) return false;
  // strtoll sets ERANGE only on overflow (e.g. twenty nines) and leaves errno alone otherwise, so
  // errno is cleared first.
  errno = 0;
  value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0 && value >= lowest && value <= highest;
}

std::string PlainRangeError(const std::string& id, double end, double otherEnd, double value)
{
  // Sorting the ends lets a range be given high to low.
  const double lowest = std::min(end, otherEnd), highest = std::max(end, otherEnd);
  if (value >= lowest && value <= highest) return {};
  return "--param: parameter " + id + " takes " + NumberText(lowest) + " to " + NumberText(highest) + ", not " +
         NumberText(value);
}

Option Flag(const std::string& name, bool& target)
{
  // The assignment yields true, so a flag never fails.
  return {name, "", [&target](const std::string&) { return target = true; }};
}

Option Number(const std::string& name, double lowest, double highest, double& target)
{
  // An infinite highest leaves out the upper end, as in "a number from 0".
  const std::string needs =
    "a number from " + NumberText(lowest) + (std::isinf(highest) ? "" : " to " + NumberText(highest));
  return {name, needs, [lowest, highest, &target](const std::string& text) {
            double value = 0;
            if (!ParseNumber(text, value) || value < lowest || value > highest) return false;
            target = value;
            return true;
          }};
}

Option Text(const std::string& name, const std::string& needs, std::string& target)
{
  return {name, needs, [&target](const std::string& text) {
            target = text;
            // The target is written even with empty text, which is then refused.
            return !text.empty();
          }};
}

Option Setting(const std::string& name, const std::string& needs,
               std::function<bool(const std::string& key, double value)> take)
{
  return {name, needs, [take](const std::string& text) {
            const size_t eq = text.find('=');
            double value = 0;
            // The key runs to the first '=' and must not be empty: "gain=-3" passes "gain" and -3
            // to take, while "=3", "gain" and "a=b=1" fail.
            return eq != std::string::npos && eq > 0 && ParseNumber(text.substr(eq + 1), value) &&
                   take(text.substr(0, eq), value);
          }};
}

CommandLine RenderCommandLine(RenderOptions& o, bool rateAndTempo)
{
  CommandLine line;
  line.words = {{"MODULE", &o.module}, {"IN.wav", &o.in}, {"OUT.wav", &o.out}};
  // The same option text also feeds RenderLimitsText, so ranges changed here should change there
  // too.
  line.options.push_back(WholeNumber<int32_t>("--block", 1, kMaxBlock, o.block));
  if (rateAndTempo)
  {
    line.options.push_back(WholeNumber<int32_t>("--rate", 1, kMaxRate, o.rate));
    line.options.push_back(Number("--tempo", kMinTempo, kMaxTempo, o.tempo));
  }
  return line;
}

std::string RenderLimitsText(bool rateAndTempo)
{
  const std::string block = "--block N takes 1 to " + std::to_string(kMaxBlock) + " frames";
  // Shared by both forms of the text, which differ only in which numbers they list as digits
  // alone.
  const std::string refused = "A plus sign before a number, a space, hex, inf or nan is a usage error.\n";
  if (!rateAndTempo)
  {
    return block +
           ".\nNumbers are plain decimal. N and INDEX are digits alone (08 is 8); PLAIN may also have a minus\n"
           "sign, a fraction and an exponent, whose sign may be + or - (500, -2.5, 1e3, 1e+2).\n" +
           refused;
  }
  return block + ", --rate HZ a whole number of Hz from 1 to " + std::to_string(kMaxRate) + ",\n--tempo BPM " +
         NumberText(kMinTempo) + " to " + NumberText(kMaxTempo) +
         " beats a minute.\nNumbers are plain decimal. Blocks, rates, program, component and seed numbers and "
         "decimal IDs\nare digits alone (08 is 8); tempi, seconds and parameter values may also have a minus sign,\n"
         "a fraction and an exponent, whose sign may be + or - (500, -2.5, 1e3, 1e+2).\n" +
         refused;
}

}  // namespace qohost
