#pragma once
// Host audio buffers and the process-data record of one block.

#include "platform/vst3sdk/VstRecords.h"

#include <vector>

template <class Sample>
class HostBlock
{
public:
  // Channel counts of the host's input and output buses, and the block's frames.
  HostBlock(std::vector<int> inputs, std::vector<int> outputs, int frames)
  {
    Make(inputs, frames, mIn, mInPtr, mInBuses);
    Make(outputs, frames, mOut, mOutPtr, mOutBuses);
    mData.symbolicSampleSize = sizeof(Sample) == 8 ? Vst::kSample64 : Vst::kSample32;
    mData.numSamples = frames;
    mData.numInputs = static_cast<Vst::int32>(mInBuses.size());
    mData.numOutputs = static_cast<Vst::int32>(mOutBuses.size());
    mData.inputs = mInBuses.empty() ? nullptr : mInBuses.data();
    mData.outputs = mOutBuses.empty() ? nullptr : mOutBuses.data();
  }

  Sample* In(int bus, int channel) { return mIn[bus][channel].data(); }
  Sample* Out(int bus, int channel) { return mOut[bus][channel].data(); }
  // Input sample s of channel c is s + 0.25 (c + 1).
  void FillInputs()
  {
    for (auto& bus : mIn)
      for (size_t c = 0; c < bus.size(); ++c)
        for (size_t s = 0; s < bus[c].size(); ++s) bus[c][s] = static_cast<Sample>(s + 0.25 * (c + 1));
  }
  // The host hands a null pointer for one channel of a bus it gives buffers for.
  void NullInput(int bus, int channel) { mInPtr[bus][channel] = nullptr; }
  void NullOutput(int bus, int channel) { mOutPtr[bus][channel] = nullptr; }
  Vst::ProcessData& Data() { return mData; }

private:
  static void Make(const std::vector<int>& counts, int frames, std::vector<std::vector<std::vector<Sample>>>& store,
                   std::vector<std::vector<Sample*>>& pointers, std::vector<Vst::AudioBusBuffers>& buses)
  {
    const size_t length = frames > 0 ? static_cast<size_t>(frames) : 1;
    for (int n : counts) store.emplace_back(static_cast<size_t>(n), std::vector<Sample>(length, Sample(-7)));
    pointers.resize(counts.size());
    buses.resize(counts.size());
    for (size_t b = 0; b < counts.size(); ++b)
    {
      for (auto& channel : store[b]) pointers[b].push_back(channel.data());
      buses[b].numChannels = counts[b];
      if constexpr (sizeof(Sample) == 8)
        buses[b].channelBuffers64 = pointers[b].data();
      else
        buses[b].channelBuffers32 = pointers[b].data();
    }
  }

  std::vector<std::vector<std::vector<Sample>>> mIn, mOut;
  std::vector<std::vector<Sample*>> mInPtr, mOutPtr;
  std::vector<Vst::AudioBusBuffers> mInBuses, mOutBuses;
  Vst::ProcessData mData{};
};
