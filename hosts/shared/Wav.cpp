#include "hosts/shared/Wav.h"

#include <sndfile.h>

#include <algorithm>

namespace qohost {

namespace {

// libsndfile's reason, on one line: on Windows it ends with the system's line break.
std::string Reason(SNDFILE* file)
{
  std::string text = sf_strerror(file);
  text.erase(text.find_last_not_of(" \r\n") + 1);
  std::replace_if(
    text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

}  // namespace

bool ReadWav(const std::string& path, Audio& audio, std::string& error)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    error = "cannot read " + path + ": " + Reason(nullptr);
    return false;
  }
  audio.channels = info.channels;
  audio.rate = info.samplerate;
  audio.frames.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t got = sf_readf_double(file, audio.frames.data(), info.frames);
  sf_close(file);
  audio.frames.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
  return true;
}

bool WriteWav(OutputFile& file, const Audio& audio, bool float64, std::string& error)
{
  SF_INFO info{};
  info.channels = audio.channels;
  info.samplerate = audio.rate;
  info.format = SF_FORMAT_WAV | (float64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
  SNDFILE* sound = sf_open(file.TemporaryPath().c_str(), SFM_WRITE, &info);
  if (!sound)
  {
    error = "cannot write " + file.Destination() + ": " + Reason(nullptr);
    return false;
  }
  // No peak chunk: it carries the time of writing, and renders of the same audio are the same file.
  sf_command(sound, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  const sf_count_t frames = static_cast<sf_count_t>(audio.frames.size() / static_cast<size_t>(audio.channels));
  const bool written = sf_writef_double(sound, audio.frames.data(), frames) == frames;
  const std::string why = Reason(sound);
  // Closing writes the header's sizes.
  const int closed = sf_close(sound);
  if (!written || closed != 0)
  {
    error = "cannot write " + file.Destination() + ": " + (written ? sf_error_number(closed) : why);
    return false;
  }
  return file.Commit(error);
}

}  // namespace qohost
