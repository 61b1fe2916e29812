#pragma once
// The test hosts' random numbers: a small generator, the same on every target.

#include <cstdint>

namespace qohost {

class Rng
{
public:
  explicit Rng(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next()
  {
    mState ^= mState >> 12;
    mState ^= mState << 25;
    mState ^= mState >> 27;
    return mState * 0x2545F4914F6CDD1Dull;
  }
  // From 0 up to 1.
  double Uniform() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  // From 0 up to n; 0 when n is not positive.
  int32_t Below(int32_t n) { return n > 0 ? static_cast<int32_t>(Next() % static_cast<uint64_t>(n)) : 0; }
  // Noise from -0.5 up to 0.5, exact in a 32-bit buffer.
  float Sample() { return static_cast<float>(Uniform() - 0.5); }

private:
  uint64_t mState;
};

}  // namespace qohost
