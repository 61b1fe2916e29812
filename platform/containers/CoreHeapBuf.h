#pragma once

#include <type_traits>

// Growable byte buffer. Resizing keeps the existing prefix and reuses the
// storage while the new size stays within the capacity; Get() is null while
// the size is 0.
class CoreHeapBuf
{
public:
  explicit CoreHeapBuf(int granularity = 4096);
  ~CoreHeapBuf();
  CoreHeapBuf(const CoreHeapBuf&) = delete;
  CoreHeapBuf& operator=(const CoreHeapBuf&) = delete;

  void* Get() const { return mSize > 0 ? mData : nullptr; }
  int GetSize() const { return mSize; }

  // A negative size counts as 0. Returns Get(), or null when the storage
  // could not grow (the buffer is then unchanged).
  void* Resize(int newSize);

private:
  void* mData = nullptr;
  int mSize = 0;
  int mCapacity = 0;
  int mGranularity;
};

// Growable array of trivially copyable elements over CoreHeapBuf.
template <class T>
class CoreTypedBuf
{
  static_assert(std::is_trivially_copyable<T>::value, "CoreTypedBuf holds plain data only");

public:
  explicit CoreTypedBuf(int granularityBytes = 4096) : mHeap(granularityBytes) {}

  T* Get() const { return static_cast<T*>(mHeap.Get()); }
  int GetSize() const { return mHeap.GetSize() / static_cast<int>(sizeof(T)); }

  T* Resize(int count)
  {
    if (count > kMaxCount) return nullptr;
    return static_cast<T*>(mHeap.Resize(count * static_cast<int>(sizeof(T))));
  }

  // Appends one element; returns it, or null when the array could not grow.
  T* Add(const T& value)
  {
    const int n = GetSize();
    if (!Resize(n + 1)) return nullptr;
    T* item = Get() + n;
    *item = value;
    return item;
  }

private:
  static constexpr int kMaxCount = 0x7fffffff / static_cast<int>(sizeof(T));
  CoreHeapBuf mHeap;
};
