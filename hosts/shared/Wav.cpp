#include "hosts/shared/Wav.h"

#include <algorithm>
#include <cstdio>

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
