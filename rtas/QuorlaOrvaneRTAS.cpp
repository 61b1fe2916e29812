// The QuorlaOrvane RTAS module: what its group declares, and its effect.

#include "effect/QuorlaOrvane.h"
#include "rtas/IPlugProcess.h"
#include "rtas/IPlugRTASModule.h"

const PlugRTASModule kRTASPlug = {kQuorlaOrvaneName, kQuorlaOrvaneMaker, kQuorlaOrvaneMakerCode,
                                  kQuorlaOrvanePluginCode, kQuorlaOrvaneChannelIO};

IPlugRTAS* MakePlug()
{
  return new QuorlaOrvane(IPlugInstanceInfo{});
}
