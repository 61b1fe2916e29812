// The state a host saves and restores through the edit controller: the
// parameter state, then the bypass flag as a little-endian int32.

#include "vst3/IPlugVST3.h"

using namespace Vst;

namespace {
// The whole of n bytes reached the stream.
bool WriteAll(IBStream* stream, void* bytes, int32_t n)
{
  int32_t written = 0;
  return stream->write(bytes, n, &written) == kResultOk && written == n;
}
}  // namespace

tresult PLUGIN_API IPlugVST3::getState(IBStream* stream)
{
  if (!stream) return kInvalidArgument;
  WDL_MutexLock lock(&mPlugLock);
  ChunkBuffer chunk;
  if (!WriteState(&chunk)) return kResultFalse;
  uint8_t flag[4] = {static_cast<uint8_t>(mBypassed ? 1 : 0), 0, 0, 0};
  const bool written =
    (chunk.Size() == 0 || WriteAll(stream, chunk.Data(), chunk.Size())) && WriteAll(stream, flag, sizeof(flag));
  return written ? kResultOk : kResultFalse;
}

tresult PLUGIN_API IPlugVST3::setState(IBStream* stream)
{
  if (!stream) return kInvalidArgument;
  WDL_MutexLock lock(&mPlugLock);
  // The current state gives the size to read; bytes the stream does not
  // deliver keep the current values.
  ChunkBuffer chunk;
  WriteState(&chunk);
  if (chunk.Size() == 0) return kResultFalse;
  int32_t got = 0;
  stream->read(chunk.Data(), chunk.Size(), &got);
  ReadState(&chunk, 0);
  RefreshParamControls();

  uint8_t flag[4] = {0, 0, 0, 0};
  if (stream->read(flag, sizeof(flag), &got) != kResultOk) return kResultFalse;
  const uint32_t word = static_cast<uint32_t>(flag[0]) | static_cast<uint32_t>(flag[1]) << 8 |
                        static_cast<uint32_t>(flag[2]) << 16 | static_cast<uint32_t>(flag[3]) << 24;
  mBypassed = word != 0;
  return kResultOk;
}
