/*
 * Stores serialized bytes in one heap block that grows by realloc in 4096-byte steps, while mSize
 * tracks the used part. Appenders go through Resize and report failure as 0, leaving the contents
 * as they were. Readers check the range with FitAt before copying. In sanitizer builds the spare
 * capacity is kept marked unreadable around each change.
 */
#include "core/ChunkBuffer.h"

#include "platform/containers/CoreString.h"

#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// The sanitizer build marks the spare capacity unreadable, so a read beyond
// Size() is reported even where the storage exists.
#define QO_MARK_UNREADABLE(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QO_MARK_READABLE(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QO_MARK_UNREADABLE(p, n) ((void)(p), (void)(n))
#define QO_MARK_READABLE(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr int64_t kGranularity = 4096;
}

// Marks the whole block readable again before freeing it.
ChunkBuffer::~ChunkBuffer()
{
  QO_MARK_READABLE(mData, static_cast<size_t>(mCapacity));
  std::free(mData);
}

bool ChunkBuffer::Resize(int32_t n)
{
  if (n < 0) n = 0;
  if (n > mCapacity)
  {
    // Rounds the request up to whole granules. For example, 5000 bytes gives 8192. A request
    // beyond INT32_MAX is allocated exactly instead.
    int64_t capacity = (n + kGranularity - 1) / kGranularity * kGranularity;
    if (capacity > INT32_MAX) capacity = n;
    QO_MARK_READABLE(mData, static_cast<size_t>(mCapacity));
    void* grown = std::realloc(mData, static_cast<size_t>(capacity));
    // realloc leaves the old block in place, so size and data are unchanged. Only the spare part
    // is marked again.
    if (!grown)
    {
      QO_MARK_UNREADABLE(mData + mSize, static_cast<size_t>(mCapacity - mSize));
      return false;
    }
    mData = static_cast<uint8_t*>(grown);
    mCapacity = static_cast<int32_t>(capacity);
  }
  mSize = n;
  QO_MARK_READABLE(mData, static_cast<size_t>(mSize));
  QO_MARK_UNREADABLE(mData + mSize, static_cast<size_t>(mCapacity - mSize));
  return true;
}

int32_t ChunkBuffer::PutBytes(const void* bytes, int32_t n)
{
  if (n <= 0) return mSize;
  const int32_t old = mSize;
  // Rejects a sum that would pass INT32_MAX before growing.
  if (n > INT32_MAX - old || !Resize(old + n)) return 0;
  std::memcpy(mData + old, bytes, static_cast<size_t>(n));
  return mSize;
}

int32_t ChunkBuffer::PutStr(const char* text)
{
  const size_t length = text ? std::strlen(text) : 0;
  // Leaves room for the 4-byte length in front of the text.
  if (length > static_cast<size_t>(INT32_MAX - 4)) return 0;
  const int32_t n = static_cast<int32_t>(length);
  const int32_t old = mSize;
  if (!Put(&n)) return 0;
  if (n > 0 && !PutBytes(text, n))
  {
    // Drops the length already written, so a failure adds nothing.
    Resize(old);
    return 0;
  }
  return mSize;
}

int32_t ChunkBuffer::PutChunk(const ChunkBuffer* other)
{
  return PutBytes(other->Data(), other->Size());
}

int32_t ChunkBuffer::FitAt(int32_t n, int32_t pos) const
{
  if (pos < 0 || n < 0) return -1;
  // Computed in 64 bits, so pos + n cannot overflow.
  const int64_t end = static_cast<int64_t>(pos) + n;
  return end <= mSize ? static_cast<int32_t>(end) : -1;
}

int32_t ChunkBuffer::GetBytes(void* out, int32_t n, int32_t pos) const
{
  const int32_t end = FitAt(n, pos);
  if (end < 0) return -1;
  if (n > 0) std::memcpy(out, mData + pos, static_cast<size_t>(n));
  return end;
}

int32_t ChunkBuffer::GetStr(CoreString* out, int32_t pos) const
{
  int32_t length = 0;
  const int32_t start = Get(&length, pos);
  if (start < 0) return -1;
  const int32_t end = FitAt(length, start);
  if (end < 0) return -1;
  if (length > 0)
  {
    const uint8_t* text = mData + start;
    // Text stops at the first zero byte, but the returned position still skips all L bytes.
    const void* zero = std::memchr(text, 0, static_cast<size_t>(length));
    const size_t used =
      zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - text) : static_cast<size_t>(length);
    out->Set(std::string(reinterpret_cast<const char*>(text), used).c_str());
  }
  return end;
}
