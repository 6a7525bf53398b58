#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The world's random numbers; seeded, so a run can be replayed.
class Random {
 public:
  explicit Random(std::uint64_t seed = 12345) : rng_(seed) {}
  void Seed(std::uint64_t seed) { rng_.seed(seed); }
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 rng_;
};

}  // namespace engine
