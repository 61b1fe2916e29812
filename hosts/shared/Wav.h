#pragma once
// The render commands' audio files, read and written a block at a time, so a
// render holds a few blocks whatever the length of its input.

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/shared/File.h"
#include "hosts/shared/OutputFile.h"

namespace qohost {

// The interleaved samples a reader or writer converts at once.
constexpr int32_t kPieceSamples = 16384;

class WavReader
{
public:
  WavReader() = default;
  WavReader(const WavReader&) = delete;
  WavReader& operator=(const WavReader&) = delete;
  ~WavReader();

  // Reads the header; false with "cannot read PATH: why", also for a rate
  // outside the one --rate takes.
  bool Open(const std::string& path, std::string& error);
  int32_t Channels() const { return mInfo.channels; }
  int32_t Rate() const { return mInfo.samplerate; }
  // The frames the header declares; -1 when it does not say, or when the file is
  // a pipe, whose header may hold a placeholder.
  int64_t Frames() const { return mInfo.frames == SF_COUNT_MAX ? -1 : mInfo.frames; }

  // Reads up to count frames into the channels of to, channel c from the file's
  // channel c modulo its number. The frames read: fewer than count only at the
  // end, 0 after it; -1 with a reason when the file fails or ends before the
  // frames its header declares.
  template <class Sample>
  int32_t Read(int32_t count, const std::vector<Sample*>& to, std::string& error)
  {
    int32_t done = 0;
    while (done < count)
    {
      const int32_t got = Fill(count - done, error);
      if (got < 0) return -1;
      if (got == 0) break;
      const size_t step = static_cast<size_t>(mInfo.channels);
      for (size_t c = 0; c < to.size(); ++c)
      {
        const double* from = mPiece.data() + c % step;
        for (int32_t i = 0; i < got; ++i) to[c][done + i] = static_cast<Sample>(from[static_cast<size_t>(i) * step]);
      }
      done += got;
    }
    return done;
  }

private:
  // Reads up to count frames, at most a piece, into mPiece.
  int32_t Fill(int32_t count, std::string& error);

  std::string mPath;
  File mFile;
  SNDFILE* mSound = nullptr;
  SF_INFO mInfo{};
  int64_t mRead = 0;
  std::vector<double> mPiece;
};

class WavWriter
{
public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();

  // 64-bit or 32-bit float samples into the output's stream: a WAV file, or
  // RF64 when frames (the input's count, -1 when unknown) may not fit in one.
  bool Open(OutputFile& file, int32_t channels, int32_t rate, bool float64, int64_t frames, std::string& error);
  // count frames, from each channel of from.
  template <class Sample>
  bool Write(int32_t count, const std::vector<Sample*>& from, std::string& error)
  {
    const size_t step = from.size();
    for (int32_t done = 0; done < count;)
    {
      const int32_t piece = std::min(count - done, mPieceFrames);
      for (size_t c = 0; c < step; ++c)
      {
        for (int32_t i = 0; i < piece; ++i) mPiece[static_cast<size_t>(i) * step + c] = from[c][done + i];
      }
      if (!Flush(piece, error)) return false;
      done += piece;
    }
    return true;
  }
  int64_t Written() const { return mWritten; }
  // Completes the header and commits the output.
  bool Close(std::string& error);

private:
  bool Flush(int32_t frames, std::string& error);
  // The stream's reason for a failure, else libsndfile's.
  std::string WriteReason() const;

  // Where libsndfile's calls go: the output's stream, with the position and
  // length kept here, as a device such as /dev/null keeps neither.
  struct Place
  {
    File* file = nullptr;
    int64_t position = 0;
    int64_t end = 0;
  };

  OutputFile* mFile = nullptr;
  Place mPlace;
  SNDFILE* mSound = nullptr;
  bool mRf64 = false;
  int64_t mFrameBytes = 0;
  int64_t mWritten = 0;
  int32_t mPieceFrames = 0;
  std::vector<double> mPiece;
};

}  // namespace qohost
