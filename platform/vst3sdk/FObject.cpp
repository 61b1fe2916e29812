/*
 * Reference counting and class-name comparison shared by the framework's objects; release deletes
 * the object when the count reaches zero.
 */
#include "platform/vst3sdk/FObject.h"

#include <cstring>

namespace Vst {

tresult PLUGIN_API FObject::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
  {
    return kInvalidArgument;
  }
  if (AnswerQuery<FUnknown>(iid, this, obj))
  {
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API FObject::addRef()
{
  return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API FObject::release()
{
  // The count left is returned; at 0 the object is already deleted, so the caller must not touch
  // it afterwards.
  const uint32 left = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
  {
    delete this;
  }
  return left;
}

bool FObject::isTypeOf(const char8* name, bool) const
{
  return SameClassName(name, "FObject");
}

bool FObject::SameClassName(const char8* a, const char8* b)
{
  // A null name on either side never matches.
  return a && b && std::strcmp(a, b) == 0;
}

}  // namespace Vst
