// Program and bank files: big-endian records of normalised float32 values,
// or of an opaque state block in the chunk variants.
#include "core/PlugBase.h"

#include "core/TextCopy.h"
#include "core/Utf8File.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// First character in the highest byte, so once written big-endian the file shows the four
// characters in text order.
constexpr int32_t FourCharCode(const char (&text)[5])
{
  return (text[0] << 24) | (text[1] << 16) | (text[2] << 8) | text[3];
}

constexpr int32_t kChunkMagic = FourCharCode("CcnK");
constexpr int32_t kProgramMagic = FourCharCode("FxCk");
constexpr int32_t kProgramChunkMagic = FourCharCode("FPCh");
constexpr int32_t kBankMagic = FourCharCode("FxBk");
constexpr int32_t kBankChunkMagic = FourCharCode("FBCh");
constexpr int32_t kProgramVersion = 1;
// Written into bank headers; ReadBankImage does not compare it.
constexpr int32_t kBankVersion = 2;

constexpr int32_t kProgramNameSize = 28;
// Seven big-endian ints, at offsets 0 chunk magic, 4 size, 8 record magic, 12 version, 16 id, 20
// plugin version, 24 count, then the 28-byte name at 28: 28 + 28 = 56.
constexpr int32_t kProgramHeaderSize = 56;
// Eight big-endian ints (32 bytes) plus the 124 reserved bytes.
constexpr int32_t kBankHeaderSize = 156;
constexpr int32_t kBankReservedSize = 124;
// Larger files are not ours: refused before they are read whole.
constexpr int32_t kMaxFileSize = 1 << 20;

void PutBigEndian(ChunkBuffer* image, int32_t value)
{
  // Highest byte first, whatever the machine's byte order.
  const uint32_t bits = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                            static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
  image->PutBytes(bytes, 4);
}

