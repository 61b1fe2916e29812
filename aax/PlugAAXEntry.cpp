// The instance factory and the parameters-object procedure of the AAX module.

#include "aax/AAXDescription.h"
#include "platform/wdl/WdlMutex.h"

PlugAAX* CreatePlugInstance()
{
  // Made on first use, so two threads making the first instances share one lock.
  static WDL_Mutex lock;
  WDL_MutexLock hold(&lock);
  return MakePlug();
}

AAX_IEffectParameters* CreateEffectParametersInstance()
{
  return CreatePlugInstance();
}
