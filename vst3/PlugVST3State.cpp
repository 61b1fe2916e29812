// The state a host saves and restores through the edit controller: the
// parameter state, then the bypass flag as a little-endian int32.

#include "vst3/PlugVST3.h"

using namespace Vst;

namespace {
// The whole of n bytes reached the stream.
bool WriteAll(IBStream* stream, void* bytes, int32_t n)
{
  int32_t written = 0;
  return stream->write(bytes, n, &written) == kResultOk && written == n;
}

// All n bytes, over as many reads as the stream needs.
bool ReadAll(IBStream* stream, uint8_t* bytes, int32_t n)
{
  int32_t total = 0;
  while (total < n)
  {
    int32_t got = 0;
    if (stream->read(bytes + total, n - total, &got) != kResultOk || got <= 0 || got > n - total) return false;
    total += got;
  }
  return true;
}
}  // namespace

tresult PLUGIN_API PlugVST3::getState(IBStream* stream)
{
  if (!stream) return kInvalidArgument;
  CoreMutexLock lock(&mPlugLock);
  ChunkBuffer chunk;
  if (!WriteState(&chunk)) return kResultFalse;
  uint8_t flag[4] = {static_cast<uint8_t>(mBypassed ? 1 : 0), 0, 0, 0};
  const bool written =
    (chunk.Size() == 0 || WriteAll(stream, chunk.Data(), chunk.Size())) && WriteAll(stream, flag, sizeof(flag));
  return written ? kResultOk : kResultFalse;
}

tresult PLUGIN_API PlugVST3::setState(IBStream* stream)
{
  if (!stream) return kInvalidArgument;
  CoreMutexLock lock(&mPlugLock);
  // The current state gives the size to read. A stream that ends inside the
  // values is refused before anything changes.
  ChunkBuffer chunk;
  WriteState(&chunk);
  if (chunk.Size() == 0 || !ReadAll(stream, chunk.Data(), chunk.Size())) return kResultFalse;
  uint8_t flag[4] = {0, 0, 0, 0};
  int32_t got = 0;
  // Older states may end after the values: a stream that has nothing more turns
  // bypass off. A stream that fails here is refused before anything changes.
  if (stream->read(flag, sizeof(flag), &got) != kResultOk) return kResultFalse;
  ReadState(&chunk, 0);
  RefreshParamControls();
  const uint32_t word = static_cast<uint32_t>(flag[0]) | static_cast<uint32_t>(flag[1]) << 8 |
                        static_cast<uint32_t>(flag[2]) << 16 | static_cast<uint32_t>(flag[3]) << 24;
  mBypassed = word != 0;
  return kResultOk;
}
