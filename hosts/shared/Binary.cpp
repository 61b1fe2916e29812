#include "hosts/shared/Binary.h"

#include <algorithm>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>

#include "platform/containers/WideText.h"
#else
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/shared/File.h"
#endif

namespace qohost {

namespace {

namespace fs = std::filesystem;

#if !defined(_WIN32)
// Where an ELF file says which bytes its loadable segments need: the sizes of
// its header and of a program header, where the header gives the table's
// offset, entry size and count, where an entry gives the segment's offset and
// size in the file, and the size of an address (all but the type and the
// two-byte fields).
struct ElfLayout
{
  size_t header, entry, tableAt, entrySizeAt, countAt, offsetAt, sizeAt, address;
};
constexpr ElfLayout kElf32{52, 32, 28, 42, 44, 4, 16, 4};
constexpr ElfLayout kElf64{64, 56, 32, 54, 56, 8, 32, 8};
constexpr uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr uint32_t kLoadableSegment = 1;

// An unsigned field of size bytes at bytes[at], in the file's byte order.
uint64_t Field(const std::vector<uint8_t>& bytes, size_t at, size_t size, bool bigEndian)
{
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i)
  {
    value |= uint64_t{bytes[at + (bigEndian ? size - 1 - i : i)]} << (8 * i);
  }
  return value;
}

// at + size, or the largest offset when that does not fit.
uint64_t EndOf(uint64_t at, uint64_t size)
{
  return at > UINT64_MAX - size ? UINT64_MAX : at + size;
}

// size bytes from offset at; false when the file holds fewer.
bool ReadAt(File& file, uint64_t at, size_t size, std::vector<uint8_t>& bytes)
{
  bytes.resize(size);
  return at <= INT64_MAX && file.Seek(static_cast<int64_t>(at), SEEK_SET) >= 0 &&
         file.Read(bytes.data(), static_cast<int64_t>(size)) == static_cast<int64_t>(size);
}

// The size an ELF file must have for its program header table and every
// loadable segment; 0 for a file that is not ELF, or whose headers dlopen
// refuses with a message of its own.
uint64_t LoadableEnd(File& file)
{
  std::vector<uint8_t> ident;
  if (!ReadAt(file, 0, 6, ident) || std::memcmp(ident.data(), kElfMagic, sizeof kElfMagic) != 0) return 0;
  if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) return 0;
  const ElfLayout& elf = ident[4] == 2 ? kElf64 : kElf32;
  const bool big = ident[5] == 2;
  std::vector<uint8_t> header;
  if (!ReadAt(file, 0, elf.header, header)) return elf.header;
  const uint64_t tableAt = Field(header, elf.tableAt, elf.address, big);
  const uint64_t count = Field(header, elf.countAt, 2, big);
  if (Field(header, elf.entrySizeAt, 2, big) != elf.entry) return 0;
  const uint64_t tableEnd = EndOf(tableAt, count * elf.entry);
  std::vector<uint8_t> table;
  if (!ReadAt(file, tableAt, count * elf.entry, table)) return tableEnd;
  uint64_t end = tableEnd;
  for (size_t at = 0; at < table.size(); at += elf.entry)
  {
    const uint64_t size = Field(table, at + elf.sizeAt, elf.address, big);
    // A segment of no file bytes (all zero-filled memory) reads nothing from the file.
    if (Field(table, at, 4, big) != kLoadableSegment || size == 0) continue;
    end = std::max(end, EndOf(Field(table, at + elf.offsetAt, elf.address, big), size));
  }
  return end;
}

// Empty when the file holds every byte its loadable segments need (or is not
// ELF); else the reason. A copy cut short makes dlopen fault as it maps the
// missing part.
std::string CutShortError(const std::string& path)
{
  File file;
  const int64_t length = file.OpenToRead(path) ? file.Length() : -1;
  if (length < 0) return {};
  const uint64_t size = static_cast<uint64_t>(length);
  const uint64_t needed = LoadableEnd(file);
  if (needed <= size) return {};
  return path + " is cut short: it holds " + std::to_string(size) + " bytes, its headers name " +
         std::to_string(needed);
}
#endif

}  // namespace

std::string AbsolutePath(const std::string& path)
{
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::u8path(path), ec);
  if (ec) return path;
  // No "." or empty part: "BUNDLE/." is the bundle. A ".." stays, as the link
  // before it may lead elsewhere than the folder above.
  fs::path clean = absolute.root_path();
  for (const fs::path& part : absolute.relative_path())
  {
    if (!part.empty() && part != ".") clean /= part;
  }
  return clean.u8string();
}

std::string BundleBinary(const std::string& path, const char* archFolder, const char* suffix)
{
  std::error_code ec;
  const std::string absolute = AbsolutePath(path);
  const fs::path bundle = fs::u8path(absolute);
  if (!fs::is_directory(bundle, ec)) return absolute;
  return (bundle / "Contents" / archFolder / fs::u8path(bundle.stem().u8string() + suffix)).u8string();
}

std::unique_ptr<Binary> Binary::Load(const std::string& path, std::string& error)
{
  std::unique_ptr<Binary> binary(new Binary);
  binary->mPath = AbsolutePath(path);
#if defined(_WIN32)
  binary->mHandle = LoadLibraryW(WideFromUtf8(binary->mPath).c_str());
  if (!binary->mHandle)
  {
    error = "LoadLibraryW failed with error " + std::to_string(GetLastError()) + " for " + binary->mPath;
    return nullptr;
  }
#else
  error = CutShortError(binary->mPath);
  if (!error.empty()) return nullptr;
  binary->mHandle = dlopen(binary->mPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!binary->mHandle)
  {
    const char* why = dlerror();
    error = std::string("dlopen failed: ") + (why ? why : binary->mPath);
    return nullptr;
  }
#endif
  return binary;
}

Binary::~Binary()
{
  if (!mHandle) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(mHandle));
#else
  dlclose(mHandle);
#endif
}

void* Binary::Symbol(const char* name) const
{
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(mHandle), name));
#else
  return dlsym(mHandle, name);
#endif
}

std::vector<std::string> Binary::Missing(std::initializer_list<const char*> names) const
{
  std::vector<std::string> missing;
  for (const char* name : names)
  {
    if (!Symbol(name)) missing.emplace_back(name);
  }
  return missing;
}

}  // namespace qohost
