#pragma once

#include "platform/containers/CoreHeapBuf.h"
#include "platform/containers/CoreString.h"

#include <cstdint>
#include <cstring>

// One legal input/output channel count pair of the channel string.
struct ChannelIOPair
{
  int32_t mInputs = 0;
  int32_t mOutputs = 0;
};

// Binding record of one input channel. mSlot is the channel's own entry of
// the plug-in's input pointers.
struct InputChannel
{
  bool mIsConnected = false;
  double** mSlot = nullptr;
  CoreTypedBuf<double> mScratchBuffer;
  CoreString mChannelName;
};

// Binding record of one output channel; mHostFloatBuffer receives converted
// output in the 32-bit path.
struct OutputChannel
{
  bool mIsConnected = false;
  double** mSlot = nullptr;
  float* mHostFloatBuffer = nullptr;
  CoreTypedBuf<double> mScratchBuffer;
  CoreString mChannelName;
};

// Silence in the whole of a scratch buffer.
inline void ClearScratch(CoreTypedBuf<double>* scratch)
{
  if (scratch->GetSize() > 0) std::memset(scratch->Get(), 0, sizeof(double) * static_cast<size_t>(scratch->GetSize()));
}

// Channel i of a host's list of buffers, from offset on; null where the host
// gives none, which the binders take as an unconnected channel for the block.
inline float* HostChannel(float* const* list, int32_t count, int32_t i, int32_t offset)
{
  float* buffer = list && i < count ? list[i] : nullptr;
  return buffer ? buffer + offset : nullptr;
}
