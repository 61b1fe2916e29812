// The instance factory and the parameters-object procedure of the AAX module.

#include "aax/AAXDescription.h"
#include "platform/containers/CoreMutex.h"

PlugAAX* CreatePlugInstance()
{
  // Made on first use, so two threads making the first instances share one lock.
  static CoreMutex lock;
  CoreMutexLock hold(&lock);
  return MakePlug();
}

AAX_IEffectParameters* CreateEffectParametersInstance()
{
  return CreatePlugInstance();
}
