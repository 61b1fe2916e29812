/*
 * Builds and drives effects for the processing tests. A new effect is given its rate and block
 * size and then reset. Render binds each slice of a stereo buffer in turn and processes it, and
 * the signal, hash and noise helpers give deterministic inputs and expectations. RecordingEditor
 * appends every editor call it receives to mCalls, in order, for tests to compare.
 */
#include "tests/effect/EffectTestSupport.h"

#include "tests/effect/Sha256.h"

#include <cstring>

std::unique_ptr<EffectProbe> MakeEffect(double sampleRate, int32_t maxBlock)
{
  auto effect = std::make_unique<EffectProbe>();
  effect->StoreSampleRate(sampleRate);
  effect->SetMaxBlockSize(maxBlock);
  effect->ResetProcessing();
  return effect;
}

void SetPlain(QuorlaOrvane& effect, int32_t paramIdx, double value)
{
  effect.Param(paramIdx)->mPlainValue = value;
  effect.ParamChanged(paramIdx, false);
}

Stereo Render(QuorlaOrvane& effect, const Stereo& input, int32_t blockSize)
{
  const int32_t frames = static_cast<int32_t>(input.left.size());
  // Copied because the bound input pointers are non-const.
  Stereo in = input;
  Stereo out{std::vector<double>(frames), std::vector<double>(frames)};
  for (int32_t start = 0; start < frames; start += blockSize)
  {
    // The last block is shorter when frames is not a multiple of blockSize: 1000 frames at 512
    // give blocks of 512 and 488.
    const int32_t n = frames - start < blockSize ? frames - start : blockSize;
    // Buffers are rebound for every block, pointing at that block's offset into the whole signal.
    double* ins[2] = {in.left.data() + start, in.right.data() + start};
    double* outs[2] = {out.left.data() + start, out.right.data() + start};
    effect.BindInputBuffers(0, 2, ins, n);
    effect.BindOutputBuffers(0, 2, outs);
    effect.ProcessBoundBuffers(0.0, n);
  }
  return out;
}

Stereo Silence(int32_t frames)
{
  return Stereo{std::vector<double>(frames), std::vector<double>(frames)};
}

Stereo TestSignal(int32_t frames)
{
  Stereo s = Silence(frames);
  uint32_t seed = 12345;
  for (int32_t i = 0; i < frames; ++i)
  {
    // Linear congruential step masked to 31 bits, so seed stays in 0..2^31-1 and noise in [-1, 1].
    seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
    const double noise = (seed / 2147483647.0) * 2.0 - 1.0;
    s.left[i] = 0.5 * noise;
    // Every third frame (i divisible by 3) the right channel is a constant 0.75; otherwise it is
    // inverted, scaled noise, so the channels differ.
    s.right[i] = i % 3 ? -0.25 * noise : 0.75;
  }
  return s;
}

std::string HashOf(const Stereo& output)
{
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i < output.left.size(); ++i)
  {
    for (double v : {output.left[i], output.right[i]})
    {
      unsigned char b[8];
      std::memcpy(b, &v, 8);  // every target is little-endian
      bytes.insert(bytes.end(), b, b + 8);
    }
  }
  return Sha256Hex(bytes.data(), bytes.size());
}

std::vector<double> NoiseTerms(int32_t count)
{
  std::vector<double> terms;
  uint32_t a = 0x67452301u, b = 0xEFCDAB89u;
  for (int32_t i = 0; i < count; ++i)
  {
    // Each term comes from b alone, read as a signed 32-bit value and scaled. The pair then
    // advances by a ^= b, b += a, starting from the values definition_test expects in mNoiseState.
    terms.push_back(static_cast<int32_t>(b) * (0x1.00000001p-31 * 1e-7));
    a ^= b;
    b += a;
  }
  return terms;
}

bool EditorCall::operator==(const EditorCall& other) const
{
  return kind == other.kind && index == other.index && value == other.value && flag == other.flag;
}

void RecordingEditor::PushParamToControls(int32_t paramIdx, double value, bool normalized)
{
  mCalls.push_back({EditorCallKind::Push, paramIdx, value, normalized});
}

void RecordingEditor::PushValueToControl(int32_t controlIdx, double normalized)
{
  mCalls.push_back({EditorCallKind::PushValue, controlIdx, normalized, false});
}

void RecordingEditor::MarkAllControlsDirty()
{
  mCalls.push_back({EditorCallKind::MarkAllDirty, -1, 0.0, false});
}

void RecordingEditor::GrayParamControls(int32_t paramIdx, bool gray)
{
  mCalls.push_back({EditorCallKind::Gray, paramIdx, 0.0, gray});
}

std::vector<EditorCall> RecordingEditor::ParamCalls() const
{
  std::vector<EditorCall> calls;
  for (const EditorCall& call : mCalls)
  {
    // Keeps only Push and Gray calls, dropping the PushValue and MarkAllDirty calls.
    if (call.kind == EditorCallKind::Push || call.kind == EditorCallKind::Gray) calls.push_back(call);
  }
  return calls;
}
