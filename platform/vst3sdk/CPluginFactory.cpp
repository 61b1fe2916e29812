/*
 * Keeps a table of class records, each with a create function and a context, and answers the
 * host's factory queries from it. Entries are appended in registration order, so an entry's index
 * in countClasses and the getClassInfo calls is its registration position. createInstance finds
 * the first entry whose 16-byte class id matches, calls its create function, and hands out only
 * the interface the host asked for. The factory's own lifetime runs on an atomic count that starts
 * at one, and destruction resets the global pointer when it points here.
 */
#include "platform/vst3sdk/CPluginFactory.h"

#include <new>

#include "platform/vst3sdk/VstStrings.h"

namespace Vst {

// Null until a factory is stored here; the destructor resets it so the pointer never outlives its
// factory.
CPluginFactory* gPluginFactory = nullptr;

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : mFactoryInfo(info) {}

CPluginFactory::~CPluginFactory()
{
  // Only cleared when it refers to this object, so destroying some other factory leaves the
  // published one in place.
  if (gPluginFactory == this)
  {
    gPluginFactory = nullptr;
  }
}

// The record is copied by value. Registering the same class id twice stores both entries, but
// lookups by id always stop at the first one.
bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context)
{
  if (!info || !createFunction)
  {
    return false;
  }
  try
  {
    mClasses.push_back(ClassEntry{*info, createFunction, context});
  }
  catch (...)
  {
    // A vector that cannot grow reports false instead of letting the exception reach the caller,
    // and the table is left as it was.
    return false;
  }
  return true;
}

bool CPluginFactory::isClassRegistered(const char8* cid) const
{
  for (const ClassEntry& entry : mClasses)
  {
    // A null cid matches no entry, so the loop runs through and the answer is false; the
    // comparison covers all bytes of the TUID.
    if (cid && std::memcmp(entry.info.cid, cid, sizeof(TUID)) == 0)
    {
      return true;
    }
  }
  return false;
}

void CPluginFactory::removeAllClasses()
{
  mClasses.clear();
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
  {
    return kInvalidArgument;
  }
  if (AnswerQuery<IPluginFactory3>(iid, this, obj) || AnswerQuery<IPluginFactory2>(iid, this, obj) ||
      AnswerQuery<IPluginFactory>(iid, this, obj) || AnswerQuery<FUnknown>(iid, this, obj))
  {
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
  // Relaxed ordering is enough for an increment; the result is the new count, so 1 becomes 2.
  return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API CPluginFactory::release()
{
  // Acquire-release ordering makes every owner's earlier writes visible before the object is
  // deleted at a count of 0.
  const uint32 left = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
  {
    delete this;
  }
  return left;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (!info)
  {
    return kInvalidArgument;
  }
  *info = mFactoryInfo;
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
  return static_cast<int32>(mClasses.size());
}

const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const
{
  // Shared range check for the three getClassInfo variants: a negative index or one at or past the
  // count gives null, which they turn into kInvalidArgument.
  return index >= 0 && index < static_cast<int32>(mClasses.size()) ? &mClasses[static_cast<size_t>(index)] : nullptr;
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  const ClassEntry* entry = entryAt(index);
  if (!entry || !info)
  {
    return kInvalidArgument;
  }
  // Only the fields PClassInfo has are copied; category and name are limited to the destination
  // buffer sizes.
  std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
  info->cardinality = entry->info.cardinality;
  Str8Copy(info->category, entry->info.category, sizeof info->category);
  Str8Copy(info->name, entry->info.name, sizeof info->name);
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  const ClassEntry* entry = entryAt(index);
  if (!entry || !info)
  {
    return kInvalidArgument;
  }
  *info = entry->info;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  const ClassEntry* entry = entryAt(index);
  if (!entry || !info)
  {
    return kInvalidArgument;
  }
  const PClassInfo2& from = entry->info;
  std::memcpy(info->cid, from.cid, sizeof(TUID));
  info->cardinality = from.cardinality;
  Str8Copy(info->category, from.category, sizeof info->category);
  // Name, vendor, version and SDK version are widened to 16-bit text with a limit of 64 units,
  // while category and subcategories stay 8-bit.
  Str8ToStr16(info->name, from.name, 64);
  info->classFlags = from.classFlags;
  Str8Copy(info->subCategories, from.subCategories, sizeof info->subCategories);
  Str8ToStr16(info->vendor, from.vendor, 64);
  Str8ToStr16(info->version, from.version, 64);
  Str8ToStr16(info->sdkVersion, from.sdkVersion, 64);
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
  if (!obj)
  {
    return kInvalidArgument;
  }
  *obj = nullptr;
  if (!cid || !iid)
  {
    return kInvalidArgument;
  }
  for (const ClassEntry& entry : mClasses)
  {
    // Entries are searched in registration order, and the first match is the one that gets
    // created.
    if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0)
    {
      continue;
    }
    FUnknown* instance = nullptr;
    try
    {
      // Exceptions from the create function become result codes: bad_alloc becomes kOutOfMemory
      // and anything else becomes kInternalError.
      instance = entry.create(entry.context);
    }
    catch (const std::bad_alloc&)
    {
      return kOutOfMemory;
    }
    catch (...)
    {
      return kInternalError;
    }
    if (!instance)
    {
      return kInternalError;
    }
    // The created reference ends here; a failed query thus destroys the instance.
    const tresult result = instance->queryInterface(iid, obj);
    instance->release();
    if (result != kResultOk)
    {
      *obj = nullptr;
    }
    return result;
  }
  // No registered class has this id.
  return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*)
{
  // A host context is not kept; the factory answers the same whether or not one is offered.
  return kNotImplemented;
}

}  // namespace Vst
