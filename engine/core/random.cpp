#include "engine/core/random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  double u = static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

}  // namespace engine
