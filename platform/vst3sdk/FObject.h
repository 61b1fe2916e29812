#pragma once
// Reference-counted base of the VST 3 service objects, with class-name type tests.

#include <atomic>

#include "platform/vst3sdk/VstBase.h"

namespace Vst {

class FObject : public FUnknown
{
public:
  FObject() = default;
  FObject(const FObject&) = delete;
  FObject& operator=(const FObject&) = delete;
  virtual ~FObject() = default;

  // A new object holds one reference, which passes to whoever receives it.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  virtual const char8* isA() const { return "FObject"; }
  // True when name is this class's name or, when askBaseClass is set, a base class's.
  virtual bool isTypeOf(const char8* name, bool askBaseClass = true) const;

  static bool SameClassName(const char8* a, const char8* b);

protected:
  uint32 referenceCount() const { return mRefCount.load(std::memory_order_relaxed); }

private:
  std::atomic<uint32> mRefCount{1};
};

}  // namespace Vst
