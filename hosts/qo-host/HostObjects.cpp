/*
 * Implements the objects qo-host hands to a module: the application name, a handler that counts
 * edits and restarts, a byte stream with a cursor and an optional write limit, and
 * parameter-change lists. A ParameterChanges holds a fixed number of queues made up front, and
 * each queue holds up to 64 points ordered by sample offset. Add finds or claims the queue for an
 * id and then inserts one point into it. Clear and Reset only zero the counts, so queues are
 * reused without allocating.
 */
#include "hosts/qo-host/HostObjects.h"

#include <algorithm>
#include <cstring>

#include "platform/vst3sdk/VstStrings.h"

namespace qohost {

tresult PLUGIN_API HostApplication::getName(String128 name)
{
  // Str8ToStr16 writes "qo-host" into the String128 the caller supplies.
  Str8ToStr16(name, "qo-host");
  return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj)
{
  // obj is cleared so the caller never sees a stale pointer; no object is ever made here.
  if (obj)
  {
    *obj = nullptr;
  }
  return kNotImplemented;
}

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID)
{
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID, ParamValue)
{
  // Only performEdit and restartComponent are counted; beginEdit and endEdit just succeed.
  ++edits;
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID)
{
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32)
{
  ++restarts;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  if (numBytesRead)
  {
    *numBytesRead = 0;
  }
  if (!buffer || numBytes < 0)
  {
    return kInvalidArgument;
  }
  // left can be negative when a seek moved past the end; the clamp then makes n zero.
  const int64 left = static_cast<int64>(mData.size()) - mPos;
  const int32 n = static_cast<int32>(std::max<int64>(0, std::min<int64>(numBytes, left)));
  // A read gets whatever is left: with 10 bytes at position 8, a read of 4 returns kResultOk with
  // 2 bytes read; the next read finds nothing and returns kResultFalse. A read of 0 bytes
  // succeeds.
  if (n == 0 && numBytes > 0)
  {
    return kResultFalse;
  }
  std::memcpy(buffer, mData.data() + mPos, static_cast<size_t>(n));
  mPos += n;
  if (numBytesRead)
  {
    *numBytesRead = n;
  }
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  if (numBytesWritten)
  {
    *numBytesWritten = 0;
  }
  // A null buffer is accepted only for a write of 0 bytes.
  if ((!buffer && numBytes > 0) || numBytes < 0)
  {
    return kInvalidArgument;
  }
  int32 n = numBytes;
  if (mWriteLimit >= 0)
  {
    // The limit is counted from the start of the stream. With a limit of 10 at position 8, a write
    // of 4 is cut to 2; when writes are set to refuse, it returns kResultFalse with nothing
    // written.
    n = static_cast<int32>(std::max<int64>(0, std::min<int64>(n, mWriteLimit - mPos)));
    if (n < numBytes && mRefuseOverLimit)
    {
      return kResultFalse;
    }
  }
  if (mPos + n > static_cast<int64>(mData.size()))
  {
    // Writing after a seek past the end grows the vector, and resize fills the gap with zero
    // bytes.
    mData.resize(static_cast<size_t>(mPos + n));
  }
  if (n > 0)
  {
    std::memcpy(mData.data() + mPos, buffer, static_cast<size_t>(n));
  }
  mPos += n;
  if (numBytesWritten)
  {
    *numBytesWritten = n;
  }
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
  // With 10 bytes stored, seek(-3, kIBSeekEnd) lands at 7. Seeking past the end is allowed; a
  // position below zero or an unknown mode is refused.
  const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? mPos : static_cast<int64>(mData.size());
  if (mode < kIBSeekSet || mode > kIBSeekEnd || base + pos < 0)
  {
    return kInvalidArgument;
  }
  mPos = base + pos;
  if (result)
  {
    *result = mPos;
  }
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
  if (!pos)
  {
    return kInvalidArgument;
  }
  *pos = mPos;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
  // Only indexes below the current point count are valid, even though the arrays hold 64 entries.
  if (index < 0 || index >= mCount)
  {
    return kInvalidArgument;
  }
  sampleOffset = mOffsets[index];
  value = mValues[index];
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
  int32 at = 0;
  // Finds the first point whose offset is not below the new one. With offsets {0, 16}, adding 8
  // stops at index 1; 16 moves to index 2 and 8 takes index 1.
  while (at < mCount && mOffsets[at] < sampleOffset)
  {
    ++at;
  }
  // An equal offset replaces that point's value and keeps the count, so this case succeeds even
  // when the queue is full.
  if (at < mCount && mOffsets[at] == sampleOffset)
  {
    mValues[at] = value;
    index = at;
    return kResultOk;
  }
  if (mCount == kCapacity)
  {
    return kResultFalse;
  }
  // The points above the insertion index are shifted up one slot, from the top down.
  for (int32 i = mCount; i > at; --i)
  {
    mOffsets[i] = mOffsets[i - 1];
    mValues[i] = mValues[i - 1];
  }
  mOffsets[at] = sampleOffset;
  mValues[at] = value;
  ++mCount;
  index = at;
  return kResultOk;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
  // Returns null for an index outside the queues in use.
  return index >= 0 && index < mCount ? &mQueues[static_cast<size_t>(index)] : nullptr;
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
  // One queue per id: an id already present gets its existing queue back.
  for (int32 i = 0; i < mCount; ++i)
  {
    if (mQueues[static_cast<size_t>(i)].getParameterId() == id)
    {
      index = i;
      return &mQueues[static_cast<size_t>(i)];
    }
  }
  if (mCount == static_cast<int32>(mQueues.size()))
  {
    return nullptr;
  }
  index = mCount++;
  ParamValueQueue& queue = mQueues[static_cast<size_t>(index)];
  // A slot freed by Clear is reused, and Reset empties it for the new id.
  queue.Reset(id);
  return &queue;
}

bool ParameterChanges::Add(ParamID id, int32 offset, ParamValue value)
{
  int32 index = 0;
  IParamValueQueue* queue = addParameterData(id, index);
  // False when no queue is left for a new id, or when the queue is full and the offset is new.
  return queue && queue->addPoint(offset, value, index) == kResultOk;
}

}  // namespace qohost
