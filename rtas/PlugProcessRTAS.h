#pragma once

#include "rtas/PlugProcess.h"

// The real-time process the effect types create.
class PlugProcessRTAS : public PlugProcess, public rtas::CEffectProcessRTAS
{
public:
  explicit PlugProcessRTAS(int32_t plugInId);

  // The host's maximum real-time block.
  int32_t BlockSize() override;
  // From the transport client; without one tempo 0, position 0, and the
  // meter and transport record left as they are.
  double Tempo() override;
  void TimeSignature(int32_t* numerator, int32_t* denominator) override;
  int32_t SamplePosition() override;
  void Transport(double* samplePosition, double* tempo, double* quarterNotePos, double* barStartPos, int32_t* numerator,
                 int32_t* denominator, double* loopStartPos, double* loopEndPos, bool* playing, bool* looping) override;

  void RenderAudio(float** inputs, float** outputs, int32_t frames) override;
  int32_t IsControlAutomatable(int32_t controlIndex, int16_t* result) override;
  int32_t LatencySamples(int32_t* samples) override;
  // The client's buffered MIDI to the effect.
  void DeliverMidi();
};

// The offline process: present for offline types, which the group declares none of.
class PlugProcessAS : public PlugProcess, public rtas::CEffectProcessAS
{
public:
  explicit PlugProcessAS(int32_t plugInId);
  ~PlugProcessAS() override;

  int32_t BlockSize() override { return 8192; }
  double Tempo() override { return 120.0; }
  void TimeSignature(int32_t* numerator, int32_t* denominator) override;
  int32_t SamplePosition() override { return 0; }
  void Transport(double* samplePosition, double* tempo, double* quarterNotePos, double* barStartPos, int32_t* numerator,
                 int32_t* denominator, double* loopStartPos, double* loopEndPos, bool* playing, bool* looping) override;
  int32_t RenderAudio(bool bypassed) override;

private:
  // One pointer per channel of the widest stem format.
  static constexpr int32_t kMaxChannels = 8;
  float** mInputs = nullptr;
  float** mOutputs = nullptr;
};