int32_t GetBigEndian(const ChunkBuffer* image, int32_t pos, int32_t* value)
{
  uint8_t bytes[4];
  const int32_t next = image->GetBytes(bytes, 4, pos);
  // When GetBytes reports a negative position, *value is left as it was and that position is
  // returned.
  if (next >= 0)
  {
    *value = static_cast<int32_t>((static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
                                  (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3]);
  }
  return next;
}

void PutFloatBigEndian(ChunkBuffer* image, double value)
{
  const float narrowed = static_cast<float>(value);
  int32_t bits;
  // The float32 bit pattern is copied out as an int so it is stored as IEEE bits, big-endian.
  std::memcpy(&bits, &narrowed, sizeof(bits));
  PutBigEndian(image, bits);
}

// The name field: at most 27 bytes of the name, zero bytes after it.
void PutProgramName(ChunkBuffer* image, const char* name)
{
  char field[kProgramNameSize] = {};
  CopyUtf8ToField(field, kProgramNameSize, name, std::strlen(name));
  image->PutBytes(field, kProgramNameSize);
}

void AppendChunkHeader(ChunkBuffer* chunk)
{
  // Written with ChunkBuffer::Put rather than big-endian, and found again by ReadChunkHeader.
  chunk->Put(&kChunkHeaderMagic);
  chunk->Put(&kChunkHeaderVersion);
}

// A float-variant program record.
void AppendProgramRecord(ChunkBuffer* image, int32_t fxId, int32_t fxVersion, const char* name,
                         const std::vector<double>& normalized)
{
  PutBigEndian(image, kChunkMagic);
  // The size field of float records is 0; readers skip it.
  PutBigEndian(image, 0);
  PutBigEndian(image, kProgramMagic);
  PutBigEndian(image, kProgramVersion);
  PutBigEndian(image, fxId);
  PutBigEndian(image, fxVersion);
  // A record takes 56 + 4 * n bytes: 3 parameters give 68.
  PutBigEndian(image, static_cast<int32_t>(normalized.size()));
  PutProgramName(image, name);
  for (double value : normalized) PutFloatBigEndian(image, value);
}

// Fields at offsets 4 and 20 are skipped and not kept.
struct ProgramHeader
{
  int32_t chunkMagic = 0;
  int32_t fxMagic = 0;
  int32_t version = 0;
  int32_t fxId = 0;
  int32_t paramCount = 0;
  std::string name;
};

// The header of a program record at pos; returns the position after it, or
// -1 when the header does not fit (every field then counts as a mismatch).
int32_t ReadProgramHeader(const ChunkBuffer* image, int32_t pos, ProgramHeader* header)
{
  // Compared as Size - 56 < pos so pos + 56 cannot overflow; with size 60 and pos 8, 4 < 8 fails.
  // After this check the reads below all fit, so their results are not tested.
  if (pos < 0 || image->Size() - kProgramHeaderSize < pos) return -1;
  GetBigEndian(image, pos + 0, &header->chunkMagic);
  GetBigEndian(image, pos + 8, &header->fxMagic);
  GetBigEndian(image, pos + 12, &header->version);
  GetBigEndian(image, pos + 16, &header->fxId);
  GetBigEndian(image, pos + 24, &header->paramCount);
  char field[kProgramNameSize];
  image->GetBytes(field, kProgramNameSize, pos + 28);
  const void* zero = std::memchr(field, 0, kProgramNameSize);
  // The name ends at the first zero byte, or takes all 28 bytes when there is none.
  const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : kProgramNameSize;
  header->name.assign(field, length);
  return pos + kProgramHeaderSize;
}

// n big-endian float32 values at pos; -1 when they do not all fit or one is
// not finite.
int32_t ReadNormalizedValues(const ChunkBuffer* image, int32_t pos, int32_t n, std::vector<double>* values)
{
  values->clear();
  // Stops once a read fails and returns its negative position; n <= 0 returns pos with values
  // empty.
  for (int32_t i = 0; i < n && pos >= 0; ++i)
  {
    int32_t bits = 0;
    pos = GetBigEndian(image, pos, &bits);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    if (!std::isfinite(value)) return -1;
    values->push_back(value);
  }
  return pos;
}

// Past the chunk size field and, when present, the chunk header.
int32_t SkipToChunkState(const ChunkBuffer* image, int32_t pos)
{
  int32_t unused;
  // The size field's value is not used; reading it only moves pos past it.
  pos = image->Get(&unused, pos);
  // pos moves only when a chunk header is there; otherwise the state starts right after the size
  // field. A negative pos stays negative for the caller to test.
  ReadChunkHeader(image, &pos);
  return pos;
}

bool WriteWholeFile(const CoreString* path, const ChunkBuffer& image)
{
  if (!path || path->GetLength() == 0) return false;
  FILE* file = OpenUtf8File(path->Get(), "wb");
  if (!file) return false;
  const size_t size = static_cast<size_t>(image.Size());
  // An empty image writes an empty file.
  const bool written = size == 0 || std::fwrite(image.Data(), 1, size, file) == size;
  // The close result counts because buffered bytes may only fail to reach the file at close.
  return std::fclose(file) == 0 && written;
}

bool ReadWholeFile(const CoreString* path, ChunkBuffer* image)
{
  if (!path || path->GetLength() == 0) return false;
  FILE* file = OpenUtf8File(path->Get(), "rb");
  if (!file) return false;
  bool ok = true;
  uint8_t block[65536];
  for (;;)
  {
    const size_t got = std::fread(block, 1, sizeof(block), file);
    // Tested as Size > max - got to avoid overflow: with 1 MiB already held, one more byte fails.
    if (got > 0 && (image->Size() > kMaxFileSize - static_cast<int32_t>(got) ||
                    !image->PutBytes(block, static_cast<int32_t>(got))))
    {
      ok = false;
      break;
    }
    // A short read means end of file or an error, and ferror tells which; a file of whole 64 KiB
    // blocks ends on a final read of 0.
    if (got < sizeof(block))
    {
      ok = !std::ferror(file);
      break;
    }
  }
  std::fclose(file);
  return ok;
}

struct SavedSlot
{
  bool inUse;
  std::string name;
  std::vector<uint8_t> state;
};

// Deep copies of each slot's use flag, name and state bytes, so a failed bank load can put them
// back.
std::vector<SavedSlot> SaveSlots(const CorePtrList<PresetSlot>& slots)
{
  std::vector<SavedSlot> saved;
  for (int i = 0; i < slots.GetSize(); ++i)
  {
    const PresetSlot* slot = slots.Get(i);
    const uint8_t* state = slot->mChunk.Data();
    saved.push_back({slot->mInUse, slot->mPresetName, std::vector<uint8_t>(state, state + slot->mChunk.Size())});
  }
  return saved;
}

// saved is indexed by slot, so it must have at least as many entries as there are slots now.
void RestoreSlots(const std::vector<SavedSlot>& saved, CorePtrList<PresetSlot>* slots)
{
  for (int i = 0; i < slots->GetSize(); ++i)
  {
    PresetSlot* slot = slots->Get(i);
    const SavedSlot& from = saved[static_cast<size_t>(i)];
    slot->mInUse = from.inUse;
    slot->SetName(from.name.c_str());
    slot->mChunk.Clear();
    slot->mChunk.PutBytes(from.state.data(), static_cast<int32_t>(from.state.size()));
  }
}
}  // namespace

