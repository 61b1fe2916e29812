// qo-host torture MODULE [--seconds N] [--seed S]: episodes with seeds S,
// S + 1, ... until N seconds have passed (one episode at least). A failure
// prints its seed and step; --seed with that seed replays it.

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/Torture.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/Print.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
// Set for AddressSanitizer or ThreadSanitizer builds, whose death callback is installed below.
#define QO_SANITIZED 1
#endif

namespace qohost {

namespace {

// Written by NoteTortureProgress and read by the crash reporters, which can run in the middle of
// any step.
volatile uint64_t gSeed = 0;
volatile int64_t gStep = -1;

// Where the process ends abnormally: the seed and step that replay it.
void ReportProgress()
{
  // The line is built in a local buffer, written with one call and flushed so it is out before the
  // process ends.
  char text[160];
  std::snprintf(text, sizeof text, "torture: stopped at seed %llu step %lld (replay with --seed %llu)\n",
                static_cast<unsigned long long>(gSeed), static_cast<long long>(gStep),
                static_cast<unsigned long long>(gSeed));
  std::fputs(text, stderr);
  std::fflush(stderr);
}

void ReportCrash(int signal)
{
  ReportProgress();
  // The default action is restored and the signal raised again, so the process still ends by the
  // original signal after the report.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Gives the count of distinct rates with the lowest and highest: {44100, 48000, 96000} prints 3
// (44100 to 96000 Hz).
std::string Range(const std::set<double>& values)
{
  if (values.empty()) return "none";
  char text[96];
  std::snprintf(text, sizeof text, "%zu (%g to %g Hz)", values.size(), *values.begin(), *values.rbegin());
  return text;
}

std::string Range(const std::set<int32>& values)
{
  if (values.empty()) return "none";
  char text[96];
  std::snprintf(text, sizeof text, "%zu (%d to %d frames)", values.size(), static_cast<int>(*values.begin()),
                static_cast<int>(*values.rbegin()));
  return text;
}

}  // namespace

void NoteTortureProgress(uint64_t seed, int64_t step)
{
  gSeed = seed;
  gStep = step;
}

// Loads the module once and runs episodes on it until the time is up or one fails. Returns 0 on a
// pass and 1 on a failure or a load error.
int RunTorture(const std::vector<std::string>& args)
{
  double seconds = 10.0;
  int64_t seedValue = -1;
  std::string path;
  std::string error;
  // --seconds 0 still runs one episode, because the loop checks the time only after each episode.
  // A missing --seed leaves -1.
  const CommandLine line{{Number("--seconds", 0, HUGE_VAL, seconds), WholeNumber<int64_t>("--seed", 0, seedValue)},
                         {{"MODULE", &path}}};
  if (!ReadCommandLine(args, line, error)) return UsageError("qo-host torture", error);
  // Without --seed, the first seed comes from the system clock, reduced modulo 1000000007.
  const uint64_t firstSeed =
    seedValue >= 0 ? static_cast<uint64_t>(seedValue)
                   : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000007u;

  FILE* out = SeparateModuleOutput();
  std::unique_ptr<Module> module = Module::Load(path, error);
  if (!module)
  {
    PrintLine(out, "torture: cannot load " + path + ": " + error);
    return 1;
  }
  const char8* cid = nullptr;
  const std::vector<ClassRecord> classes = ReadClasses(module->Factory());
  for (const ClassRecord& record : classes)
  {
    // The first audio effect class is the one every episode instantiates.
    if (record.IsAudioEffect())
    {
      cid = record.info.cid;
      break;
    }
  }
  if (!cid)
  {
    PrintFormat(out, "torture: the module has no audio effect class\n");
    return 1;
  }
  PrintFormat(out, "torture: %s, first seed %llu, %g s\n", module->BinaryPath().c_str(),
              static_cast<unsigned long long>(firstSeed), seconds);
  FlushText(out);
  // The handlers are installed only after loading, so a crash while loading prints no seed.
  for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL}) std::signal(signal, ReportCrash);
#if defined(QO_SANITIZED)
  // A sanitizer report calls ReportProgress before the process exits, printing the same
  // seed-and-step line.
  __sanitizer_set_death_callback(ReportProgress);
#endif

  TortureFigures figures;
  TortureFailure failure;
  const auto start = std::chrono::steady_clock::now();
  uint64_t seed = firstSeed;
  bool passed = true;
  do
  {
    // Figures accumulate across episodes; failure is filled only by the episode that fails.
    passed = RunTortureEpisode(module->Factory(), cid, seed, figures, failure);
    // On failure, seed stays at the failing value, which the report prints.
    if (!passed) break;
    ++seed;
  } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (!passed)
  {
    PrintFormat(out,
                "FAIL seed %llu step %lld: %s\nlast steps:\n%sreplay: qo-host torture %s --seed %llu --seconds 0\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(failure.step), failure.what.c_str(),
                failure.recentSteps.c_str(), path.c_str(), static_cast<unsigned long long>(seed));
  }
  // After a pass, the last seed run is seed - 1, since seed was incremented after it. A first seed
  // of 10 with three passing episodes ends with seed 13 and prints 10 to 12.
  PrintFormat(out,
              "torture: %s after %.1f s: seeds %llu to %llu (%lld episodes), %lld steps, %lld calls, %lld blocks of "
              "%lld frames, rates %s, block sizes %s, %lld states fuzzed, %lld states restored and compared, %lld "
              "views\n",
              passed ? "pass" : "FAIL", elapsed, static_cast<unsigned long long>(firstSeed),
              static_cast<unsigned long long>(passed ? seed - 1 : seed), static_cast<long long>(figures.episodes),
              static_cast<long long>(figures.steps), static_cast<long long>(figures.calls),
              static_cast<long long>(figures.blocks), static_cast<long long>(figures.frames),
              Range(figures.rates).c_str(), Range(figures.blockSizes).c_str(),
              static_cast<long long>(figures.statesFuzzed), static_cast<long long>(figures.roundTrips),
              static_cast<long long>(figures.views));
  FlushText(out);
  return passed ? 0 : 1;
}

}  // namespace qohost
