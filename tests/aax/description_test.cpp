/*
 * These tests check how the AAX description is recorded: the module's own effect, channel-pair
 * strings turned into components and stem formats, failures of single description calls, and the
 * stem-format table. Describe runs DescribeAAXEffect against a recorder while capturing the
 * console. The recorder's mFailing list names calls that should fail. The last test feeds the
 * render callback arrays of records to see which records get rendered.
 */
#include "tests/aax/AaxTestFixture.h"

#include <gtest/gtest.h>

using namespace aaxtest;
using qoaax::CollectionRecorder;
using qoaax::FieldRecord;

namespace {

std::vector<std::pair<int32_t, int32_t>> Properties(const qoaax::ComponentRecorder& c)
{
  std::vector<std::pair<int32_t, int32_t>> properties;
  for (const qoaax::Property& p : c.mProperties->mProperties) properties.emplace_back(p.id, p.value);
  return properties;
}

AAXEffectIdentity Identity(const char* names, const char* channelIO)
{
  // Names and maker are newline-terminated lines, and the package version is 0x10203.
  return AAXEffectIdentity{names,  "Maker\n", channelIO, "com.example.effect", AAX_FourCC("Plug"), AAX_FourCC("Makr"),
                           0x10203};
}

struct Described
{
  CollectionRecorder collection;
  AAX_Result result;
  std::string printed;
};

std::unique_ptr<Described> Describe(const AAXEffectIdentity& identity, std::vector<std::string> failing = {})
{
  auto d = std::make_unique<Described>();
  // Every call named in failing returns an error from the recorder.
  d->collection.mFailing = std::move(failing);
  ConsoleCapture console;
  d->result = DescribeAAXEffect(&d->collection, identity);
  d->printed = console.Take();
  return d;
}

}  // namespace

TEST(AaxDescription, TheModuleDescribesOneEffectWithAMonoAndAStereoComponent)
{
  std::unique_ptr<DescribedModule> m = DescribeModule();
  ASSERT_EQ(AAX_SUCCESS, m->result);
  // One line is printed per component, each giving its input count.
  EXPECT_EQ("***** inputs 1 *****\n***** inputs 2 *****\n", m->printed);
  ASSERT_EQ(1u, m->collection.mEffects.size());
  EXPECT_EQ("com.Quorla.aax.QuorlaOrvane", m->collection.mEffects[0].first);
  EXPECT_EQ(std::vector<std::string>{"QuorlaOrvane"}, m->Effect().mNames);
  EXPECT_EQ(std::vector<std::string>{"QuorlaOrvane"}, m->collection.mPackageNames);
  EXPECT_EQ(std::vector<std::string>{"Quorla"}, m->collection.mManufacturerNames);
  EXPECT_EQ(0x10300u, m->collection.mPackageVersion);
  EXPECT_EQ(std::vector<uint32_t>{16}, m->Effect().mCategories);
  EXPECT_EQ(2u, m->Effect().mProcs.size());
  EXPECT_TRUE(m->Effect().mProcs.count(0) && m->Effect().mProcs.count(1));
  ASSERT_EQ(2u, m->Effect().mComponents.size());

  const struct
  {
    int32_t stem;
    AAX_CTypeID native;
    AAX_CTypeID audioSuite;
  } expected[] = {{0x1, AAX_FourCC("EFN1"), AAX_FourCC("EFA1")}, {0x10002, AAX_FourCC("EFN2"), AAX_FourCC("EFA2")}};
  for (int k = 0; k < 2; ++k)
  {
    const qoaax::ComponentRecorder& c = m->Component(k);
    // Properties are compared in recording order. In the other test, property 51 holds the input
    // stem format, 52 the output format, and 13 the type id.
    const std::vector<std::pair<int32_t, int32_t>> properties = {
      {56, 0},
      {51, expected[k].stem},
      {52, expected[k].stem},
      {60, 1},
      {11, static_cast<int32_t>(AAX_FourCC("QoRl"))},
      {12, static_cast<int32_t>(AAX_FourCC("QoVn"))},
      {13, static_cast<int32_t>(expected[k].native)},
      {14, static_cast<int32_t>(expected[k].audioSuite)},
    };
    EXPECT_EQ(properties, Properties(c)) << "component " << k;
    ASSERT_EQ(8u, c.mFields.size());
    EXPECT_EQ(FieldRecord::kAudioIn, c.mFields.at(0).kind);
    EXPECT_EQ(FieldRecord::kAudioOut, c.mFields.at(1).kind);
    EXPECT_EQ(FieldRecord::kBufferLength, c.mFields.at(3).kind);
    // Fields 5, 6 and 9 are 4-byte private data; field 8 follows as 8-byte private data.
    for (int field : {5, 6, 9})
    {
      EXPECT_EQ(FieldRecord::kPrivateData, c.mFields.at(field).kind);
      EXPECT_EQ(4, c.mFields.at(field).size);
    }
    const FieldRecord& transport = c.mFields.at(7);
    EXPECT_EQ(FieldRecord::kMidiNode, transport.kind);
    EXPECT_EQ(AAX_eMIDINodeType_Transport, transport.nodeType);
    EXPECT_EQ("Transport", transport.name);
    EXPECT_EQ(0xffffu, transport.mask);
    EXPECT_EQ(FieldRecord::kPrivateData, c.mFields.at(8).kind);
    EXPECT_EQ(8, c.mFields.at(8).size);
    EXPECT_TRUE(c.mRender);
    EXPECT_TRUE(c.mAuxStems.empty());
  }
}

