#pragma once
// Drives an instance's process calls: host buffers for every audio bus in the
// sample size set up, a transport, parameter queues and an empty event list.

#include <vector>

#include "hosts/qo-host/HostObjects.h"
#include "hosts/qo-host/PluginInstance.h"

namespace qohost {

struct RunSettings
{
  double rate = 48000.0;
  int32 maxBlock = 512;
  int32 sampleSize = kSample32;
  double tempo = 120.0;
  int32 mode = kRealtime;
  bool start = true;  // false: buffers only, no set-up
};

class AudioRunner
{
public:
  // Starts processing on the instance with these settings (see Started()).
  AudioRunner(PluginInstance& plugin, const RunSettings& settings);
  ~AudioRunner() { mPlugin.Stop(); }

  tresult StartResult() const { return mStartResult; }
  bool Started() const { return mStartResult == kResultOk; }
  const RunSettings& Settings() const { return mSettings; }

  int32 InputBuses() const { return static_cast<int32>(mIn.size()); }
  int32 OutputBuses() const { return static_cast<int32>(mOut.size()); }
  int32 InputChannels(int32 bus) const { return static_cast<int32>(mIn[static_cast<size_t>(bus)].size()); }
  int32 OutputChannels(int32 bus) const { return static_cast<int32>(mOut[static_cast<size_t>(bus)].size()); }
  // The caller's view of the audio, as doubles; inputs are silent unless filled.
  double* Input(int32 bus, int32 channel) { return mIn[static_cast<size_t>(bus)][static_cast<size_t>(channel)].data(); }
  const double* Output(int32 bus, int32 channel) const
  {
    return mOut[static_cast<size_t>(bus)][static_cast<size_t>(channel)].data();
  }
  // Frames the buffers hold: beyond the set-up maximum, for over-long calls.
  int32 Capacity() const { return mCapacity; }

  // Queued for the next process call, then cleared.
  ParameterChanges& Changes() { return mChanges; }

  // Fills the module's output buffers with NaN, runs one process call, copies the
  // outputs back and advances the transport.
  tresult Process(int32 frames);
  // Nanoseconds spent inside the module's process calls so far.
  double ProcessNanoseconds() const { return mProcessNs; }
  // The module's output buffers still hold the NaN fill over frames (untouched).
  bool OutputsUntouched(int32 frames) const;
  // Every output sample of the last call is finite, except in channels flagged silent.
  bool OutputsFinite(int32 frames) const;
  // Silent inputs, and no pending queue points.
  void ClearInputs();

private:
  template <class Sample>
  void BindBuffers(std::vector<std::vector<std::vector<Sample>>>& store, std::vector<std::vector<Sample*>>& pointers,
                   std::vector<AudioBusBuffers>& buses, const std::vector<int32>& channels);

  PluginInstance& mPlugin;
  RunSettings mSettings;
  tresult mStartResult;
  int32 mCapacity;
  std::vector<std::vector<std::vector<double>>> mIn, mOut;
  std::vector<std::vector<std::vector<float>>> mIn32, mOut32;
  std::vector<std::vector<std::vector<double>>> mIn64, mOut64;
  std::vector<std::vector<float*>> mInPtr32, mOutPtr32;
  std::vector<std::vector<double*>> mInPtr64, mOutPtr64;
  std::vector<AudioBusBuffers> mInBuses, mOutBuses;
  ParameterChanges mChanges;
  EventList mEvents;
  ProcessContext mContext{};
  double mProcessNs = 0;
};

}  // namespace qohost
