#pragma once
// The module's class factory: answers the host's class queries from registered
// class records and makes instances through their create functions.

#include <atomic>
#include <vector>

#include "platform/vst3sdk/VstInterfaces.h"

namespace Vst {

// Makes a new object holding one reference, or returns null.
using CreateFunction = FUnknown*(PLUGIN_API*)(void* context);

class CPluginFactory : public IPluginFactory3
{
public:
  // The reference count starts at 1; that reference goes to the host.
  explicit CPluginFactory(const PFactoryInfo& info);
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;
  // Clears gPluginFactory when it points here.
  virtual ~CPluginFactory();

  bool registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context = nullptr);
  bool isClassRegistered(const char8* cid) const;
  void removeAllClasses();

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
  int32 PLUGIN_API countClasses() override;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
  // Never lets an exception out: a failed creation answers null and an error result.
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult PLUGIN_API setHostContext(FUnknown* context) override;

private:
  struct ClassEntry
  {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };
  const ClassEntry* entryAt(int32 index) const;

  std::atomic<uint32> mRefCount{1};
  PFactoryInfo mFactoryInfo;
  std::vector<ClassEntry> mClasses;
};

// The module's factory, set by its factory export; null again once that factory is destroyed.
extern CPluginFactory* gPluginFactory;

}  // namespace Vst