TEST(AaxDescription, ChannelPairsAndNameLines)
{
  const struct
  {
    const char* channelIO;
    const char* printed;
    std::vector<int32_t> inputFormats;
    std::vector<int32_t> outputFormats;
  } cases[] = {
    {"0-2", "***** inputs 1 *****\n", {0x1}, {0x10002}},
    {"2-0", "***** inputs 2 *****\n", {0x10002}, {AAX_eStemFormat_None}},
    {"8-9", "***** inputs 8 *****\n", {0xC0008}, {AAX_eStemFormat_None}},
    {"x-1 1 3-3", "***** inputs 3 *****\n", {0x20003}, {0x20003}},
    // The type-id lists end after two components: a third pair is not read.
    {"1-1 2-2 4-4", "***** inputs 1 *****\n***** inputs 2 *****\n", {0x1, 0x10002}, {0x1, 0x10002}},
  };
  for (const auto& c : cases)
  {
    std::unique_ptr<Described> d = Describe(Identity("Name\n", c.channelIO));
    EXPECT_EQ(AAX_SUCCESS, d->result) << c.channelIO;
    EXPECT_EQ(c.printed, d->printed) << c.channelIO;
    const qoaax::EffectRecorder* effect = d->collection.Effect("com.example.effect");
    ASSERT_TRUE(effect) << c.channelIO;
    ASSERT_EQ(c.inputFormats.size(), effect->mComponents.size()) << c.channelIO;
    for (size_t k = 0; k < c.inputFormats.size(); ++k)
    {
      EXPECT_EQ(c.inputFormats[k], effect->mComponents[k]->PropertyValue(51, 0)) << c.channelIO;
      EXPECT_EQ(c.outputFormats[k], effect->mComponents[k]->PropertyValue(52, 0)) << c.channelIO;
      EXPECT_EQ(static_cast<int32_t>(k == 0 ? AAX_FourCC("EFN1") : AAX_FourCC("EFN2")),
                effect->mComponents[k]->PropertyValue(13, 0));
    }
  }

  std::unique_ptr<Described> two = Describe(Identity("First\nSecond\n", "1-1"));
  EXPECT_EQ((std::vector<std::string>{"First", "Second"}), two->collection.Effect("com.example.effect")->mNames);
  EXPECT_EQ((std::vector<std::string>{"First", "Second"}), two->collection.mPackageNames);
  // An empty first line leaves no names at all, even though a later line has text.
  std::unique_ptr<Described> none = Describe(Identity("\nLater\n", "1-1"));
  EXPECT_TRUE(none->collection.Effect("com.example.effect")->mNames.empty());
  EXPECT_TRUE(none->collection.mPackageNames.empty());
}

