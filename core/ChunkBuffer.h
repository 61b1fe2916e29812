#pragma once

#include <cstdint>
#include <type_traits>

class CoreString;

// Growable byte buffer for serialized state and preset data, in the
// machine's byte order (little-endian in every build). Readers take a start
// position and return the position after what they read, or -1 when it does
// not fit; nothing is read outside the data.
class ChunkBuffer
{
public:
  ChunkBuffer() = default;
  ~ChunkBuffer();
  ChunkBuffer(const ChunkBuffer&) = delete;
  ChunkBuffer& operator=(const ChunkBuffer&) = delete;

  // Appenders return the new size, or 0 when the buffer could not grow
  // (it is then unchanged).
  template <class T>
  int32_t Put(const T* value)
  {
    static_assert(std::is_arithmetic<T>::value, "ChunkBuffer holds numbers");
    return PutBytes(value, static_cast<int32_t>(sizeof(T)));
  }
  int32_t PutBytes(const void* bytes, int32_t n);
  // The length as int32, then the characters without their end; null is "".
  int32_t PutStr(const char* text);
  int32_t PutChunk(const ChunkBuffer* other);

  template <class T>
  int32_t Get(T* out, int32_t pos) const
  {
    static_assert(std::is_arithmetic<T>::value, "ChunkBuffer holds numbers");
    return GetBytes(out, static_cast<int32_t>(sizeof(T)), pos);
  }
  int32_t GetBytes(void* out, int32_t n, int32_t pos) const;
  // An int32 length L, then L bytes; out takes them up to the first zero
  // byte when L > 0. A negative L or one that does not fit gives -1 and
  // leaves out alone.
  int32_t GetStr(CoreString* out, int32_t pos) const;

  void Clear() { Resize(0); }
  // Bytes added are not initialised. False when the buffer could not grow.
  bool Resize(int32_t n);
  int32_t Size() const { return mSize; }
  // Null while the buffer is empty.
  uint8_t* Data() const { return mSize > 0 ? mData : nullptr; }

private:
  // Offset of n bytes at pos, or -1 when they do not lie wholly inside.
  int32_t FitAt(int32_t n, int32_t pos) const;

  uint8_t* mData = nullptr;
  int32_t mSize = 0;
  int32_t mCapacity = 0;
};

// The 8-byte header that starts the state block of program and bank files:
// the int32 0x70666674 (bytes "tffp") and a version that readers skip.
constexpr int32_t kChunkHeaderMagic = 0x70666674;
constexpr int32_t kChunkHeaderVersion = 0x00010000;

// Clears chunk, then appends the header.
void WriteChunkHeader(ChunkBuffer* chunk);
// When the header starts at *pos: returns its version and moves *pos past
// it (to -1 when the version does not fit). Otherwise returns 0 and leaves
// *pos alone.
int32_t ReadChunkHeader(const ChunkBuffer* chunk, int32_t* pos);
