#pragma once
// qo-host torture: a host that calls a module in legal and illegal orders on
// purpose. Every episode is one instance driven through a sequence of steps
// drawn from one seed, with checks after each step; the same seed gives the
// same calls on every target, so a failure replays from its seed.

#include <cstdint>
#include <set>
#include <string>

#include "hosts/qo-host/HostObjects.h"

namespace qohost {

// What the episodes covered, for the closing summary.
struct TortureFigures
{
  int64_t episodes = 0;
  int64_t steps = 0;
  int64_t calls = 0;  // calls into the module's interfaces
  int64_t blocks = 0;
  int64_t frames = 0;
  int64_t statesFuzzed = 0;  // restores of cut, empty, random and damaged streams
  int64_t roundTrips = 0;    // saved states restored and compared
  int64_t views = 0;
  std::set<double> rates;      // sample rates set up
  std::set<int32> blockSizes;  // frame counts processed
};

// Where an episode stopped on a failure.
struct TortureFailure
{
  int64_t step = -1;
  std::string what;
  std::string recentSteps;  // the last steps before the failure, oldest first
};

// Runs the episode of one seed on a new instance of class cid; false with the
// failure filled when a check fails.
bool RunTortureEpisode(IPluginFactory* factory, const char8* cid, uint64_t seed, TortureFigures& figures,
                       TortureFailure& failure);

// The seed and step being run, for a report when the module crashes the process.
void NoteTortureProgress(uint64_t seed, int64_t step);

}  // namespace qohost