TEST(AaxDescription, FailuresAreReportedAndLeaveTheEffectOut)
{
  // If the descriptor cannot be created, nothing else is recorded, not even the manufacturer or
  // the package version.
  std::unique_ptr<Described> noDescriptor = Describe(Identity("Name\n", "1-1"), {"NewDescriptor"});
  EXPECT_EQ(AAX_ERROR_NULL_OBJECT, noDescriptor->result);
  EXPECT_TRUE(noDescriptor->collection.mManufacturerNames.empty()) << "nothing else is described";
  EXPECT_EQ(0u, noDescriptor->collection.mPackageVersion);

  // Any of these later failures drops the effect, but the manufacturer and package version set
  // before it are kept.
  for (const char* call : {"AddName", "AddCategory", "AddProcPtr", "NewComponentDescriptor", "AddEffect"})
  {
    std::unique_ptr<Described> d = Describe(Identity("Name\n", "1-1"), {call});
    EXPECT_NE(AAX_SUCCESS, d->result) << call;
    EXPECT_TRUE(d->collection.mEffects.empty()) << call;
    EXPECT_EQ(std::vector<std::string>{"Maker"}, d->collection.mManufacturerNames) << call << ": still set";
    EXPECT_EQ(0x10203u, d->collection.mPackageVersion) << call;
  }
}

TEST(AaxDescription, StemFormatsByChannelCount)
{
  const int32_t expected[] = {AAX_eStemFormat_None, 0x1, 0x10002, 0x20003, 0x40004, 0x50005, 0x60006, 0x80007, 0xC0008,
                              AAX_eStemFormat_None};
  // Counts 1 to 8 map to formats that convert back to the same count; 0, 9 and -1 give None.
  for (int32_t channels = 0; channels <= 9; ++channels)
  {
    EXPECT_EQ(expected[channels], AAX_StemFormatForChannels(channels)) << channels;
    if (channels >= 1 && channels <= 8)
    {
      EXPECT_EQ(channels, AAX_StemChannelCount(expected[channels]));
    }
  }
  EXPECT_EQ(AAX_eStemFormat_None, AAX_StemFormatForChannels(-1));
}

TEST(AaxDescription, TheRenderCallbackSkipsRecordsWithoutAnInstance)
{
  std::unique_ptr<DescribedModule> m = DescribeModule();
  std::unique_ptr<qoaax::HostInstance> instance = MakeInstance(*m, 1);
  ASSERT_TRUE(instance);
  // A null range must return without rendering or crashing.
  AAX_CPlugParameters::RenderCallback(nullptr, nullptr);

  ConsoleCapture console;
  instance->Render(4);
  // The output of a single render is the reference for comparing the multi-record call.
  const std::string oneCall = console.Take();
  ASSERT_FALSE(oneCall.empty());
  void* const* record = instance->Record();
  AAXRenderRecord emptyField8{};
  void* noInstance = nullptr;
  AAXRenderRecord emptyPointer{};
  emptyPointer.mPrivateData = &noInstance;
  // The range holds a value-initialised record, the live record, a record whose private data
  // points to a null instance, and a null entry. Only the live record should render.
  void* records[] = {&emptyField8, const_cast<void*>(static_cast<const void*>(record)), &emptyPointer, nullptr};
  AAX_CPlugParameters::RenderCallback(records, records + 4);
  EXPECT_EQ(oneCall, console.Take()) << "only the record with an instance is rendered";
  // A begin pointer past the end pointer renders nothing.
  AAX_CPlugParameters::RenderCallback(records + 2, records + 1);
  EXPECT_EQ("", console.Take()) << "first past end renders nothing";
}
