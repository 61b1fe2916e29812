/*
 * Tests how the plug-in's process saves and restores its parameters as an RTAS state chunk, and
 * how it answers host calls made with null pointers. WriteChunk asks for the size, allocates
 * exactly that, stamps the id and lets the process fill the chunk. AsChunk views those bytes as a
 * chunk, and Values snapshots every parameter's plain value. The tests read, compare and damage
 * the bytes, then use the change counter and the control log to show whether a read changed
 * anything. Other tests race host automation against editor edits, run one table of null-pointer
 * calls on both the plug-in's process and a library default, and check the resize token byte by
 * byte.
 */
#include "tests/rtas/RtasFixture.h"

#include "effect/QuorlaOrvane.h"
#include "graphics/IGraphics.h"
#include "rtas/PlugCustomUI.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

using namespace rtas_test;

namespace {

// The plug-in's only chunk id. Size, write, read and compare all refuse any other id with -7157.
constexpr int32_t kQoVn = rtas::FourCC("QoVn");

// A chunk as the host keeps it: exactly the size it was told.
std::vector<uint8_t> WriteChunk(Instance& instance)
{
  int32_t size = 0;
  // The size covers the whole chunk: a 56-byte header, then one 8-byte double per parameter. With
  // 17 parameters that is 56 + 136 = 192.
  EXPECT_EQ(instance.owned->StateChunkSize(kQoVn, &size), 0);
  std::vector<uint8_t> bytes(size);
  auto* chunk = reinterpret_cast<rtas::SFicPlugInChunk*>(bytes.data());
  // The id is stamped before the write, as the host does; the write is given only this buffer.
  rtas::SetChunkId(chunk, kQoVn);
  EXPECT_EQ(instance.owned->WriteStateChunk(kQoVn, chunk), 0);
  return bytes;
}

rtas::SFicPlugInChunk* AsChunk(std::vector<uint8_t>& bytes)
{
  return reinterpret_cast<rtas::SFicPlugInChunk*>(bytes.data());
}

std::vector<double> Values(const Instance& instance)
{
  std::vector<double> values;
  for (int32_t i = 0; i < DelayParamCount; ++i) values.push_back(instance.Param(i)->mPlainValue);
  return values;
}

TEST(RtasChunk, OneChunkOfThePlugInsId)
{
  Instance instance;
  int32_t count = 0, id = 0;
  EXPECT_EQ(instance.owned->StateChunkCount(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(instance.owned->StateChunkId(1, &id), 0);
  EXPECT_EQ(id, kQoVn);
  // Chunk indexes start at 1, so index 0 is refused.
  EXPECT_EQ(instance.owned->StateChunkId(0, &id), -7157);
  int32_t size = 0;
  EXPECT_EQ(instance.owned->StateChunkSize(kQoVn, &size), 0);
  EXPECT_EQ(size, 192);
}

TEST(RtasChunk, RoundTripThroughAFreshInstance)
{
  Instance source;
  // Preset 5 plus a hand-set input level makes the source differ from a fresh target, which is why
  // the first compare reports unequal.
  source.plug->ApplyPreset(5);
  source.Param(InputLevel)->mPlainValue = -7.25;
  std::vector<uint8_t> bytes = WriteChunk(source);
  EXPECT_EQ(rtas::ChunkSize(AsChunk(bytes)), 192);

  Instance target;
  bool equal = true;
  EXPECT_EQ(target.owned->CompareStateChunk(AsChunk(bytes), &equal), 0);
  EXPECT_FALSE(equal);
  const int32_t changes = target.owned->ChangeCounter();
  EXPECT_EQ(target.owned->ReadStateChunk(kQoVn, AsChunk(bytes)), 0);
  EXPECT_EQ(Values(target), Values(source));
  // A read that changes every parameter raises the counter by exactly one, not once per parameter.
  EXPECT_EQ(target.owned->ChangeCounter(), changes + 1);
  EXPECT_EQ(target.owned->CompareStateChunk(AsChunk(bytes), &equal), 0);
  EXPECT_TRUE(equal);
  // Each parameter's control carries its new value.
  EXPECT_EQ(target.log.Take().size(), static_cast<size_t>(DelayParamCount));
  rtas::CPluginControl_Continuous* level = target.owned->Control(InputLevel + 2)->AsContinuous();
  // The tolerance allows for the value passing through the control's 32-bit integer scale.
  EXPECT_NEAR(level->GetContinuous(), -7.25, 1e-6);
}

TEST(RtasChunk, ForeignIdsAreRefused)
{
  Instance instance;
  std::vector<uint8_t> bytes = WriteChunk(instance);
  const int32_t other = rtas::FourCC("Othr");
  int32_t size = 0;
  bool equal = false;
  EXPECT_EQ(instance.owned->StateChunkSize(other, &size), -7157);
  EXPECT_EQ(instance.owned->WriteStateChunk(other, AsChunk(bytes)), -7157);
  EXPECT_EQ(instance.owned->ReadStateChunk(other, AsChunk(bytes)), -7157);
  rtas::SetChunkId(AsChunk(bytes), other);
  EXPECT_EQ(instance.owned->CompareStateChunk(AsChunk(bytes), &equal), -7157);
}

TEST(RtasChunk, ShortAndDamagedChunksChangeNothing)
{
  Instance source;
  source.plug->ApplyPreset(5);
  source.Param(DryWet)->mPlainValue = 80.0;
  source.Param(RightDelayPan)->mPlainValue = -40.0;
  std::vector<uint8_t> full = WriteChunk(source);
  ASSERT_EQ(full.size(), 192u);

  Instance target;
  const std::vector<double> before = Values(target);
  const int32_t changes = target.owned->ChangeCounter();
  // Every size from 0 to 191 claims fewer bytes than a full chunk, so each one must be refused.
  for (int32_t size = 0; size < 192; ++size)
  {
    SCOPED_TRACE(size);
    // Only the bytes the size field claims exist (the header at least): the
    // sanitizer sees any read beyond.
    std::vector<uint8_t> bytes(full.begin(), full.begin() + (size < 56 ? 56 : size));
    // Only the size field is rewritten. The id and the header copied from the full chunk stay
    // valid, so the size alone decides the outcome.
    rtas::SetChunkSize(AsChunk(bytes), size);
    EXPECT_EQ(target.owned->ReadStateChunk(kQoVn, AsChunk(bytes)), -7157);
    EXPECT_EQ(Values(target), before);
    bool equal = true;
    // The compare goes to the source, whose own full chunk these bytes are a prefix of. Even so, a
    // short chunk must never compare equal.
    EXPECT_EQ(source.owned->CompareStateChunk(AsChunk(bytes), &equal), 0);
    EXPECT_FALSE(equal);
  }
  EXPECT_EQ(target.owned->ChangeCounter(), changes);
  EXPECT_TRUE(target.log.Take().empty());

  // Not-a-number keeps the parameter's value; the others are read.
  std::vector<uint8_t> nan = full;
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  // The parameter's double sits at byte 56 + 8 × index: after the header, in parameter order.
  std::memcpy(nan.data() + 56 + 8 * InputLevel, &notANumber, 8);
  EXPECT_EQ(target.owned->ReadStateChunk(kQoVn, AsChunk(nan)), 0);
  // The damaged value is skipped, and the target keeps the value it had before any read.
  EXPECT_EQ(target.Param(InputLevel)->mPlainValue, before[InputLevel]);
  EXPECT_EQ(target.Param(DryWet)->mPlainValue, 80.0);
}

TEST(RtasChunk, ASizeThatWrapsAroundNeverMatches)
{
  Instance instance;
  std::vector<uint8_t> bytes = WriteChunk(instance);
  // Sizes whose length below the header overflows 32 bits; the data itself matches.
  for (int32_t size : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1,
                       std::numeric_limits<int32_t>::min() + 55})
  {
    SCOPED_TRACE(size);
    rtas::SetChunkSize(AsChunk(bytes), size);
    bool equal = true;
    EXPECT_EQ(instance.owned->CompareStateChunk(AsChunk(bytes), &equal), 0);
    EXPECT_FALSE(equal);
  }
}

// The host's automation thread sets a control and reads the change counter
// while its editor thread edits the same parameter and reads states.
TEST(RtasThreads, ControlValuesAndTheChangeCounterAcrossHostThreads)
{
  Instance instance;
  std::vector<uint8_t> bytes = WriteChunk(instance);
  std::atomic<bool> running{true};
  // Until running is cleared, this thread flips the input level between 0 and −6 dB and reads the
  // counter between changes.
  std::thread automation([&] {
    for (int i = 0; running.load(); ++i)
    {
      HostSets(instance, InputLevel, i % 2 ? -6.0 : 0.0);
      // Volatile, so that the read is not dropped.
      [[maybe_unused]] volatile int32_t seen = instance.owned->ChangeCounter();
    }
  });
  const int32_t changes = instance.owned->ChangeCounter();
  for (int i = 0; i < 300; ++i)
  {
    instance.plug->SetParameterFromGUI(InputLevel, 0.5);
    EXPECT_EQ(instance.owned->ReadStateChunk(kQoVn, AsChunk(bytes)), 0);
  }
  running = false;
  automation.join();
  // The counter rises by exactly one per editor iteration. The automation thread's host sets add
  // nothing to it.
  EXPECT_EQ(instance.owned->ChangeCounter(), changes + 300);
}

// A real-time process of the library's own: every hook keeps its default.
class LibraryProcess : public rtas::CEffectProcessRTAS
{
public:
  // The empty render satisfies the pure hook; every other hook stays the library's.
  void RenderAudio(float**, float**, int32_t) override {}
};

// An editor interface whose optional operations keep the library's defaults.
class LibraryEditor : public rtas::EditorInterface
{
public:
  LibraryEditor() : rtas::EditorInterface(nullptr) {}
  bool Open(void*, int16_t, int16_t) override { return false; }
  bool Close() override { return false; }
  void Draw(int32_t, int32_t, int32_t, int32_t) override {}
  void GetRect(int16_t*, int16_t*, int16_t*, int16_t*) override {}
};

// Every call that writes through or reads from a host's pointer, with a null
// one, on the plug-in's process and custom UI and on the library's defaults:
// a call that answers answers -7157.
TEST(RtasHostCalls, ANullPointerIsRefusedAndChangesNothing)
{
  using Process = rtas::CEffectProcessRTAS;
  Instance instance;
  std::vector<uint8_t> bytes = WriteChunk(instance);
  // A host-automation click waits for the host's question.
  ASSERT_EQ(instance.plug->Editor()->ParamAtPointForHostAutomation(620, 45), LfoFrequency);
  const std::vector<double> before = Values(instance);
  const int32_t changes = instance.owned->ChangeCounter();
  bool equal = true;
  const rtas::Point point{0, 0};
  LibraryProcess library;
  LibraryEditor libraryEditor;
  PlugCustomUI customUI(instance.process);
  // ControlState belongs to the editor, not the process. The library process is paired with the
  // library editor and the plug-in's process with its custom UI.
  const auto editorOf = [&](Process* p) -> rtas::EditorInterface* {
    return p == &library ? static_cast<rtas::EditorInterface*>(&libraryEditor) : &customUI;
  };
  const struct
  {
    const char* name;
    // A call with no status returns nullopt, so only the answers that exist are checked.
    std::function<std::optional<int32_t>(Process*)> call;
  } calls[] = {
    {"StateChunkCount", [](Process* p) { return p->StateChunkCount(nullptr); }},
    {"StateChunkId", [](Process* p) { return p->StateChunkId(1, nullptr); }},
    {"StateChunkSize", [](Process* p) { return p->StateChunkSize(kQoVn, nullptr); }},
    {"WriteStateChunk", [](Process* p) { return p->WriteStateChunk(kQoVn, nullptr); }},
    {"ReadStateChunk", [](Process* p) { return p->ReadStateChunk(kQoVn, nullptr); }},
    {"CompareStateChunk, no chunk", [&](Process* p) { return p->CompareStateChunk(nullptr, &equal); }},
    {"CompareStateChunk, no answer", [&](Process* p) { return p->CompareStateChunk(AsChunk(bytes), nullptr); }},
    {"ControlIndexAtPoint", [&](Process* p) { return p->ControlIndexAtPoint(point, nullptr); }},
    {"IsControlAutomatable", [](Process* p) { return p->IsControlAutomatable(1, nullptr); }},
    {"LatencySamples", [](Process* p) { return p->LatencySamples(nullptr); }},
    {"ControlValue", [](Process* p) { return p->ControlValue(2, nullptr); }},
    {"ControlDefaultValue", [](Process* p) { return p->ControlDefaultValue(2, nullptr); }},
    {"ControlState",
     [&](Process* p) {
       editorOf(p)->ControlState(2, nullptr);
       return std::nullopt;
     }},
  };
  // The same table runs on the plug-in's process and on the library's default one.
  for (Process* process : {static_cast<Process*>(instance.process), static_cast<Process*>(&library)})
  {
    for (const auto& c : calls)
    {
      SCOPED_TRACE(c.name);
      const std::optional<int32_t> answer = c.call(process);
      if (answer)
      {
        EXPECT_EQ(*answer, -7157);
      }
    }
  }
  // equal is still true, so a refused compare never wrote through its answer pointer.
  EXPECT_TRUE(equal);
  EXPECT_EQ(Values(instance), before);
  EXPECT_EQ(instance.owned->ChangeCounter(), changes);
  EXPECT_TRUE(instance.log.Take().empty());
  int32_t control = 0;
  // The null query did not use up the pending click: a proper query still yields LfoFrequency at
  // control LfoFrequency + 2.
  instance.owned->ControlIndexAtPoint(point, &control);
  EXPECT_EQ(control, LfoFrequency + 2);
}

TEST(RtasHostCalls, ResizeSendsTheTokenOnly)
{
  ScriptedHost host;
  {
    Instance instance;
    // Resizing sends a single token through DispatchToken and nothing else.
    instance.plug->ResizeEditor(1, 2);
    ASSERT_EQ(host.mTokens.size(), 1u);
    const std::array<uint8_t, 40>& token = host.mTokens[0];
    const int32_t address = instance.owned->HostAddress();
    // Layout checked below: the host address at bytes 0 and 20, four fixed words at 4 to 16, zeros
    // at 24 to 35, a 16-bit length at 36 and zeros at 38 and 39.
    EXPECT_EQ(rtas::ReadInt32(token.data()), address);
    EXPECT_EQ(rtas::ReadInt32(token.data() + 4), 0x53455456);
    EXPECT_EQ(rtas::ReadInt32(token.data() + 8), 0x574E5253);
    EXPECT_EQ(rtas::ReadInt32(token.data() + 12), 0x4447444E);
    EXPECT_EQ(rtas::ReadInt32(token.data() + 16), 0x50726F63);
    EXPECT_EQ(rtas::ReadInt32(token.data() + 20), address);
    for (int i = 24; i < 36; ++i) EXPECT_EQ(token[i], 0) << i;
    int16_t length = 0;
    std::memcpy(&length, token.data() + 36, 2);
    EXPECT_EQ(length, 38);
    EXPECT_EQ(token[38], 0);
    EXPECT_EQ(token[39], 0);
  }
  // No transport client was registered, so none is unregistered.
  EXPECT_EQ(host.mUnregistered, 0);
}

}  // namespace
