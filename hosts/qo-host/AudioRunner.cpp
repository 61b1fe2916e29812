/*
 * Runs an instance's process calls through buffers the host owns. The constructor builds
 * double-precision stores the caller reads and writes, plus a second set in the chosen sample size
 * whose pointers go into the bus structures handed to the module. It then sets up a playing 4/4
 * transport, confirms arrangements and starts the instance. Each Process copies the inputs into
 * the module's buffers, fills the outputs with NaN, calls process, copies the outputs back and
 * advances the transport. The output checks read the copied-back doubles.
 */
#include "hosts/qo-host/AudioRunner.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qohost {

namespace {

// The result is indexed bus, then channel, then frame, and every frame starts at zero.
std::vector<std::vector<std::vector<double>>> PlanarStore(const std::vector<int32>& channels, int32 frames)
{
  std::vector<std::vector<std::vector<double>>> store;
  for (int32 n : channels)
  {
    store.emplace_back(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(frames), 0.0));
  }
  return store;
}

}  // namespace

// The capacity leaves room for calls longer than the set-up maximum: maxBlock 512 gives 1040
// frames.
AudioRunner::AudioRunner(PluginInstance& plugin, const RunSettings& settings)
    : mPlugin(plugin), mSettings(settings), mCapacity(2 * settings.maxBlock + 16)
{
  const std::vector<int32> ins = plugin.AudioChannels(kInput);
  const std::vector<int32> outs = plugin.AudioChannels(kOutput);
  mIn = PlanarStore(ins, mCapacity);
  mOut = PlanarStore(outs, mCapacity);
  // Only the store pair for the chosen sample size is bound; the other pair stays empty.
  if (settings.sampleSize == kSample64)
  {
    BindBuffers(mIn64, mInPtr64, mInBuses, ins);
    BindBuffers(mOut64, mOutPtr64, mOutBuses, outs);
  }
  else
  {
    BindBuffers(mIn32, mInPtr32, mInBuses, ins);
    BindBuffers(mOut32, mOutPtr32, mOutBuses, outs);
  }
  // Project time starts at 0 samples.
  mContext.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                   ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid;
  mContext.sampleRate = settings.rate;
  mContext.tempo = settings.tempo;
  mContext.timeSigNumerator = 4;
  mContext.timeSigDenominator = 4;
  plugin.ConfirmArrangements();
  // Without start, the result is kNotInitialized, so Started() reads false.
  mStartResult = settings.start ? plugin.Start(settings.rate, settings.maxBlock, settings.sampleSize, settings.mode)
                                : kNotInitialized;
}

template <class Sample>
void AudioRunner::BindBuffers(std::vector<std::vector<std::vector<Sample>>>& store,
                              std::vector<std::vector<Sample*>>& pointers, std::vector<AudioBusBuffers>& buses,
                              const std::vector<int32>& channels)
{
  store.clear();
  for (int32 n : channels)
  {
    store.emplace_back(static_cast<size_t>(n), std::vector<Sample>(static_cast<size_t>(mCapacity), Sample(0)));
  }
  // Pointers are collected per bus, and each bus takes pointers[b].data() only after all its
  // pushes. The channel vectors are never resized later, so the pointers stay valid.
  pointers.assign(channels.size(), {});
  buses.assign(channels.size(), AudioBusBuffers{});
  for (size_t b = 0; b < channels.size(); ++b)
  {
    for (auto& channel : store[b])
    {
      pointers[b].push_back(channel.data());
    }
    buses[b].numChannels = channels[b];
    if constexpr (sizeof(Sample) == 8)
    {
      buses[b].channelBuffers64 = pointers[b].data();
    }
    else
    {
      buses[b].channelBuffers32 = pointers[b].data();
    }
  }
}

