/*
 * Tests the plug-in group the module describes: maker and product names and ids, the registered
 * PlugDigiView custom view, and the two real-time types with their stems, attributes and channel
 * counts. It also tests how AddEffectTypes reads a list of input-output channel pairs and how a
 * channel count maps to a stem format.
 */
#include "tests/rtas/RtasFixture.h"

#include "rtas/PlugCustomUI.h"

using namespace rtas_test;

namespace {

// Ids of the first and second declared types, which hold 1 and 2 channels.
constexpr int32_t kEFN1 = rtas::FourCC("EFN1");
constexpr int32_t kEFN2 = rtas::FourCC("EFN2");

TEST(RtasGroup, NamesTheMakerAndProductAndRegistersTheView)
{
  std::unique_ptr<rtas::CEffectGroup> group = MakeGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->ManufacturerNames(), "Quorla\n");
  EXPECT_EQ(group->ManufacturerId(), rtas::FourCC("QoRl"));
  EXPECT_EQ(group->ProductNames(), "QuorlaOrvane\n");
  EXPECT_EQ(group->ProductId(), 1);
  EXPECT_EQ(group->Attributes(), std::vector<int32_t>{14});
  EXPECT_TRUE(rtas::CustomViewRegistered("PlugDigiView"));
  std::unique_ptr<rtas::CPlugInView> view(rtas::MakeCustomView("PlugDigiView"));
  EXPECT_NE(dynamic_cast<PlugDigiView*>(view.get()), nullptr);
}

TEST(RtasGroup, DeclaresAMonoAndAStereoType)
{
  std::unique_ptr<rtas::CEffectGroup> group = MakeGroup();
  ASSERT_EQ(group->TypeCount(), 2);
  const int32_t ids[] = {kEFN1, kEFN2};
  const int32_t stems[] = {0, 1};
  for (int32_t i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    const rtas::CEffectType* type = group->Type(i);
    EXPECT_TRUE(type->IsRealTime());
    EXPECT_EQ(type->TypeId(), ids[i]);
    EXPECT_EQ(type->PlugInId(), rtas::FourCC("QoVn"));
    EXPECT_EQ(type->Category(), 16);
    EXPECT_EQ(type->Names(), "QuorlaOrvane\n");
    EXPECT_EQ(type->OptionValue(), 6);
    EXPECT_EQ(type->InputStem(), stems[i]);
    EXPECT_EQ(type->OutputStem(), stems[i]);
    EXPECT_EQ(type->SideChainStem(), 0);
    EXPECT_EQ(type->Attributes(), (std::vector<int32_t>{8, 48, 55}));
    std::unique_ptr<rtas::CEffectProcess> process(type->NewProcess());
    ASSERT_NE(dynamic_cast<PlugProcessRTAS*>(process.get()), nullptr);
    EXPECT_EQ(process->InputCount(), i + 1);
    EXPECT_EQ(process->OutputCount(), i + 1);
  }
}

TEST(RtasGroup, UnreadablePairsTakeNoIdAndTheTableBoundsTheTypes)
{
  PlugGroup group;
  // Five pairs yield only two types: the pair x-2 takes no id, and the type with id EFN2 has stem
  // 1.
  group.AddEffectTypes("1-1 x-2 2-2 1-2 2-1");
  ASSERT_EQ(group.TypeCount(), 2);
  EXPECT_EQ(group.Type(0)->TypeId(), kEFN1);
  EXPECT_EQ(group.Type(1)->TypeId(), kEFN2);
  EXPECT_EQ(group.Type(1)->InputStem(), 1);
}

TEST(RtasGroup, StemFormats)
{
  // Indexed by channel count: counts 0 and 9, outside the table's range, give -1.
  const int32_t expected[] = {-1, 0, 1, 2, 3, 5, 6, 8, 12, -1};
  for (int32_t channels = 0; channels <= 9; ++channels)
  {
    EXPECT_EQ(RTASStemFormat(channels), expected[channels]) << channels;
  }
}

}  // namespace
