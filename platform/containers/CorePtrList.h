#pragma once

#include "platform/containers/CoreHeapBuf.h"

#include <cstring>

// List of pointers. The list never deletes its items by itself: Delete and
// Empty delete them only when asked to (owners ask for it).
template <class T>
class CorePtrList
{
public:
  CorePtrList() : mItems(256) {}

  int GetSize() const { return mItems.GetSize(); }
  T** GetList() const { return mItems.Get(); }

  T* Get(int index) const { return index >= 0 && index < GetSize() ? mItems.Get()[index] : nullptr; }

  int Find(const T* item) const
  {
    for (int i = 0; i < GetSize(); ++i)
    {
      if (mItems.Get()[i] == item) return i;
    }
    return -1;
  }

  // Returns the item, or null when the list could not grow.
  T* Add(T* item) { return mItems.Add(item) ? item : nullptr; }

  // An index outside 0..size inserts at the nearer end.
  T* Insert(int index, T* item)
  {
    const int n = GetSize();
    if (index < 0) index = 0;
    if (index > n) index = n;
    if (!mItems.Resize(n + 1)) return nullptr;
    T** list = mItems.Get();
    std::memmove(list + index + 1, list + index, sizeof(T*) * static_cast<size_t>(n - index));
    list[index] = item;
    return item;
  }

  // An index outside the list is ignored.
  void Delete(int index, bool wantDelete = false)
  {
    const int n = GetSize();
    if (index < 0 || index >= n) return;
    T** list = mItems.Get();
    T* item = list[index];
    std::memmove(list + index, list + index + 1, sizeof(T*) * static_cast<size_t>(n - index - 1));
    mItems.Resize(n - 1);
    if (wantDelete) delete item;
  }

  void Empty(bool wantDelete = false)
  {
    if (wantDelete)
    {
      for (int i = GetSize() - 1; i >= 0; --i) delete mItems.Get()[i];
    }
    mItems.Resize(0);
  }

private:
  CoreTypedBuf<T*> mItems;
};