tresult AudioRunner::Process(int32 frames)
{
  const bool wide = mSettings.sampleSize == kSample64;
  // Clamped to the buffers: frames -5 gives 0, and frames 2000 with capacity 1040 gives 1040.
  const int32 copy = std::max(0, std::min(frames, mCapacity));
  // A call with a negative count must leave every frame alone.
  const size_t fill = static_cast<size_t>(frames < 0 ? mCapacity : copy);
  for (size_t b = 0; b < mIn.size(); ++b)
  {
    for (size_t c = 0; c < mIn[b].size(); ++c)
    {
      for (int32 n = 0; n < copy; ++n)
      {
        if (wide)
        {
          mIn64[b][c][static_cast<size_t>(n)] = mIn[b][c][static_cast<size_t>(n)];
        }
        else
        {
          // For 32-bit processing the inputs are narrowed to float.
          mIn32[b][c][static_cast<size_t>(n)] = static_cast<float>(mIn[b][c][static_cast<size_t>(n)]);
        }
      }
    }
  }
  for (size_t b = 0; b < mOut.size(); ++b)
  {
    // Reset on every call, so flags from the previous call cannot exempt a channel from
    // OutputsFinite.
    mOutBuses[b].silenceFlags = 0;
    for (size_t c = 0; c < mOut[b].size(); ++c)
    {
      if (wide)
      {
        // The NaN fill lets OutputsUntouched tell which frames the module wrote.
        std::fill_n(mOut64[b][c].begin(), fill, std::numeric_limits<double>::quiet_NaN());
      }
      else
      {
        std::fill_n(mOut32[b][c].begin(), fill, std::numeric_limits<float>::quiet_NaN());
      }
    }
  }
  ProcessData data{};
  data.processMode = mSettings.mode;
  data.symbolicSampleSize = mSettings.sampleSize;
  data.numSamples = frames;
  data.numInputs = static_cast<int32>(mInBuses.size());
  data.numOutputs = static_cast<int32>(mOutBuses.size());
  // Null pointers stand for no buses.
  data.inputs = mInBuses.empty() ? nullptr : mInBuses.data();
  data.outputs = mOutBuses.empty() ? nullptr : mOutBuses.data();
  data.inputParameterChanges = &mChanges;
  data.inputEvents = &mEvents;
  data.processContext = &mContext;

  const auto before = std::chrono::steady_clock::now();
  const tresult result = mPlugin.Processor()->process(data);
  // Only the time inside process is added to the total.
  mProcessNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - before).count();
  // Queued points are cleared after each call, so each point reaches the module once.
  mChanges.Clear();

  for (size_t b = 0; b < mOut.size(); ++b)
  {
    for (size_t c = 0; c < mOut[b].size(); ++c)
    {
      for (size_t n = 0; n < fill; ++n)
      {
        // Frames the module left untouched come back as NaN.
        mOut[b][c][n] = wide ? mOut64[b][c][n] : mOut32[b][c][n];
      }
    }
  }
  // The transport moves only on a successful call with frames. Project time in quarter notes:
  // 48000 samples at 48000 Hz and 120 BPM give 2.0. The bar position rounds down to a multiple of
  // 4, so 5.5 gives 4.0.
  if (result == kResultOk && frames > 0)
  {
    mContext.projectTimeSamples += frames;
    mContext.projectTimeMusic =
      static_cast<double>(mContext.projectTimeSamples) / mSettings.rate * mSettings.tempo / 60.0;
    mContext.barPositionMusic = std::floor(mContext.projectTimeMusic / 4.0) * 4.0;
  }
  return result;
}

bool AudioRunner::OutputsUntouched(int32 frames) const
{
  for (const auto& bus : mOut)
  {
    for (const auto& channel : bus)
    {
      // The bound is min(frames, capacity); a negative count checks nothing and returns true.
      for (int32 n = 0; n < std::min(frames, mCapacity); ++n)
      {
        if (!std::isnan(channel[static_cast<size_t>(n)]))
        {
          return false;
        }
      }
    }
  }
  return true;
}

bool AudioRunner::OutputsFinite(int32 frames) const
{
  for (size_t b = 0; b < mOut.size(); ++b)
  {
    for (size_t c = 0; c < mOut[b].size(); ++c)
    {
      // Bit c of the bus's silence flags exempts channel c.
      if ((mOutBuses[b].silenceFlags >> c) & 1u)
      {
        continue;
      }
      for (int32 n = 0; n < std::min(frames, mCapacity); ++n)
      {
        if (!std::isfinite(mOut[b][c][static_cast<size_t>(n)]))
        {
          return false;
        }
      }
    }
  }
  return true;
}

void AudioRunner::ClearInputs()
{
  for (auto& bus : mIn)
  {
    for (auto& channel : bus)
    {
      // Zeroes the whole capacity, not just the last call's frames.
      std::fill(channel.begin(), channel.end(), 0.0);
    }
  }
  mChanges.Clear();
}

}  // namespace qohost
