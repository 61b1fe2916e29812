/*
 * Builds the fake effect's parameters and factory presets, and implements the hooks that record
 * what the VST3 interface calls. Each preset is captured by setting the gain and snapshotting the
 * current state. Processing records each block's size and the transport, and writes outputs whose
 * values show the gain and the channel index.
 */
#include "FakeEffect.h"

#include <cmath>

FakeEffect::FakeEffect(const FakeOptions& o)
    : PlugVST3(o.paramCount, o.channelIO, o.presets, "Fake", "Fake Product", "Fake Maker", 0x10203, 0x466B4566,
               0x466B4D6B, o.latency, o.midi, false, o.instrument, o.sideChain)
{
  Param(kGain)->DefineDouble("Gain", 0.0, -24.0, 12.0, 0.1, "dB", "", 1.0);
  Param(kTime)->DefineDouble("Time", 500.0, 10.0, 5000.0, 1.0, "ms", "Delay", 1.0);
  Param(kTime)->SetShapeExponent(2.0);
  Param(kMode)->DefineEnum("Mode", 1, 4, "", "Delay");
  Param(kMode)->AddDisplayText(0, "zero");
  Param(kMode)->AddDisplayText(1, "one");
  Param(kMode)->AddDisplayText(3, "three");
  Param(kTone)->DefineBool("Tone", false, "", "Tone");
  Param(kTone)->mAutomatable = false;
  for (int32_t i = kFakeParamCount; i < o.paramCount; ++i)
    Param(i)->DefineDouble("Extra", 0.5, 0.0, 1.0, 0.01, "", "", 1.0);

  // Preset i sets the gain to -i dB.
  for (int32_t i = 0; i < o.presets; ++i)
  {
    Param(kGain)->mPlainValue = -static_cast<double>(i);
    AddCurrentStatePresets(i == 0 ? "First" : "Other", 1);
  }
  // Without this reset the live state would keep the last preset's gain instead of 0 dB.
  Param(kGain)->mPlainValue = 0.0;
}

void FakeEffect::ResetProcessing()
{
  ++mResets;
}

void FakeEffect::ParamChanged(int32_t paramIdx, bool fromStateRestore)
{
  mChanges.push_back({paramIdx, fromStateRestore, Param(paramIdx)->mPlainValue});
}

void FakeEffect::ProcessBlockDouble(double** inputs, double** outputs, int32_t nFrames)
{
  mBlocks.push_back(nFrames);
  HostTransport(&mLastTransport);
  const double gain = std::pow(10.0, Param(kGain)->mPlainValue / 20.0);
  const int32_t nIn = mInputChannels.GetSize();
  for (int32_t c = 0; c < mOutputChannels.GetSize(); ++c)
  {
    for (int32_t s = 0; s < nFrames; ++s)
    {
      // Example: a gain of -6 dB gives a factor of about 0.501, so input 1.25 on channel 1 becomes
      // about 0.627 + 1000. Outputs past the last input carry only the 1000 * c offset.
      outputs[c][s] = (c < nIn ? inputs[c][s] * gain : 0.0) + 1000.0 * c;
    }
  }
}