void WriteChunkHeader(ChunkBuffer* chunk)
{
  // Cleared first, so the chunk holds only the header.
  chunk->Clear();
  AppendChunkHeader(chunk);
}

// Returns the header version and moves *pos past the header; without the header it returns 0 and
// leaves *pos.
int32_t ReadChunkHeader(const ChunkBuffer* chunk, int32_t* pos)
{
  int32_t magic = 0;
  const int32_t next = chunk->Get(&magic, *pos);
  if (next < 0 || magic != kChunkHeaderMagic) return 0;
  int32_t version = 0;
  *pos = chunk->Get(&version, next);
  return version;
}

void PlugBase::SetNormalizedValues(const double* normalized)
{
  // normalized must hold ParamCount values.
  for (int32_t i = 0; i < ParamCount(); ++i) Param(i)->SetFromNormalized(normalized[i]);
}

bool PlugBase::ReadStateOrRestore(const ChunkBuffer* chunk, int32_t pos)
{
  // Callers may already hold mPlugLock, as ReadProgramImage does, so this nested lock needs the
  // mutex to let one thread lock it again.
  CoreMutexLock lock(&mPlugLock);
  ChunkBuffer saved;
  WriteState(&saved);
  // Only a negative position counts as failure; the snapshot is then read back.
  if (ReadState(chunk, pos) >= 0) return true;
  ReadState(&saved, 0);
  return false;
}

bool PlugBase::WriteProgramImage(ChunkBuffer* image)
{
  CoreMutexLock lock(&mPlugLock);
  const int32_t fxVersion = VersionToDecimal(mPluginVersion);
  const char* name = PresetName(mCurrentPreset);
  // Appends to image without clearing it.
  if (!mDoesStateChunks)
  {
    std::vector<double> normalized;
    for (int32_t i = 0; i < ParamCount(); ++i) normalized.push_back(Param(i)->NormalizedValue());
    AppendProgramRecord(image, mPluginCode, fxVersion, name, normalized);
  }
  else
  {
    ChunkBuffer state;
    // The state begins with a chunk header, which SkipToChunkState steps over on reading.
    AppendChunkHeader(&state);
    WriteState(&state);
    PutBigEndian(image, kChunkMagic);
    PutBigEndian(image, state.Size() + 60);
    PutBigEndian(image, kProgramChunkMagic);
    PutBigEndian(image, kProgramVersion);
    PutBigEndian(image, mPluginCode);
    PutBigEndian(image, fxVersion);
    // Written in both variants because ReadProgramImage requires it to equal ParamCount either
    // way.
    PutBigEndian(image, ParamCount());
    PutProgramName(image, name);
    PutBigEndian(image, state.Size());
    image->PutChunk(&state);
  }
  return image->Size() > 0;
}

