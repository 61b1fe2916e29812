/*
 * Builds expected program, bank, preset-list and state bytes by appending fields to one growing
 * vector through chained calls, and patches single fields of built bytes in place. Big-endian
 * fields are written byte by byte, while the LE fields and Raw copy values in memory order.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds program, bank and state bytes field by field, apart from the code
// under test, so that tests compare against layouts written down here.
struct FileBytes
{
  std::vector<uint8_t> bytes;

  // Appends v most significant byte first, so 1 becomes 00 00 00 01.
  FileBytes& BE(uint32_t v)
  {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    return *this;
  }
  FileBytes& Magic(const char* four) { return Raw(four, 4); }
  // Writes the float's IEEE bit pattern big-endian, so 1.0f becomes 3F 80 00 00.
  FileBytes& FloatBE(float v)
  {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return BE(bits);
  }
  // Copies the value's bytes in memory order, which is little-endian only on a little-endian
  // machine.
  FileBytes& LE32(int32_t v) { return Raw(&v, 4); }
  FileBytes& LE64(double v) { return Raw(&v, 8); }
  // Pads the name with zeros to field bytes; a longer name is cut to field bytes and gets no
  // terminator.
  FileBytes& Name(const std::string& name, size_t field = 28)
  {
    std::string padded = name;
    padded.resize(field, '\0');
    return Raw(padded.data(), field);
  }
  FileBytes& Raw(const void* data, size_t n)
  {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    return *this;
  }
  FileBytes& Raw(const std::vector<uint8_t>& more) { return Raw(more.data(), more.size()); }
  FileBytes& Zeros(size_t n)
  {
    bytes.resize(bytes.size() + n, 0);
    return *this;
  }
};

// A float-variant program record.
inline std::vector<uint8_t> FloatProgramBytes(uint32_t fxId, const std::string& name, const std::vector<float>& values)
{
  FileBytes f;
  f.Magic("CcnK").BE(0).Magic("FxCk").BE(1).BE(fxId).BE(10300).BE(static_cast<uint32_t>(values.size())).Name(name);
  for (float v : values) f.FloatBE(v);
  return f.bytes;
}

// A chunk-variant program file around a state.
inline std::vector<uint8_t> ChunkProgramBytes(uint32_t fxId, uint32_t nParams, const std::string& name,
                                              const std::vector<uint8_t>& state, bool withHeader = true)
{
  // With the header the chunk grows by 8 bytes, "tffp" plus four more, so a 24-byte state gives
  // chunkSize 32.
  const uint32_t chunkSize = static_cast<uint32_t>(state.size()) + (withHeader ? 8 : 0);
  FileBytes f;
  f.Magic("CcnK").BE(chunkSize + 60).Magic("FPCh").BE(1).BE(fxId).BE(10300).BE(nParams).Name(name).BE(chunkSize);
  if (withHeader) f.Magic("tffp").Raw("\0\0\1\0", 4);
  return f.Raw(state).bytes;
}

// The 156-byte bank header.
inline FileBytes BankHeader(const char* fxMagic, uint32_t fxId, int32_t count, int32_t current, uint32_t byteSize = 0)
{
  FileBytes f;
  f.Magic("CcnK").BE(byteSize).Magic(fxMagic).BE(2).BE(fxId).BE(10300);
  // 32 bytes of fields plus 124 zeros make the 156 bytes.
  f.BE(static_cast<uint32_t>(count)).BE(static_cast<uint32_t>(current)).Zeros(124);
  return f;
}

struct ListEntry
{
  std::string name;
  bool inUse;
  std::vector<uint8_t> state;
};

// A preset list: length-prefixed name, in-use byte, state when in use.
inline std::vector<uint8_t> PresetListBytes(const std::vector<ListEntry>& entries)
{
  FileBytes f;
  for (const ListEntry& e : entries)
  {
    // The length prefix counts the name's bytes and no terminator follows. For example, name "A"
    // in use with an 8-byte state takes 4 + 1 + 1 + 8 = 14 bytes.
    f.LE32(static_cast<int32_t>(e.name.size())).Raw(e.name.data(), e.name.size());
    f.bytes.push_back(e.inUse ? 1 : 0);
    if (e.inUse) f.Raw(e.state);
  }
  return f.bytes;
}

// Overwrites four existing bytes big-endian; offset + 4 must not exceed the vector's size.
inline void SetBE(std::vector<uint8_t>* bytes, size_t offset, uint32_t v)
{
  for (int i = 0; i < 4; ++i) (*bytes)[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

inline void SetFloatBE(std::vector<uint8_t>* bytes, size_t offset, float v)
{
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  SetBE(bytes, offset, bits);
}

// Overwrites 8 existing bytes at offset, in memory order.
inline void SetLE64(std::vector<uint8_t>* bytes, size_t offset, double v)
{
  std::memcpy(bytes->data() + offset, &v, 8);
}
