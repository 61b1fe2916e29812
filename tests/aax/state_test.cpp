/*
 * Tests the AAX state-chunk calls of the effect's parameter object using two instances of one
 * described module. A chunk written by one instance is read into the other, and the reader's plain
 * values, host change count, automation and chunk comparison are checked before and after the
 * read. Refused chunks must leave the reader untouched: a foreign identifier, cut data sizes and
 * null pointers. A NaN in the data keeps the stored value, and a plug-in whose WriteState fails
 * reports that as the chunk-identifier error.
 */
#include "effect/QuorlaOrvane.h"
#include "tests/aax/AaxTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace aaxtest;

namespace {

// The identifier both instances are expected to report for their single chunk.
constexpr AAX_CTypeID kChunkId = AAX_FourCC("QoVn");

class AaxStateTest : public ::testing::Test
{
protected:
  // Each test gets two fresh instances from the same module, so mB starts at defaults and differs
  // from mA only by what the test changes.
  void SetUp() override
  {
    mModule = DescribeModule();
    mA = MakeInstance(*mModule, 1);
    mB = MakeInstance(*mModule, 1);
    ASSERT_TRUE(mA && mB);
  }

  // Reads plain values straight from the plug-in's parameters, not the host's view, so restores
  // can be compared exactly.
  static std::vector<double> Plain(qoaax::HostInstance& instance)
  {
    std::vector<double> values;
    PlugAAX* plug = PlugOf(instance);
    for (int32_t i = 0; i < plug->ParamCount(); ++i) values.push_back(plug->Param(i)->mPlainValue);
    return values;
  }
  // The count of changes the host-facing parameter object has recorded; tests use its difference
  // to see whether a read notified the host.
  static int32_t Changes(qoaax::HostInstance& instance)
  {
    int32_t changes = 0;
    instance.Parameters()->GetNumberOfChanges(&changes);
    return changes;
  }
  // Wraps CompareStateChunk and also fails the test if the call itself does not succeed.
  static bool Equal(qoaax::HostInstance& instance, const std::vector<uint8_t>& chunk)
  {
    bool equal = false;
    EXPECT_EQ(AAX_SUCCESS, instance.Parameters()->CompareStateChunk(qoaax::AsChunk(chunk), &equal));
    return equal;
  }

  std::unique_ptr<DescribedModule> mModule;
  std::unique_ptr<qoaax::HostInstance> mA, mB;
};

}  // namespace

TEST_F(AaxStateTest, OneChunkUnderThePluginCode)
{
  AAX_CTypeID id = 0;
  EXPECT_EQ(AAX_SUCCESS, mA->Parameters()->StateChunkId(0, &id));
  EXPECT_EQ(kChunkId, id);
  // Only index 0 names a chunk; id is set to 5 first so the check shows that the failing call for
  // index 1 still resets it to 0.
  id = 5;
  EXPECT_EQ(AAX_ERROR_INVALID_CHUNK_INDEX, mA->Parameters()->StateChunkId(1, &id));
  EXPECT_EQ(0u, id);
  int32_t size = -1;
  EXPECT_EQ(AAX_SUCCESS, mA->Parameters()->StateChunkSize(kChunkId, &size));
  EXPECT_EQ(136, size) << "17 little-endian doubles";
  // An unknown identifier fails and still writes 0 into size, which held 136 from the call before.
  EXPECT_EQ(AAX_ERROR_INVALID_CHUNK_ID, mA->Parameters()->StateChunkSize(AAX_FourCC("elst"), &size));
  EXPECT_EQ(0, size);
}