bool PlugBase::ReadProgramImage(const ChunkBuffer* image)
{
  ProgramHeader header;
  int32_t pos = ReadProgramHeader(image, 0, &header);
  // Everything is checked before the lock is taken and before anything changes.
  if (pos < 0 || header.chunkMagic != kChunkMagic || header.version != kProgramVersion || header.fxId != mPluginCode ||
      header.paramCount != ParamCount())
    return false;

  const bool floats = header.fxMagic == kProgramMagic;
  std::vector<double> normalized;
  if (floats)
  {
    // Float values are parsed in full before any parameter is set, so a bad record leaves the
    // plugin unchanged.
    if (ReadNormalizedValues(image, pos, ParamCount(), &normalized) < 0) return false;
  }
  else if (header.fxMagic == kProgramChunkMagic && mDoesStateChunks)
  {
    // pos is on the state size field that follows the 56-byte header.
    pos = SkipToChunkState(image, pos);
    if (pos < 0) return false;
  }
  else
  {
    return false;
  }

  {
    CoreMutexLock lock(&mPlugLock);
    if (floats)
      SetNormalizedValues(normalized.data());
    else if (!ReadStateOrRestore(image, pos))
      return false;
    // Stores the new live values in the current slot under the file's name, then reloads the
    // plugin from that slot.
    ModifyCurrentPreset(header.name.c_str());
    ApplyPreset(mCurrentPreset);
  }
  // Sent after the lock is released.
  InformHostOfPresetChange();
  return true;
}

bool PlugBase::WriteBankImage(ChunkBuffer* image)
{
  CoreMutexLock lock(&mPlugLock);
  const int32_t fxVersion = VersionToDecimal(mPluginVersion);
  ChunkBuffer presets;
  if (mDoesStateChunks)
  {
    AppendChunkHeader(&presets);
    SerializePresets(&presets);
  }
  PutBigEndian(image, kChunkMagic);
  // The chunk variant's size field is presets.Size() + 160; the float variant writes 0.
  PutBigEndian(image, mDoesStateChunks ? presets.Size() + 160 : 0);
  PutBigEndian(image, mDoesStateChunks ? kBankChunkMagic : kBankMagic);
  PutBigEndian(image, kBankVersion);
  PutBigEndian(image, mPluginCode);
  PutBigEndian(image, fxVersion);
  PutBigEndian(image, PresetCount());
  PutBigEndian(image, mCurrentPreset);
  const uint8_t reserved[kBankReservedSize] = {};
  image->PutBytes(reserved, kBankReservedSize);

  if (mDoesStateChunks)
  {
    PutBigEndian(image, presets.Size());
    image->PutChunk(&presets);
    return image->Size() > 0;
  }
  // Each record comes from the slot's stored state, not the live parameters.
  for (int32_t i = 0; i < PresetCount(); ++i)
  {
    const PresetSlot* slot = mPresetSlots.Get(i);
    std::vector<double> normalized;
    for (int32_t j = 0; j < ParamCount(); ++j)
    {
      // Each slot's state holds one 8-byte plain value per parameter, so parameter j sits at j *
      // 8.
      double stored = 0.0;
      slot->mChunk.Get(&stored, j * 8);
      // Converted from plain to normalised, the form the float records carry.
      normalized.push_back(Param(j)->Normalize(stored));
    }
    AppendProgramRecord(image, mPluginCode, fxVersion, slot->mPresetName, normalized);
  }
  return image->Size() > 0;
}

