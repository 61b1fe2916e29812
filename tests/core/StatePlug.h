/*
 * Supplies a four-parameter test effect that records which parameters the core reported as changed
 * and how many presets were applied, plus helpers that set and read plain values directly.
 * PlugSnapshot captures values, preset slots, the current preset and the preset-change host calls,
 * so a test can assert that a rejected read left everything as it was. The free functions move
 * bytes into and out of a ChunkBuffer and build raw state from doubles.
 */
#pragma once

#include "core/ChunkBuffer.h"
#include "tests/support/TestHostPlug.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

constexpr int32_t kStatePlugCode = 0x51745374;  // "QtSt"

// A small effect for the state code: four parameters of every kind, three
// preset slots by default, and a record of the hooks the core calls.
class StatePlug : public TestHostPlug
{
public:
  // doesStateChunks is passed through to the base, and nPresets sets the number of preset slots.
  explicit StatePlug(bool doesStateChunks = false, int32_t nPresets = 3)
      : TestHostPlug(4, "1-1 2-2", nPresets, "StatePlug", "", "Maker", 0x10300, kStatePlugCode, 0x4d6b7231, 0, false,
                     doesStateChunks)
  {
    Param(0)->DefineDouble("Time", 250.0, 10.0, 5000.0, 1.0, "ms", "", 2.0);
    Param(1)->DefineEnum("Sync", 2, 10, "", "");
    Param(2)->DefineBool("Link", false, "", "");
    Param(3)->DefineDouble("Level", 0.0, -30.0, 6.0, 0.1, "dB", "", 1.0);
  }

  // Calls the base first so its handling still runs, then records the change: index 2 with the
  // restore flag is stored as 2, without it as -3.
  void ParamChanged(int32_t paramIdx, bool fromStateRestore) override
  {
    TestHostPlug::ParamChanged(paramIdx, fromStateRestore);
    mChanged.push_back(fromStateRestore ? paramIdx : -1 - paramIdx);
  }
  void PresetApplied() override { ++mPresetsApplied; }

  // Writes plain values with no change notification; values.size() must not exceed ParamCount().
  void SetValues(const std::vector<double>& values)
  {
    for (size_t i = 0; i < values.size(); ++i) Param(static_cast<int32_t>(i))->mPlainValue = values[i];
  }
  std::vector<double> Values()
  {
    std::vector<double> values;
    for (int32_t i = 0; i < ParamCount(); ++i) values.push_back(Param(i)->mPlainValue);
    return values;
  }
  // Counts the PresetChange calls the base recorded in mCalls.
  int PresetChangesToldToHost() const
  {
    int n = 0;
    for (const HostCall& call : mCalls) n += call.kind == HostCallKind::PresetChange;
    return n;
  }

  // Parameter indexes told with the restore flag; -1 - index without it.
  std::vector<int32_t> mChanged;
  int mPresetsApplied = 0;
};

// Everything a reader may change, for comparing before and after.
struct PlugSnapshot
{
  // Values are kept as bit patterns, so a NaN compares equal to itself and -0.0 differs from 0.0.
  std::vector<uint64_t> valueBits;
  std::vector<bool> inUse;
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> states;
  int32_t currentPreset;
  int presetChangesTold;

  explicit PlugSnapshot(StatePlug& plug)
      : currentPreset(plug.mCurrentPreset), presetChangesTold(plug.PresetChangesToldToHost())
  {
    for (double value : plug.Values())
    {
      uint64_t bits;
      std::memcpy(&bits, &value, sizeof(bits));
      valueBits.push_back(bits);
    }
    for (int32_t i = 0; i < plug.PresetCount(); ++i)
    {
      const PresetSlot* slot = plug.mPresetSlots.Get(i);
      inUse.push_back(slot->mInUse);
      names.push_back(slot->mPresetName);
      // Each slot's chunk bytes are copied into the snapshot's own vector.
      states.emplace_back(slot->mChunk.Data(), slot->mChunk.Data() + slot->mChunk.Size());
    }
  }
  bool operator==(const PlugSnapshot& o) const
  {
    return valueBits == o.valueBits && inUse == o.inUse && names == o.names && states == o.states &&
           currentPreset == o.currentPreset && presetChangesTold == o.presetChangesTold;
  }
};

inline std::vector<uint8_t> BytesOf(const ChunkBuffer& chunk)
{
  return std::vector<uint8_t>(chunk.Data(), chunk.Data() + chunk.Size());
}

inline void SetBytes(ChunkBuffer* chunk, const std::vector<uint8_t>& bytes)
{
  // Clears first so the chunk holds exactly the given bytes.
  chunk->Clear();
  chunk->PutBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The parameter state of the given values: little-endian float64s.
inline std::vector<uint8_t> StateBytes(const std::vector<double>& values)
{
  std::vector<uint8_t> bytes(values.size() * 8);
  // Skips memcpy when there are no values, since data() may then be null.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}