TEST_F(AaxStateTest, AChunkRestoresEveryParameterInAFreshInstance)
{
  // Host ids are parameter indexes plus one, as the loop further down uses, so these change
  // indexes 0, 3, 6, 10 and 15.
  const struct
  {
    const char* id;
    double normalized;
  } changes[] = {{"1", 0.5}, {"4", 0.9}, {"7", 0.6}, {"11", 0.0}, {"16", 0.25}};
  for (const auto& c : changes) mA->Parameters()->ApplyHostParameterChange(c.id, c.normalized);
  AAX_Result result = -1;
  const std::vector<uint8_t> chunk = mA->WriteChunk(result);
  ASSERT_EQ(AAX_SUCCESS, result);
  EXPECT_EQ(kChunkId, qoaax::AsChunk(chunk)->fChunkID) << "the host's header field";
  // The 16 bytes from offset 4 are left zero for the host to fill.
  EXPECT_EQ(0, std::memcmp(chunk.data() + 4, std::vector<uint8_t>(16).data(), 16))
    << "the rest of the header is the host's";
  double first = 0.0;
  // The parameter data starts 56 bytes in, and its first 8 bytes are parameter 0's plain value in
  // memory order.
  std::memcpy(&first, chunk.data() + 56, 8);
  EXPECT_EQ(PlugOf(*mA)->Param(0)->mPlainValue, first) << "the data: the parameter state";

  // Before the read, B's defaults differ from A's changed values, so the comparison must report
  // them unequal.
  EXPECT_FALSE(Equal(*mB, chunk));
  const int32_t before = Changes(*mB);
  EXPECT_EQ(AAX_SUCCESS, mB->Parameters()->ReadStateChunk(kChunkId, qoaax::AsChunk(chunk)));
  // A successful read raises the host change count by exactly one, not once per parameter.
  EXPECT_EQ(before + 1, Changes(*mB));
  EXPECT_EQ(Plain(*mA), Plain(*mB));
  EXPECT_TRUE(Equal(*mB, chunk));
  // The host parameters follow through the host's automation.
  mB->Automation().ApplyPending(mB->Parameters());
  // After the pending automation is applied, each delay parameter's host-side normalized value,
  // looked up by host id i + 1, must equal A's.
  for (int32_t i = 0; i < DelayParamCount; ++i)
  {
    EXPECT_EQ(PlugOf(*mA)->Param(i)->NormalizedValue(), mB->NormalizedValue(std::to_string(i + 1))) << i;
  }
  // Host id "7" was set to 0.6 on A and comes back on B as 5/9, a step of a list whose steps are
  // ninths (0.6 × 9 = 5.4, so step 5).
  EXPECT_DOUBLE_EQ(5.0 / 9.0, mB->NormalizedValue("7")) << "a list parameter takes its step";
}

TEST_F(AaxStateTest, ChunksToRefuse)
{
  AAX_Result result = -1;
  std::vector<uint8_t> chunk = mA->WriteChunk(result);
  ASSERT_EQ(AAX_SUCCESS, result);
  // B is moved off its defaults so that any partial restore from the refused chunks below would
  // show against kept.
  mB->Parameters()->ApplyHostParameterChange("13", 0.1);
  const std::vector<double> kept = Plain(*mB);
  const int32_t changes = Changes(*mB);

  // Valid data passed under another identifier is refused.
  EXPECT_EQ(AAX_ERROR_INVALID_CHUNK_ID, mB->Parameters()->ReadStateChunk(AAX_FourCC("elst"), qoaax::AsChunk(chunk)));
  const std::vector<uint8_t> foreign = qoaax::MakeChunk(AAX_FourCC("elst"), nullptr, 0);
  // Comparing against a chunk with another identifier reports equal, because its contents are not
  // compared.
  EXPECT_TRUE(Equal(*mB, foreign)) << "a foreign chunk is not looked at";

  // Short and negative data sizes, cut from the instance's own chunk: values
  // the data lacks would take 0, and what the data holds still matches.
  const std::vector<uint8_t> own = mB->WriteChunk(result);
  EXPECT_TRUE(Equal(*mB, own));
  // The sizes cover negative, zero, one value (8) and one byte short of the full 136, and each
  // must be refused and compare unequal even though the bytes present match B.
  for (int32_t size : {-1, -136, 0, 8, 135})
  {
    std::vector<uint8_t> cut = own;
    reinterpret_cast<AAX_SPlugInChunk*>(cut.data())->fSize = size;
    EXPECT_EQ(AAX_ERROR_INVALID_CHUNK_ID, mB->Parameters()->ReadStateChunk(kChunkId, qoaax::AsChunk(cut))) << size;
    EXPECT_FALSE(Equal(*mB, cut)) << size;
  }
  // Refusals change no value, raise no host change and queue no automation.
  EXPECT_EQ(kept, Plain(*mB)) << "nothing changed";
  EXPECT_EQ(changes, Changes(*mB));
  EXPECT_TRUE(mB->Automation().TakeLog().empty());
}

