/*
 * Backs the byte buffer with one realloc'd block whose capacity only grows, rounded up to the
 * granularity; shrinking lowers just the size and keeps the storage.
 */
#include "platform/containers/CoreHeapBuf.h"

#include <cstdint>
#include <cstdlib>

CoreHeapBuf::CoreHeapBuf(int granularity) : mGranularity(granularity > 0 ? granularity : 1) {}

CoreHeapBuf::~CoreHeapBuf()
{
  std::free(mData);
}

void* CoreHeapBuf::Resize(int newSize)
{
  if (newSize < 0) newSize = 0;
  if (newSize > mCapacity)
  {
    // Granularity 4096 and newSize 5000 give 2 steps and capacity 8192; 64-bit math keeps the
    // rounding from overflowing int.
    const int64_t steps = (static_cast<int64_t>(newSize) + mGranularity - 1) / mGranularity;
    int64_t capacity = steps * mGranularity;
    if (capacity > INT32_MAX) capacity = newSize;
    void* grown = std::realloc(mData, static_cast<size_t>(capacity));
    if (!grown) return nullptr;
    mData = grown;
    mCapacity = static_cast<int>(capacity);
  }
  mSize = newSize;
  return Get();
}
