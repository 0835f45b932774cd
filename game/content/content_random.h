#pragma once
// The content's own fixed-seed generator (SplitMix64): the same seed gives the same numbers on every build,
// unlike the standard library's distributions, whose results are left to each implementation.
#include <cstdint>

namespace meteorax {

class ContentRandom {
 public:
  explicit ContentRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [0, 1) with 53 bits.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // A number in [low, high).
  double Range(double low, double high) { return low + (high - low) * Unit(); }

 private:
  uint64_t state_;
};

}  // namespace meteorax
