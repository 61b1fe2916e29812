#pragma once
// A small list of plain values (pointers): it never owns what they point to.
// Storage grows by a fixed step; a failed growth leaves the list unchanged.

#include <cstdlib>
#include <type_traits>

#include "platform/vst3sdk/VstBase.h"

namespace Vst {

template <class T>
class TArray
{
  static_assert(std::is_trivially_copyable<T>::value, "TArray stores plain values");

public:
  explicit TArray(int32 growBy = 10) : mGrowBy(growBy > 0 ? growBy : 10) {}
  TArray(const TArray&) = delete;
  TArray& operator=(const TArray&) = delete;
  ~TArray() { std::free(mItems); }

  int32 total() const { return mCount; }

  bool append(T item)
  {
    if (mCount == mCapacity)
    {
      void* grown = std::realloc(mItems, sizeof(T) * static_cast<size_t>(mCapacity + mGrowBy));
      if (!grown)
      {
        return false;
      }
      mItems = static_cast<T*>(grown);
      mCapacity += mGrowBy;
    }
    mItems[mCount++] = item;
    return true;
  }

  // The item at index, or a zero value outside the list.
  T at(int32 index) const { return index >= 0 && index < mCount ? mItems[index] : T{}; }

  // Index of the first item equal to item, or -1.
  int32 find(T item) const
  {
    for (int32 i = 0; i < mCount; ++i)
    {
      if (mItems[i] == item)
      {
        return i;
      }
    }
    return -1;
  }

  bool removeAt(int32 index)
  {
    if (index < 0 || index >= mCount)
    {
      return false;
    }
    for (int32 i = index; i + 1 < mCount; ++i)
    {
      mItems[i] = mItems[i + 1];
    }
    --mCount;
    return true;
  }

  // Empties the list and frees its storage.
  void removeAll()
  {
    std::free(mItems);
    mItems = nullptr;
    mCount = 0;
    mCapacity = 0;
  }

  int32 capacity() const { return mCapacity; }

private:
  T* mItems = nullptr;
  int32 mCount = 0;
  int32 mCapacity = 0;
  int32 mGrowBy;
};

}  // namespace Vst
