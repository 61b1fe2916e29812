// The audio side applies presets under the instance lock while the editor
// side loads programs into them, saves over them and reads the list.
#include "core/IPlugBase.h"
#include "tests/core/FileBytes.h"
#include "tests/core/StatePlug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kParams = 4;
constexpr int32_t kSlots = 4;
constexpr int kRounds = 1500;

// Every parameter alike, so any consistent state holds one value throughout.
class UniformPlug : public TestHostPlug
{
public:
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

bool StatesAlike(const ChunkBuffer& list, int32_t slots)
{
  int32_t pos = 0;
  for (int32_t s = 0; s < slots; ++s)
  {
    WDL_String name;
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
    for (int32_t i = 0; i < kParams; ++i) plug.Param(i)->mPlainValue = 100.0 * s;
    plug.AddCurrentStatePresets("Preset", 1);
  }

  std::atomic<bool> editorDone{false};
  std::atomic<int> mixedAfterApply{0};
  std::thread audio([&] {
    for (int round = 0; !editorDone || round < kRounds; ++round)
    {
      WDL_MutexLock block(&plug.mPlugLock);
      plug.ApplyPreset(round % kSlots);
      if (!plug.ValuesAlike()) ++mixedAfterApply;
    }
  });

  int mixedLists = 0;
  for (int round = 0; round < kRounds; ++round)
  {
    const float normalized = static_cast<float>(round % 1000) / 1000.0f;
    ChunkBuffer image;
    SetBytes(&image, FloatProgramBytes(kStatePlugCode, "Loaded", std::vector<float>(kParams, normalized)));
    EXPECT_TRUE(plug.ReadProgramImage(&image));
    if (round % 3 == 0) plug.ModifyCurrentPreset("Saved");
    if (round % 7 == 0) plug.ApplyPresetByName("Saved");
    ChunkBuffer list;
    plug.SerializePresets(&list);
    if (!StatesAlike(list, kSlots)) ++mixedLists;
  }
  editorDone = true;
  audio.join();

  EXPECT_EQ(mixedAfterApply, 0);
  EXPECT_EQ(mixedLists, 0);
  EXPECT_TRUE(plug.ValuesAlike());
}

}  // namespace
