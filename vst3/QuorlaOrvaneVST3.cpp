// The QuorlaOrvane VST 3 module: the class its factory publishes, and its effect.

#include "effect/QuorlaOrvane.h"
#include "vst3/IPlugVST3Entry.h"

const PlugVST3Class kPlugVST3Class = {
  "QuorlaOrvane", "Quorla",   "https://www.quorla.example/", "support@quorla.example", "Fx|Delay", kQuorlaOrvaneVersion,
  0xF2AEE70D,     0x00DE4F4E, kQuorlaOrvaneMakerCode,        kQuorlaOrvanePluginCode};

IPlugVST3* MakePlug()
{
  return new QuorlaOrvane;
}
