// The audio side applies presets under the instance lock while the editor
// side loads programs into them, saves over them and reads the list; and
// every preset operation waits for that lock.
#include "core/PlugBase.h"
#include "tests/core/FileBytes.h"
#include "tests/core/StatePlug.h"
#include "tests/support/LockProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Four parameters and four slots; the editor side runs 1500 rounds, and the audio side runs at
// least as many.
constexpr int32_t kParams = 4;
constexpr int32_t kSlots = 4;
constexpr int kRounds = 1500;

// Every parameter alike, so any consistent state holds one value throughout.
class UniformPlug : public TestHostPlug
{
public:
  // Every parameter gets the same 0..1000 range with step 1, so a loaded normalised value lands on
  // the same plain value in all of them.
  UniformPlug() : TestHostPlug(kParams, "1-1 2-2", kSlots, "Uniform", "", "", 0x10300, kStatePlugCode)
  {
    for (int32_t i = 0; i < kParams; ++i) Param(i)->DefineDouble("p", 0.0, 0.0, 1000.0, 1.0, "", "", 1.0);
  }

  bool ValuesAlike()
  {
    for (int32_t i = 1; i < kParams; ++i)
      if (Param(i)->mPlainValue != Param(0)->mPlainValue) return false;
    return true;
  }
};

// Walks a serialised preset list: for each slot a name and an in-use byte, then kParams doubles
// only for slots in use. It fails on a slot with mixed values, on a read past the end (a negative
// position) or on leftover bytes, so a list written mid-change returns false.
bool StatesAlike(const ChunkBuffer& list, int32_t slots)
{
  int32_t pos = 0;
  for (int32_t s = 0; s < slots; ++s)
  {
    CoreString name;
    uint8_t inUse = 0;
    pos = list.Get(&inUse, list.GetStr(&name, pos));
    double first = 0, value = 0;
    for (int32_t i = 0; i < kParams && pos >= 0 && inUse; ++i)
    {
      pos = list.Get(&value, pos);
      if (i == 0) first = value;
      if (value != first) return false;
    }
    if (pos < 0) return false;
  }
  return pos == list.Size();
}

TEST(PresetThreads, AudioSideAppliesPresetsWhileTheEditorChangesThem)
{
  UniformPlug plug;
  for (int32_t s = 0; s < kSlots; ++s)
  {
    // Slot s holds 100 * s in every parameter.
    for (int32_t i = 0; i < kParams; ++i) plug.Param(i)->mPlainValue = 100.0 * s;
    plug.AddCurrentStatePresets("Preset", 1);
  }

  std::atomic<bool> editorDone{false};
  std::atomic<int> mixedAfterApply{0};
  std::thread audio([&] {
    // Keeps applying until the editor side is done and for at least kRounds rounds. Each apply and
    // check runs under the instance lock, as an audio block would.
    for (int round = 0; !editorDone || round < kRounds; ++round)
    {
      CoreMutexLock block(&plug.mPlugLock);
      plug.ApplyPreset(round % kSlots);
      if (!plug.ValuesAlike()) ++mixedAfterApply;
    }
  });

  int mixedLists = 0;
  for (int round = 0; round < kRounds; ++round)
  {
    // Round 250, for example, gives 0.25, which loads as plain 250 in every parameter.
    const float normalized = static_cast<float>(round % 1000) / 1000.0f;
    ChunkBuffer image;
    SetBytes(&image, FloatProgramBytes(kStatePlugCode, "Loaded", std::vector<float>(kParams, normalized)));
    EXPECT_TRUE(plug.ReadProgramImage(&image));
    // Every third round saves the loaded values over the current slot, and every seventh applies a
    // slot by a name that may not exist yet.
    if (round % 3 == 0) plug.ModifyCurrentPreset("Saved");
    if (round % 7 == 0) plug.ApplyPresetByName("Saved");
    ChunkBuffer list;
    plug.SerializePresets(&list);
    if (!StatesAlike(list, kSlots)) ++mixedLists;
  }
  editorDone = true;
  // Joined before the final check so that no apply runs during it.
  audio.join();

  EXPECT_EQ(mixedAfterApply, 0);
  EXPECT_EQ(mixedLists, 0);
  EXPECT_TRUE(plug.ValuesAlike());
}

