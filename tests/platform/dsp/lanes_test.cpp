/*
 * Checks the two-lane double operations with bit-exact results, so the sign of zero, NaN bits and
 * integer conversion all count. One typed suite runs on the portable lanes, and on the SSE2 lanes
 * too when SSE2 is compiled in. `Low` fills both lanes with the same operands and reads lane 0, so
 * each case checks one value. The last test compares every operation of the two kinds directly
 * over a grid of special and ordinary values.
 */
#include "platform/dsp/Lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// The mask a true comparison gives in a lane.
constexpr uint64_t kAllOnes = ~uint64_t{0};

// memcpy reads the bits without breaking aliasing rules, so -0.0 and NaN payloads can be compared
// exactly.
uint64_t BitsOf(double x)
{
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The SSE2 instructions' results, written out; the portable lanes must give
// them on every processor.
template <class L>
class LaneRules : public testing::Test
{
protected:
  // Lane 0 of op(a, b).
  template <class Op>
  static uint64_t Low(Op op, double a, double b)
  {
    // Both lanes hold the same pair, so lane 0 alone shows the operation's result.
    return BitsOf(L::Low(op(L::Make(a, a), L::Make(b, b))));
  }
};

#ifdef __SSE2__
using LaneKinds = testing::Types<Dsp::Sse2Lanes, Dsp::PortableLanes>;
#else
using LaneKinds = testing::Types<Dsp::PortableLanes>;
#endif
TYPED_TEST_SUITE(LaneRules, LaneKinds);

TYPED_TEST(LaneRules, MaxAndMinAreACompareAndAPick)
{
  using L = TypeParam;
  struct Case
  {
    // Every case fits Max returning a when a > b and b otherwise, with Min the same for a < b. A
    // NaN in either operand or equal zeros therefore yield b: Max(1, NaN) is NaN but Max(NaN, 1)
    // is 1.
    double a, b, max, min;
  } const cases[] = {
    {2.0, 1.0, 2.0, 1.0},    {kNaN, 1.0, 1.0, 1.0},      {1.0, kNaN, kNaN, kNaN},          {-0.0, 0.0, 0.0, 0.0},
    {0.0, -0.0, -0.0, -0.0}, {-kInf, kInf, kInf, -kInf}, {0x1p-1074, 0.0, 0x1p-1074, 0.0},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(this->Low(L::Max, c.a, c.b), BitsOf(c.max)) << c.a << " " << c.b;
    EXPECT_EQ(this->Low(L::Min, c.a, c.b), BitsOf(c.min)) << c.a << " " << c.b;
  }
}

TYPED_TEST(LaneRules, TruncationGivesTheIntegerIndefiniteOutsideInt32)
{
  using L = TypeParam;
  struct Case
  {
    double x;
    int32_t whole;
  } const cases[] = {
    {2.9, 2},
    {-2.9, -2},
    {-0.5, 0},
    {2147483647.9, 2147483647},
    {-2147483648.9, INT32_MIN},
    {2147483648.0, INT32_MIN},
    {3e9, INT32_MIN},
    {-3e9, INT32_MIN},
    {kInf, INT32_MIN},
    {kNaN, INT32_MIN},
  };
  for (const Case& c : cases)
  {
    // Both slots start at 7 so a lane left unwritten would show. Lane 1's 1.5 must come out as 1.
    int32_t stored[2] = {7, 7};
    L::StoreTruncated(stored, L::Make(c.x, 1.5));
    EXPECT_EQ(stored[0], c.whole) << c.x;
    EXPECT_EQ(stored[1], 1) << c.x;
    // +0 for -0.5: the integer has no sign.
    EXPECT_EQ(BitsOf(L::Low(L::Truncate(L::Make(c.x, 0.0)))), BitsOf(static_cast<double>(c.whole))) << c.x;
  }
}

TYPED_TEST(LaneRules, ComparisonsGiveMasksAndAllAndAnyReadThem)
{
  using L = TypeParam;
  // True gives all 64 bits set and false gives 0. Any NaN operand compares false, and -0.0 equals
  // 0.0.
  EXPECT_EQ(this->Low(L::Less, 1.0, 2.0), kAllOnes);
  EXPECT_EQ(this->Low(L::Less, kNaN, 2.0), 0u);
  EXPECT_EQ(this->Low(L::Greater, kNaN, kNaN), 0u);
  EXPECT_EQ(this->Low(L::GreaterOrEqual, 2.0, 2.0), kAllOnes);
  EXPECT_EQ(this->Low(L::GreaterOrEqual, kNaN, 2.0), 0u);
  EXPECT_EQ(this->Low(L::Equal, -0.0, 0.0), kAllOnes);
  EXPECT_EQ(this->Low(L::Equal, kNaN, kNaN), 0u);

  // Lane 0 compares 1 < 2, true; lane 1 compares 3 < 2, false.
  const auto mixed = L::Less(L::Make(1.0, 3.0), L::Set(2.0));
  EXPECT_FALSE(L::All(mixed));
  EXPECT_TRUE(L::Any(mixed));
  EXPECT_TRUE(L::All(L::Less(L::Make(1.0, 0.0), L::Set(2.0))));
  EXPECT_FALSE(L::Any(L::Less(L::Make(kNaN, 3.0), L::Set(2.0))));
  // A mask picks bits, a NaN's too.
  const auto picked = L::Or(L::And(mixed, L::Set(kNaN)), L::AndNot(mixed, L::Set(-0.0)));
  EXPECT_EQ(BitsOf(L::Low(picked)), BitsOf(kNaN));
  EXPECT_EQ(BitsOf(L::High(picked)), BitsOf(-0.0));
}

TYPED_TEST(LaneRules, PairsKeepTheirSides)
{
  using L = TypeParam;
  const auto v = L::Make(1.0, 2.0);
  double left = 0.0, right = 0.0;
  L::StorePair(&left, &right, L::Swap(v));
  EXPECT_EQ(left, 2.0);
  EXPECT_EQ(right, 1.0);
  const double values[2] = {3.0, 4.0};
  // The first pointer fills the low lane, so the reversed pointers give 4 low and 3 high.
  const auto loaded = L::LoadPair(&values[1], &values[0]);
  EXPECT_EQ(L::Low(loaded), 4.0);
  EXPECT_EQ(L::High(loaded), 3.0);
  EXPECT_EQ(L::High(L::BroadcastLow(v)), 1.0);
  EXPECT_EQ(L::Low(L::BroadcastHigh(v)), 2.0);
  double lanes[2];
  // The expected sums show Iota adding 0 to lane 0 and 1 to lane 1 after the two int32 values are
  // widened.
  L::Store(lanes, L::Add(L::Iota(), L::LoadWhole(std::vector<int32_t>{-3, 5}.data())));
  EXPECT_EQ(lanes[0], -3.0);
  EXPECT_EQ(lanes[1], 6.0);
  // Only +0 has all 64 bits 0.
  EXPECT_TRUE(L::LowIsPositiveZero(L::Make(0.0, -0.0)));
  EXPECT_FALSE(L::HighIsPositiveZero(L::Make(0.0, -0.0)));
  EXPECT_FALSE(L::LowIsPositiveZero(L::Make(0x1p-1074, 0.0)));
  EXPECT_TRUE(L::HighIsPositiveZero(L::Make(0x1p-1074, 0.0)));
}

#ifdef __SSE2__
// Every operation of the portable lanes against SSE2, bit for bit, on every
// pair of special and ordinary values in either lane.
TEST(PortableLanes, GiveTheBitsOfSse2Lanes)
{
  using S = Dsp::Sse2Lanes;
  using P = Dsp::PortableLanes;
  const double values[] = {0.0,    -0.0,         1.0,           -1.0,       0.5,  2.5,   -2.5,
                           1e-300, 1e300,        0x1p-1074,     -0x1p-1022, kInf, -kInf, kNaN,
                           -kNaN,  2147483647.5, -2147483648.5, 3e9,        0.1,  -7.25, 0x1.fffffffffffffp-1};
  // Compares the two results lane by lane on their bits. With anyNaN set, two NaNs with different
  // bits also count as equal.
  auto same = [](S::V s, P::V p, bool anyNaN = false) {
    double lanes[2];
    S::Store(lanes, s);
    const double portable[2] = {P::Low(p), P::High(p)};
    for (int lane = 0; lane < 2; ++lane)
    {
      const bool bothNaN = std::isnan(lanes[lane]) && std::isnan(portable[lane]);
      if (BitsOf(lanes[lane]) != BitsOf(portable[lane]) && !(anyNaN && bothNaN)) return false;
    }
    return true;
  };
  for (double a0 : values)
  {
    for (double b0 : values)
    {
      // The other lane takes the pair the other way round.
      const S::V sa = S::Make(a0, b0), sb = S::Make(b0, a0);
      // Pairing (a0, b0) with (b0, a0) puts each order of the operands in one lane.
      const P::V pa = P::Make(a0, b0), pb = P::Make(b0, a0);
      // Of two NaN operands a sum or a product keeps either: the compiler may
      // swap the operands of an operation that commutes, in the SSE2 form too.
      const bool twoNaNs = std::isnan(a0) && std::isnan(b0);
      EXPECT_TRUE(same(S::Add(sa, sb), P::Add(pa, pb), twoNaNs)) << a0 << " " << b0;
      EXPECT_TRUE(same(S::Mul(sa, sb), P::Mul(pa, pb), twoNaNs)) << a0 << " " << b0;
// Each of these operations must match bit for bit, NaN bits included.
#define QO_SAME_BINARY(op) EXPECT_TRUE(same(S::op(sa, sb), P::op(pa, pb))) << #op << " " << a0 << " " << b0
      QO_SAME_BINARY(Sub);
      QO_SAME_BINARY(Div);
      QO_SAME_BINARY(And);
      QO_SAME_BINARY(AndNot);
      QO_SAME_BINARY(Or);
      QO_SAME_BINARY(Xor);
      QO_SAME_BINARY(Less);
      QO_SAME_BINARY(Greater);
      QO_SAME_BINARY(Equal);
      QO_SAME_BINARY(GreaterOrEqual);
      QO_SAME_BINARY(Max);
      QO_SAME_BINARY(Min);
#undef QO_SAME_BINARY
      EXPECT_TRUE(same(S::Sqrt(sa), P::Sqrt(pa))) << a0 << " " << b0;
      EXPECT_TRUE(same(S::Truncate(sa), P::Truncate(pa))) << a0 << " " << b0;
      // The int32 store is checked separately from Truncate, since out-of-range values and NaN
      // take a different path there.
      int32_t sseWhole[2], portableWhole[2];
      S::StoreTruncated(sseWhole, sa);
      P::StoreTruncated(portableWhole, pa);
      EXPECT_EQ(std::memcmp(sseWhole, portableWhole, sizeof sseWhole), 0) << a0 << " " << b0;
      EXPECT_EQ(S::All(sa), P::All(pa)) << a0 << " " << b0;
      EXPECT_EQ(S::Any(sa), P::Any(pa)) << a0 << " " << b0;
      EXPECT_EQ(S::LowIsPositiveZero(sa), P::LowIsPositiveZero(pa)) << a0 << " " << b0;
      EXPECT_EQ(S::HighIsPositiveZero(sa), P::HighIsPositiveZero(pa)) << a0 << " " << b0;
    }
  }
}
#endif
}  // namespace
