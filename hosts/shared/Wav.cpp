#include "hosts/shared/Wav.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/shared/Options.h"

namespace qohost {

namespace {

// The data a WAV file's 32-bit sizes can hold, less room for its header.
constexpr int64_t kWavDataBytes = 0xFFFFFFFFLL - 4096;

// libsndfile's reason, on one line: on Windows it ends with the system's line break.
std::string Reason(SNDFILE* sound)
{
  std::string text = sf_strerror(sound);
  text.erase(text.find_last_not_of(" \r\n") + 1);
  std::replace_if(
    text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

File& FileOf(void* user)
{
  return *static_cast<File*>(user);
}

sf_count_t LengthOf(void* user)
{
  return FileOf(user).Length();
}

sf_count_t SeekIn(sf_count_t offset, int whence, void* user)
{
  return FileOf(user).Seek(offset, whence);
}

sf_count_t ReadFrom(void* to, sf_count_t bytes, void* user)
{
  return std::max<int64_t>(FileOf(user).Read(to, bytes), 0);
}

sf_count_t PositionIn(void* user)
{
  return FileOf(user).Seek(0, SEEK_CUR);
}

// A WAV file's audio data as its header declares it: where it starts, and its
// bytes as libsndfile takes them (ds64's where an RF64 file has one, whatever the
// data chunk's own size says; else the data chunk's). Bytes -1 where the header
// leaves the size unknown or the file is no WAV file.
struct DeclaredData
{
  int64_t start = 0;
  int64_t bytes = -1;
};

DeclaredData ReadDeclaredData(File& file)
{
  unsigned char head[12] = {};
  if (file.Read(head, sizeof head) != sizeof head || std::memcmp(head + 8, "WAVE", 4) != 0) return {};
  const bool big = std::memcmp(head, "RIFX", 4) == 0;
  const bool rf64 = std::memcmp(head, "RF64", 4) == 0 || std::memcmp(head, "BW64", 4) == 0;
  if (!big && !rf64 && std::memcmp(head, "RIFF", 4) != 0) return {};
  const auto number = [big](const unsigned char* at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(at[big ? bytes - 1 - i : i]) << (8 * i);
    return value;
  };
  int64_t ds64Bytes = -1;
  for (int64_t at = sizeof head;;)
  {
    // A chunk's id and size, and what ds64 holds first: the RIFF size and the data size.
    unsigned char chunk[24] = {};
    if (file.Seek(at, SEEK_SET) != at || file.Read(chunk, 8) != 8) return {};
    const uint32_t size = static_cast<uint32_t>(number(chunk + 4, 4));
    if (rf64 && std::memcmp(chunk, "ds64", 4) == 0 && file.Read(chunk + 8, 16) == 16)
      ds64Bytes = static_cast<int64_t>(std::min<uint64_t>(number(chunk + 16, 8), INT64_MAX));
    if (std::memcmp(chunk, "data", 4) == 0)
    {
      if (ds64Bytes >= 0 || size == 0xFFFFFFFF) return {at + 8, ds64Bytes};
      return {at + 8, size};
    }
    at += 8 + static_cast<int64_t>(size) + (size & 1);
  }
}

// Why a file that can seek cannot be read whole: its header declares more
// audio data than it holds. Empty when it holds them, or its header does not say.
std::string ShortOfDeclared(File& file)
{
  const DeclaredData data = ReadDeclaredData(file);
  const int64_t held = std::max<int64_t>(file.Length() - data.start, 0);
  if (file.Seek(0, SEEK_SET) != 0) return file.Error();
  if (data.bytes <= held) return {};
  return "its header declares " + std::to_string(data.bytes) + " bytes of audio data, and the file holds " +
         std::to_string(held);
}

// The name of a format that libsndfile reads wrong from a pipe (RF64 shifted,
// CAF as no frames at all); null for the others.
const char* OnlyFromFiles(int format)
{
  switch (format & SF_FORMAT_TYPEMASK)
  {
    case SF_FORMAT_RF64: return "RF64";
    case SF_FORMAT_CAF: return "CAF";
    default: return nullptr;
  }
}

}  // namespace

WavReader::~WavReader()
{
  if (mSound) sf_close(mSound);
}

bool WavReader::Open(const std::string& path, std::string& error)
{
  mPath = path;
  if (!mFile.OpenToRead(path))
  {
    error = "cannot read " + path + ": " + mFile.Error();
    return false;
  }
  if (mFile.CanSeek())
  {
    const std::string shortOf = ShortOfDeclared(mFile);
    if (!shortOf.empty())
    {
      error = "cannot read " + path + ": " + shortOf;
      return false;
    }
    SF_VIRTUAL_IO io{LengthOf, SeekIn, ReadFrom, nullptr, PositionIn};
    mSound = sf_open_virtual(&io, SFM_READ, &mInfo, &mFile);
  }
  else
  {
#if defined(_WIN32)
    error = "cannot read " + path + ": a Windows host reads a file that can seek, not a pipe or a console";
    return false;
#else
    // libsndfile takes virtual I/O to seek; a pipe it reads through its own pipe handling.
    mSound = sf_open_fd(mFile.Descriptor(), SFM_READ, &mInfo, SF_FALSE);
    // What a stream's header declares may be a placeholder (its writer could not go back to it): read to the end.
    mInfo.frames = SF_COUNT_MAX;
#endif
  }
  if (!mSound)
  {
    error = "cannot read " + path + ": " + Reason(nullptr);
    return false;
  }
  const char* format = OnlyFromFiles(mInfo.format);
  if (format && !mFile.CanSeek())
  {
    error = "cannot read " + path + ": its format, " + format + ", is read from a file that can seek, not a pipe";
    return false;
  }
  if (mInfo.samplerate < 1 || mInfo.samplerate > kMaxRate)
  {
    error = "cannot read " + path + ": its rate, " + std::to_string(mInfo.samplerate) + " Hz, is outside 1 to " +
            std::to_string(kMaxRate);
    return false;
  }
  mPiece.resize(static_cast<size_t>(std::max(1, kPieceSamples / mInfo.channels) * mInfo.channels));
  return true;
}

int32_t WavReader::Fill(int32_t count, std::string& error)
{
  int64_t want = std::min<int64_t>(count, static_cast<int64_t>(mPiece.size()) / mInfo.channels);
  if (Frames() >= 0) want = std::min(want, mInfo.frames - mRead);
  if (want <= 0) return 0;
  const sf_count_t got = sf_readf_double(mSound, mPiece.data(), want);
  mRead += got;
  if (got == want) return static_cast<int32_t>(got);
  const std::string why = !mFile.Error().empty()                ? mFile.Error()
                          : sf_error(mSound) != SF_ERR_NO_ERROR ? Reason(mSound)
                          : Frames() >= 0 ? "it ends after " + std::to_string(mRead) + " of the " +
                                              std::to_string(mInfo.frames) + " frames its header declares"
                                          : "";
  if (why.empty()) return static_cast<int32_t>(got);
  error = "cannot read " + mPath + ": " + why;
  return -1;
}

WavWriter::~WavWriter()
{
  if (mSound) sf_close(mSound);
}

bool WavWriter::Open(OutputFile& file, int32_t channels, int32_t rate, bool float64, int64_t frames, std::string& error)
{
  mFile = &file;
  mPlace.file = &file.Stream();
  mFrameBytes = channels * (float64 ? 8 : 4);
  mRf64 = frames < 0 || frames > kWavDataBytes / mFrameBytes;
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = (mRf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | (float64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
  SF_VIRTUAL_IO io{
    [](void* user) -> sf_count_t { return static_cast<Place*>(user)->end; },
    [](sf_count_t offset, int whence, void* user) -> sf_count_t {
      Place& place = *static_cast<Place*>(user);
      const int64_t to = offset + (whence == SEEK_CUR ? place.position : whence == SEEK_END ? place.end : 0);
      if (place.file->Seek(to, SEEK_SET) < 0) return -1;
      return place.position = to;
    },
    nullptr,
    [](const void* from, sf_count_t bytes, void* user) -> sf_count_t {
      Place& place = *static_cast<Place*>(user);
      if (!place.file->Write(from, bytes)) return 0;
      place.position += bytes;
      place.end = std::max(place.end, place.position);
      return bytes;
    },
    [](void* user) -> sf_count_t { return static_cast<Place*>(user)->position; }};
  mSound = sf_open_virtual(&io, SFM_WRITE, &info, &mPlace);
  if (!mSound)
  {
    error = file.WriteError(WriteReason());
    return false;
  }
  // No peak chunk: it carries the time of writing, and renders of the same audio are the same file.
  // RF64 has none unless asked, and the command would add one there.
  if (!mRf64) sf_command(mSound, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  // Of unknown length: a plain WAV file after all when it fits in one.
  if (frames < 0) sf_command(mSound, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  mPieceFrames = std::max(1, kPieceSamples / channels);
  mPiece.resize(static_cast<size_t>(mPieceFrames * channels));
  return true;
}

bool WavWriter::Flush(int32_t frames, std::string& error)
{
  if (!mRf64 && (mWritten + frames) * mFrameBytes > kWavDataBytes)
  {
    error = mFile->WriteError("more than a WAV file holds");
    return false;
  }
  if (sf_writef_double(mSound, mPiece.data(), frames) != frames)
  {
    error = mFile->WriteError(WriteReason());
    return false;
  }
  mWritten += frames;
  return true;
}

std::string WavWriter::WriteReason() const
{
  return mPlace.file->Error().empty() ? Reason(mSound) : mPlace.file->Error();
}

bool WavWriter::Close(std::string& error)
{
  // Closing writes the header's sizes.
  const int closed = sf_close(mSound);
  mSound = nullptr;
  if (closed != 0 || !mPlace.file->Error().empty())
  {
    error = mFile->WriteError(mPlace.file->Error().empty() ? sf_error_number(closed) : mPlace.file->Error());
    return false;
  }
  return mFile->Commit(error);
}

}  // namespace qohost
