// The QuorlaOrvane RTAS module: what its group declares, and its effect.

#include "effect/QuorlaOrvane.h"
#include "rtas/PlugProcess.h"
#include "rtas/PlugRTASModule.h"

const PlugRTASModule kRTASPlug = {kQuorlaOrvaneName, kQuorlaOrvaneMaker, kQuorlaOrvaneMakerCode,
                                  kQuorlaOrvanePluginCode, kQuorlaOrvaneChannelIO};

PlugRTAS* MakePlug()
{
  return new QuorlaOrvane(PlugInstanceInfo{});
}