bool PlugBase::ReadBankImage(const ChunkBuffer* image)
{
  int32_t chunkMagic = 0, fxMagic = 0, fxId = 0, programCount = 0, currentProgram = 0;
  // The whole 156-byte header must be there before any field is read.
  if (image->Size() < kBankHeaderSize) return false;
  GetBigEndian(image, 0, &chunkMagic);
  GetBigEndian(image, 8, &fxMagic);
  GetBigEndian(image, 16, &fxId);
  // Offsets 24 and 28 hold the program count and the current program.
  GetBigEndian(image, 24, &programCount);
  GetBigEndian(image, 28, &currentProgram);
  if (chunkMagic != kChunkMagic || fxId != mPluginCode) return false;

  if (fxMagic == kBankChunkMagic && mDoesStateChunks)
  {
    const int32_t pos = SkipToChunkState(image, kBankHeaderSize);
    if (pos < 0) return false;
    CoreMutexLock lock(&mPlugLock);
    // Slots, live values and current index are all saved before UnserializePresets, which changes
    // all three, so a failure restores each.
    const std::vector<SavedSlot> saved = SaveSlots(mPresetSlots);
    ChunkBuffer savedState;
    WriteState(&savedState);
    const int32_t savedCurrent = mCurrentPreset;
    if (UnserializePresets(image, pos) < 0)
    {
      RestoreSlots(saved, &mPresetSlots);
      mCurrentPreset = savedCurrent;
      ReadState(&savedState, 0);
      // Controls are refreshed to show the restored values.
      RefreshParamControls();
      return false;
    }
  }
  else if (fxMagic == kBankMagic)
  {
    // Programs beyond the last slot are not read.
    int32_t count = programCount < PresetCount() ? programCount : PresetCount();
    // A negative count from the file reads no programs.
    if (count < 0) count = 0;
    // All records are parsed and checked before the lock, so one bad record returns false with no
    // slot changed; 8 programs with 5 slots reads 5.
    std::vector<ProgramHeader> headers(static_cast<size_t>(count));
    std::vector<std::vector<double>> values(static_cast<size_t>(count));
    int32_t pos = kBankHeaderSize;
    for (size_t i = 0; i < headers.size(); ++i)
    {
      pos = ReadProgramHeader(image, pos, &headers[i]);
      if (pos < 0 || headers[i].chunkMagic != kChunkMagic || headers[i].fxMagic != kProgramMagic ||
          headers[i].version != kProgramVersion || headers[i].paramCount != ParamCount())
        return false;
      pos = ReadNormalizedValues(image, pos, ParamCount(), &values[i]);
      if (pos < 0) return false;
    }
    CoreMutexLock lock(&mPlugLock);
    for (int32_t i = 0; i < count; ++i)
    {
      // Selecting slot i first makes ModifyCurrentPreset store the values and name in slot i.
      ApplyPreset(i);
      SetNormalizedValues(values[static_cast<size_t>(i)].data());
      ModifyCurrentPreset(headers[static_cast<size_t>(i)].name.c_str());
    }
    // The stored current program is selected last.
    ApplyPreset(currentProgram);
  }
  else
  {
    return false;
  }
  InformHostOfPresetChange();
  return true;
}

bool PlugBase::SaveProgramFile(const CoreString* path)
{
  ChunkBuffer image;
  // The file is opened only after the image has been built.
  return WriteProgramImage(&image) && WriteWholeFile(path, image);
}

bool PlugBase::LoadProgramFile(const CoreString* path)
{
  ChunkBuffer image;
  // The whole file is read before parsing starts.
  return ReadWholeFile(path, &image) && ReadProgramImage(&image);
}

bool PlugBase::SaveBankFile(const CoreString* path)
{
  ChunkBuffer image;
  return WriteBankImage(&image) && WriteWholeFile(path, image);
}

bool PlugBase::LoadBankFile(const CoreString* path)
{
  ChunkBuffer image;
  return ReadWholeFile(path, &image) && ReadBankImage(&image);
}
