#pragma once
// The records and codes the RTAS host and plug-ins exchange. Byte records are
// read and written at fixed offsets so that 32-bit Windows and 64-bit Linux
// builds agree.

#include <cstdint>
#include <cstring>

namespace rtas {

// Result codes.
constexpr int32_t kNoErr = 0;
constexpr int32_t kChunkRangeErr = -7157;

// Whether the host left out a pointer that a call writes through or reads
// from. Such a call changes nothing and, where it answers, answers
// kChunkRangeErr.
template <class... Pointers>
constexpr bool AnyNull(const Pointers*... pointers)
{
  return ((pointers == nullptr) || ...);
}

// A four-character code, first character in the high byte.
constexpr int32_t FourCC(const char (&code)[5])
{
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

// A host rectangle.
struct Rect
{
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
static_assert(sizeof(Rect) == 8, "a host rectangle is four int16");

struct Point
{
  int16_t v;
  int16_t h;
};

inline int32_t ReadInt32(const uint8_t* at)
{
  int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline void WriteInt32(uint8_t* at, int32_t value)
{
  std::memcpy(at, &value, sizeof value);
}

// The host's state chunk: a 56-byte header, then the plug-in's data. Only the
// size and the chunk id belong to the plug-in; the other header bytes are the
// host's.
struct SFicPlugInChunk
{
  uint8_t bytes[1];  // the host allocates the size it was told
};
constexpr int32_t kChunkSizeOffset = 0;
constexpr int32_t kChunkIdOffset = 20;
constexpr int32_t kChunkHeaderSize = 56;
static_assert(kChunkIdOffset + 4 <= kChunkHeaderSize, "the id lies in the header");

inline int32_t ChunkSize(const SFicPlugInChunk* chunk)
{
  return ReadInt32(chunk->bytes + kChunkSizeOffset);
}
inline void SetChunkSize(SFicPlugInChunk* chunk, int32_t size)
{
  WriteInt32(chunk->bytes + kChunkSizeOffset, size);
}
inline int32_t ChunkId(const SFicPlugInChunk* chunk)
{
  return ReadInt32(chunk->bytes + kChunkIdOffset);
}
inline void SetChunkId(SFicPlugInChunk* chunk, int32_t id)
{
  WriteInt32(chunk->bytes + kChunkIdOffset, id);
}
inline uint8_t* ChunkData(SFicPlugInChunk* chunk)
{
  return chunk->bytes + kChunkHeaderSize;
}
inline const uint8_t* ChunkData(const SFicPlugInChunk* chunk)
{
  return chunk->bytes + kChunkHeaderSize;
}

// The token a plug-in sends to the host through the host's token dispatch.
constexpr int32_t kTokenSize = 40;

}  // namespace rtas
