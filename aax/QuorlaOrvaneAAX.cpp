// The QuorlaOrvane AAX module: its description and its effect.

#include "aax/AAXDescription.h"
#include "effect/QuorlaOrvane.h"
#include "platform/aaxsdk/AAX_Module.h"

#include <new>

// Returns null rather than throwing when the allocation fails, because the effect is made with
// nothrow new.
PlugAAX* MakePlug()
{
  return new (std::nothrow) QuorlaOrvane(PlugInstanceInfo{});
}

AAX_Result DescribeModuleEffects(AAX_ICollection* collection)
{
  // Built once, on the first call, from the module's identity constants.
  static const AAXEffectIdentity kEffect = {
    kQuorlaOrvaneAaxNames,   kQuorlaOrvaneAaxMakerNames, kQuorlaOrvaneChannelIO, kQuorlaOrvaneAaxEffectId,
    kQuorlaOrvanePluginCode, kQuorlaOrvaneMakerCode,     kQuorlaOrvaneVersion};
  // The module describes just this one effect.
  return DescribeAAXEffect(collection, kEffect);
}
