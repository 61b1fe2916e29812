/*
 * Implements the module's plain C exports. Registration hands the collection to
 * DescribeModuleEffects, and component and factory lookups set their outputs to null and answer
 * unsupported. Whether the module may unload depends on the count of live objects.
 */
#include "platform/aaxsdk/AAX_Module.h"

#include "platform/aaxsdk/AAX_CEffectParameters.h"

AAX_Result ACFRegisterPlugin(AAX_ICollection* collection)
{
  return collection ? DescribeModuleEffects(collection) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result ACFRegisterComponent(uint32_t, void** component)
{
  if (component) *component = nullptr;
  return AAX_ERROR_UNSUPPORTED;
}

AAX_Result ACFGetClassFactory(const uint8_t*, void** factory)
{
  if (factory) *factory = nullptr;
  return AAX_ERROR_UNSUPPORTED;
}

AAX_Result ACFCanUnloadNow()
{
  // If any parameters or GUI object is still counted, the answer is 1, which keeps the module
  // loaded.
  return AAX_LiveObjectCount() == 0 ? 0 : 1;
}

AAX_Result ACFStartup()
{
  return AAX_SUCCESS;
}

AAX_Result ACFShutdown()
{
  return AAX_SUCCESS;
}

AAX_Result ACFGetSDKVersion(uint64_t* version)
{
  if (!version) return AAX_ERROR_NULL_OBJECT;
  *version = AAX_kLayerVersion;
  return AAX_SUCCESS;
}
