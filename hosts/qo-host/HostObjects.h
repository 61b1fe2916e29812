#pragma once
// The host's side of the VST 3 interfaces: objects that qo-host hands to a module.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/vst3sdk/VstInterfaces.h"

namespace qohost {

using namespace Vst;

// Holds one reference on a module or host object.
template <class T>
class IPtr
{
public:
  IPtr() = default;
  // Takes over a reference the caller already holds.
  static IPtr Adopt(T* p)
  {
    IPtr r;
    r.mPtr = p;
    return r;
  }
  IPtr(const IPtr& other) : mPtr(other.mPtr)
  {
    if (mPtr)
    {
      mPtr->addRef();
    }
  }
  IPtr(IPtr&& other) noexcept : mPtr(other.mPtr) { other.mPtr = nullptr; }
  IPtr& operator=(IPtr other)
  {
    std::swap(mPtr, other.mPtr);
    return *this;
  }
  ~IPtr() { Reset(); }

  // Drops the reference; returns what release() answered (0 when empty).
  uint32 Reset()
  {
    T* p = mPtr;
    mPtr = nullptr;
    return p ? p->release() : 0;
  }
  T* Get() const { return mPtr; }
  T* operator->() const { return mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }

private:
  T* mPtr = nullptr;
};

// Asks an object for interface I.
template <class I>
IPtr<I> Query(FUnknown* from)
{
  void* obj = nullptr;
  if (from && from->queryInterface(I::iid.bytes, &obj) == kResultOk && obj)
  {
    return IPtr<I>::Adopt(static_cast<I*>(obj));
  }
  return {};
}

// A host object owned by qo-host: it counts references so that a module's
// leaks show, but never deletes itself.
template <class I>
class HostUnknown : public I
{
public:
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
  {
    if (!obj)
    {
      return kInvalidArgument;
    }
    if (I::iid.Equals(iid) || FUnknown::iid.Equals(iid))
    {
      addRef();
      *obj = static_cast<I*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return ++mRefs; }
  uint32 PLUGIN_API release() override { return --mRefs; }
  // References that modules hold now.
  int32 References() const { return static_cast<int32>(mRefs.load()); }

private:
  std::atomic<uint32> mRefs{0};
};

class HostApplication : public HostUnknown<IHostApplication>
{
public:
  tresult PLUGIN_API getName(String128 name) override;
  tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) override;
};

// Counts the edits a module reports; safe from any thread.
class ComponentHandler : public HostUnknown<IComponentHandler>
{
public:
  tresult PLUGIN_API beginEdit(ParamID id) override;
  tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) override;
  tresult PLUGIN_API endEdit(ParamID id) override;
  tresult PLUGIN_API restartComponent(int32 flags) override;

  std::atomic<int32> edits{0};
  std::atomic<int32> restarts{0};
};

// A byte stream in memory. Reads deliver what is left and report failure only
// when nothing is left; writes can be made to refuse or to fall short.
class MemoryStream : public HostUnknown<IBStream>
{
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : mData(std::move(bytes)) {}

  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
  tresult PLUGIN_API tell(int64* pos) override;

  const std::vector<uint8_t>& Data() const { return mData; }
  void Rewind() { mPos = 0; }
  // Writes beyond this many bytes in total are cut short (-1: no limit).
  void LimitWrites(int64 bytes, bool refuse)
  {
    mWriteLimit = bytes;
    mRefuseOverLimit = refuse;
  }

private:
  std::vector<uint8_t> mData;
  int64 mPos = 0;
  int64 mWriteLimit = -1;
  bool mRefuseOverLimit = false;
};

// A fixed-capacity queue: no allocation while a block is prepared.
class ParamValueQueue final : public HostUnknown<IParamValueQueue>
{
public:
  static constexpr int32 kCapacity = 64;

  ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return mCount; }
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  // Keeps the points ordered by offset; a point at an existing offset replaces it.
  tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

  void Reset(ParamID id)
  {
    mId = id;
    mCount = 0;
  }

private:
  ParamID mId = 0;
  int32 mCount = 0;
  int32 mOffsets[kCapacity] = {};
  ParamValue mValues[kCapacity] = {};
};

class ParameterChanges : public HostUnknown<IParameterChanges>
{
public:
  explicit ParameterChanges(int32 capacity = 256) : mQueues(static_cast<size_t>(capacity)) {}

  int32 PLUGIN_API getParameterCount() override { return mCount; }
  IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
  IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override;

  // Adds one point to the queue of id; false when a queue or point did not fit.
  bool Add(ParamID id, int32 offset, ParamValue value);
  void Clear() { mCount = 0; }

private:
  std::vector<ParamValueQueue> mQueues;
  int32 mCount = 0;
};

class EventList : public HostUnknown<IEventList>
{
public:
  int32 PLUGIN_API getEventCount() override { return 0; }
  tresult PLUGIN_API getEvent(int32, Event&) override { return kResultFalse; }
  tresult PLUGIN_API addEvent(Event&) override { return kResultFalse; }
};

}  // namespace qohost