// Each operation, started while another thread holds the instance lock (as
// the audio thread does for a whole block), waits for it before it finishes.
TEST(PresetThreads, EveryPresetOperationWaitsForTheInstanceLock)
{
  // The program and bank files are written once from a source with two presets, so the load
  // operations have valid input.
  const std::string program = testing::TempDir() + "locked.fxp";
  const std::string bank = testing::TempDir() + "locked.fxb";
  const CoreString programPath(program.c_str());
  const CoreString bankPath(bank.c_str());
  StatePlug source(true, 4);
  source.AddCurrentStatePresets("Start", 2);
  ASSERT_TRUE(source.SaveProgramFile(&programPath));
  ASSERT_TRUE(source.SaveBankFile(&bankPath));
  ChunkBuffer state, list;
  source.WriteState(&state);
  source.SerializePresets(&list);

  const struct
  {
    const char* what;
    std::function<void(StatePlug&)> call;
  } operations[] = {
    {"apply", [](StatePlug& p) { p.ApplyPreset(1); }},
    {"apply a free slot", [](StatePlug& p) { p.ApplyPreset(3); }},
    {"apply by name", [](StatePlug& p) { p.ApplyPresetByName("Start"); }},
    {"modify", [](StatePlug& p) { p.ModifyCurrentPreset("Saved"); }},
    {"add the current state", [](StatePlug& p) { p.AddCurrentStatePresets("Added", 1); }},
    {"make from base64", [](StatePlug& p) { p.MakePresetFromBlob("Blob", "AAAA", 8); }},
    {"add from a chunk", [&](StatePlug& p) { p.AddPresetFromChunk("Chunk", &state); }},
    {"add from values", [](StatePlug& p) { p.AddPresetFromValues("Values", 100.0, 1, 0, 0.0); }},
    {"make from named values", [](StatePlug& p) { p.MakePresetFromNamedParams("Named", 1, 0, 100.0); }},
    {"fill", [](StatePlug& p) { p.FillUnusedPresets(); }},
    {"remove", [](StatePlug& p) { p.RemoveUnusedPresets(); }},
    {"serialise the values",
     [](StatePlug& p) {
       ChunkBuffer out;
       p.SerializeParamValues(&out);
     }},
    {"unserialise the values", [&](StatePlug& p) { p.UnserializeParams(&state, 0); }},
    {"serialise the presets",
     [](StatePlug& p) {
       ChunkBuffer out;
       p.SerializePresets(&out);
     }},
    {"unserialise the presets", [&](StatePlug& p) { p.UnserializePresets(&list, 0); }},
    {"load a program file", [&](StatePlug& p) { p.LoadProgramFile(&programPath); }},
    {"load a bank file", [&](StatePlug& p) { p.LoadBankFile(&bankPath); }},
    {"save a program file", [&](StatePlug& p) { p.SaveProgramFile(&programPath); }},
    {"save a bank file", [&](StatePlug& p) { p.SaveBankFile(&bankPath); }},
  };
  for (const auto& operation : operations)
  {
    // Each operation gets a fresh instance with two presets in four slots, so slot 3 is free and
    // removal and filling have work to do. RunWhileHolding must report that the call waited for
    // the held lock.
    StatePlug plug(true, 4);
    plug.AddCurrentStatePresets("Start", 2);
    EXPECT_EQ(RunWhileHolding(&plug.mPlugLock, [&] { operation.call(plug); }), WhileLocked::Waited) << operation.what;
  }
  // Removes the temporary files.
  std::remove(program.c_str());
  std::remove(bank.c_str());
}

}  // namespace
