// Identifier byte order, result codes and record layouts of the binary interface.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/vst3sdk/VstInterfaces.h"

namespace {

using namespace Vst;

// Copies the sixteen identifier bytes as unsigned values, so a mismatch prints as numbers rather
// than characters.
std::vector<unsigned> Bytes(const Uid& uid)
{
  return std::vector<unsigned>(reinterpret_cast<const unsigned char*>(uid.bytes),
                               reinterpret_cast<const unsigned char*>(uid.bytes) + 16);
}

TEST(Identifiers, ComponentIdHasThePlatformByteOrder)
{
#if defined(_WIN32)
  // Only the first eight bytes differ between the two branches; the last eight are the same on
  // every platform.
  const std::vector<unsigned> expected{0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                       0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#else
  const std::vector<unsigned> expected{0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                       0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#endif
  EXPECT_EQ(Bytes(IComponent::iid), expected);
}

TEST(Identifiers, UnknownIdIsTheSameEverywhere)
{
  // A single table with no platform branch: this identifier's bytes must not depend on the byte
  // order.
  const std::vector<unsigned> expected{0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  EXPECT_EQ(Bytes(FUnknown::iid), expected);
}

TEST(Identifiers, ClassIdBytesAndWordText)
{
  const Uid cid = Uid::FromWords(0x01234567, 0x89ABCDEF, 0x4D6B5231, 0x506C5632);  // 'MkR1' 'PlV2'
#if defined(_WIN32)
  // On Windows the first word 0x01234567 is stored low byte first (67 45 23 01), and each half of
  // 0x89ABCDEF is stored low byte first (AB 89, EF CD). Elsewhere the eight bytes follow the hex
  // digits as written.
  const std::vector<unsigned> head{0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD};
#else
  const std::vector<unsigned> head{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
#endif
  const std::vector<unsigned> bytes = Bytes(cid);
  EXPECT_EQ(std::vector<unsigned>(bytes.begin(), bytes.begin() + 8), head);
  // The last two words are stored high byte first on both platforms, so their eight bytes read as
  // the characters of those hex values.
  EXPECT_EQ(std::string(cid.bytes + 8, 8), "MkR1PlV2");
  char8 text[33];
  Uid::ToWordString(cid.bytes, text);
  // ToWordString writes 32 uppercase hex digits plus a terminator, hence text[33]. It gives back
  // the four words as written, whatever the platform's byte order.
  EXPECT_STREQ(text, "0123456789ABCDEF4D6B5231506C5632");
}

TEST(Identifiers, EqualsComparesAllSixteenBytes)
{
  char8 copy[16];
  std::memcpy(copy, IEditController::iid.bytes, 16);
  EXPECT_TRUE(IEditController::iid.Equals(copy));
  // Flipping the low bit of the last byte must break equality, which proves the comparison reaches
  // byte 15.
  copy[15] ^= 1;
  EXPECT_FALSE(IEditController::iid.Equals(copy));
  // A null identifier compares unequal instead of matching.
  EXPECT_FALSE(IEditController::iid.Equals(nullptr));
}

TEST(ResultCodes, FollowThePlatform)
{
  // Success and true share 0 and false is 1 on every platform; only the six error codes differ
  // between the two tables.
  EXPECT_EQ(kResultOk, 0);
  EXPECT_EQ(kResultTrue, 0);
  EXPECT_EQ(kResultFalse, 1);
#if defined(_WIN32)
  const std::vector<unsigned> expected{0x80004002u, 0x80070057u, 0x80004001u, 0x80004005u, 0x8000FFFFu, 0x8007000Eu};
#else
  const std::vector<unsigned> expected{static_cast<unsigned>(-1), 2, 3, 4, 5, 6};
#endif
  const std::vector<unsigned> actual{static_cast<unsigned>(kNoInterface),    static_cast<unsigned>(kInvalidArgument),
                                     static_cast<unsigned>(kNotImplemented), static_cast<unsigned>(kInternalError),
                                     static_cast<unsigned>(kNotInitialized), static_cast<unsigned>(kOutOfMemory)};
  EXPECT_EQ(actual, expected);
}

// Field positions the other side reads, beyond the sizes the declarations assert.
constexpr bool k32 = sizeof(void*) == 4;
// These offsets are checked at compile time, so a layout change stops the build instead of failing
// at run time.
static_assert(offsetof(PFactoryInfo, flags) == 448);
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, vendor) == 312 && offsetof(PClassInfoW, sdkVersion) == 568);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
// These two offsets depend on pointer size through k32: 20 and 44 with 4-byte pointers, 24 and 72
// otherwise.
static_assert(offsetof(ProcessData, inputs) == (k32 ? 20 : 24) &&
              offsetof(ProcessData, processContext) == (k32 ? 44 : 72));
static_assert(offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16);
static_assert(offsetof(UnitInfo, programListId) == 264 && offsetof(ProgramListInfo, programCount) == 260);
// The offsets above rely on these element sizes: a one-byte boolean, two-byte wide characters and
// sixteen-byte identifiers.
static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(TUID) == 16);

}  // namespace
