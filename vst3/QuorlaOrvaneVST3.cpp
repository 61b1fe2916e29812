// The QuorlaOrvane VST 3 module: the class its factory publishes, and its effect.

#include "effect/QuorlaOrvane.h"
#include "vst3/PlugVST3Entry.h"

const PlugVST3Class kPlugVST3Class = {kQuorlaOrvaneName,       kQuorlaOrvaneMaker,          kQuorlaOrvaneMakerUrl,
                                      kQuorlaOrvaneMakerEmail, kQuorlaOrvaneVst3Categories, kQuorlaOrvaneVersion,
                                      kQuorlaOrvaneClassWord1, kQuorlaOrvaneClassWord2,     kQuorlaOrvaneMakerCode,
                                      kQuorlaOrvanePluginCode};

PlugVST3* MakePlug()
{
  return new QuorlaOrvane;
}