// A host's null where a chunk call takes a pointer is refused, for the
// plug-in's own chunk identifier and any other.
TEST_F(AaxStateTest, NullPointersAreRefused)
{
  AAX_IEffectParameters* p = mB->Parameters();
  AAX_Result result = -1;
  const std::vector<uint8_t> chunk = mA->WriteChunk(result);
  const std::vector<double> kept = Plain(*mB);
  bool equal = false;
  // Null is checked before the identifier: even the foreign identifier gives AAX_ERROR_NULL_OBJECT
  // rather than the chunk-id error.
  for (const AAX_CTypeID id : {kChunkId, AAX_FourCC("elst")})
  {
    EXPECT_EQ(AAX_ERROR_NULL_OBJECT, p->StateChunkSize(id, nullptr)) << qoaax::CodeText(id);
    EXPECT_EQ(AAX_ERROR_NULL_OBJECT, p->WriteStateChunk(id, nullptr)) << qoaax::CodeText(id);
    EXPECT_EQ(AAX_ERROR_NULL_OBJECT, p->ReadStateChunk(id, nullptr)) << qoaax::CodeText(id);
  }
  EXPECT_EQ(AAX_ERROR_NULL_OBJECT, p->StateChunkId(0, nullptr));
  EXPECT_EQ(AAX_ERROR_NULL_OBJECT, p->CompareStateChunk(nullptr, &equal));
  EXPECT_EQ(AAX_ERROR_NULL_OBJECT, p->CompareStateChunk(qoaax::AsChunk(chunk), nullptr));
  // None of the refused calls changed B's values.
  EXPECT_EQ(kept, Plain(*mB));
}

TEST_F(AaxStateTest, NotANumberKeepsTheParametersValue)
{
  // Host id "13" at 0.1 sets DryWet's plain value in B to 10.0, the value the NaN must leave in
  // place.
  mB->Parameters()->ApplyHostParameterChange("13", 0.1);
  AAX_Result result = -1;
  std::vector<uint8_t> chunk = mA->WriteChunk(result);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Overwrites DryWet's 8 bytes in the data, at 56 + 8 × index, with a quiet NaN; the read as a
  // whole still succeeds.
  std::memcpy(chunk.data() + 56 + 8 * DryWet, &nan, 8);
  EXPECT_EQ(AAX_SUCCESS, mB->Parameters()->ReadStateChunk(kChunkId, qoaax::AsChunk(chunk)));
  EXPECT_DOUBLE_EQ(10.0, PlugOf(*mB)->Param(DryWet)->mPlainValue);
}

namespace {
// A plug-in whose state cannot be written.
class UnwritableState : public PlugAAX
{
public:
  // A one-parameter plug-in under the identifier "Unwr"; its WriteState always fails, so any call
  // that needs the serialized state has nothing to report.
  UnwritableState()
      : PlugAAX(PlugInstanceInfo{}, 1, "1-1", 0, "Unwritable", "", "Maker", 0x10000, AAX_FourCC("Unwr"),
                AAX_FourCC("Makr"), 0, false, false, false)
  {
    Param(0)->DefineDouble("Gain", 0.0, 0.0, 1.0, 0.01, "", "", 1.0);
  }
  bool WriteState(ChunkBuffer*) override { return false; }
  void ProcessBlockDouble(double**, double**, int32_t) override {}
};
}  // namespace

TEST(AaxStateSerialisation, AFailureIsTheChunkError)
{
  UnwritableState plug;
  int32_t size = 99;
  // Sizing needs the state to be written, so the failed write surfaces here as the chunk-id error.
  EXPECT_EQ(AAX_ERROR_INVALID_CHUNK_ID, plug.StateChunkSize(AAX_FourCC("Unwr"), &size));
  // A real chunk with an 8-byte data area, so WriteStateChunk gets past its pointer check and must
  // fail the same way.
  std::vector<uint8_t> chunk = qoaax::MakeChunk(AAX_FourCC("Unwr"), nullptr, 8);
  EXPECT_EQ(AAX_ERROR_INVALID_CHUNK_ID,
            plug.WriteStateChunk(AAX_FourCC("Unwr"), reinterpret_cast<AAX_SPlugInChunk*>(chunk.data())));
}
