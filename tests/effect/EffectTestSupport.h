#pragma once

#include "effect/QuorlaOrvane.h"
#include "tests/support/TestEditor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The effect with its processing state open to tests.
class EffectProbe : public QuorlaOrvane
{
public:
  using QuorlaOrvane::mAllpassStateL;
  using QuorlaOrvane::mBufferRate;
  using QuorlaOrvane::mDelayLength;
  using QuorlaOrvane::mDelayLineL;
  using QuorlaOrvane::mDelayLineR;
  using QuorlaOrvane::mHostTempo;
  using QuorlaOrvane::mLfoIncrement;
  using QuorlaOrvane::mLfoPhase;
  using QuorlaOrvane::mMeterAttack;
  using QuorlaOrvane::mMeterControl;
  using QuorlaOrvane::mMeterEnvelope;
  using QuorlaOrvane::mMeterRelease;
  using QuorlaOrvane::mNoiseScale;
  using QuorlaOrvane::mNoiseState;
  using QuorlaOrvane::mSmoothers;
  using QuorlaOrvane::mWideLanes;
  using QuorlaOrvane::mWritePosL;
  using QuorlaOrvane::mWritePosR;
  using QuorlaOrvane::mZeroRunL;
};

struct Stereo
{
  std::vector<double> left;
  std::vector<double> right;
};

// An effect set up for processing at the rate, with blocks of up to maxBlock frames.
std::unique_ptr<EffectProbe> MakeEffect(double sampleRate, int32_t maxBlock = 4096);

// Sets a plain value and tells the effect, as a state restore does.
void SetPlain(QuorlaOrvane& effect, int32_t paramIdx, double value);

// Runs the input through the core's 64-bit block path in blocks of blockSize frames.
Stereo Render(QuorlaOrvane& effect, const Stereo& input, int32_t blockSize = 512);

Stereo Silence(int32_t frames);
// Deterministic noise-like input (the same recurrence as tools/delay-reference.py).
Stereo TestSignal(int32_t frames);

// SHA-256 of the output as little-endian doubles, left and right interleaved.
std::string HashOf(const Stereo& output);

// The noise terms added to the outputs after a reset, in order (left, right, left, ...).
std::vector<double> NoiseTerms(int32_t count);

enum class EditorCallKind
{
  Push,
  Gray,
  PushValue,
  MarkAllDirty,
};

struct EditorCall
{
  EditorCallKind kind;
  int32_t index;
  double value;
  bool flag;  // normalised for pushes, gray for gray calls

  bool operator==(const EditorCall& other) const;
};

// Records the calls the effect makes into its editor.
class RecordingEditor : public TestEditor
{
public:
  void PushParamToControls(int32_t paramIdx, double value, bool normalized) override;
  void PushValueToControl(int32_t controlIdx, double normalized) override;
  void MarkAllControlsDirty() override;
  void GrayParamControls(int32_t paramIdx, bool gray) override;

  // Calls other than the meter pushes and dirty marks that blocks make.
  std::vector<EditorCall> ParamCalls() const;

  std::vector<EditorCall> mCalls;
};
