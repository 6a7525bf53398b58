#include "engine/core/random.h"

namespace engine {

namespace {

// The high and low 64 bits of a * b, without a 128-bit type (the browser build's compiler may lack one).
void Multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
  const std::uint64_t aLo = a & 0xffffffffu;
  const std::uint64_t aHi = a >> 32;
  const std::uint64_t bLo = b & 0xffffffffu;
  const std::uint64_t bHi = b >> 32;
  const std::uint64_t ll = aLo * bLo;
  const std::uint64_t lh = aLo * bHi;
  const std::uint64_t hl = aHi * bLo;
  const std::uint64_t hh = aHi * bHi;
  const std::uint64_t mid = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
  low = (mid << 32) | (ll & 0xffffffffu);
  high = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // std::uniform_int_distribution is free to differ between standard libraries, which would make
  // a replay differ between the desktop and the browser build. This is the algorithm GCC's
  // libstdc++ uses for a 64-bit engine (Lemire's multiply and reject), so desktop runs keep
  // drawing the numbers they always drew.
  const std::uint64_t range =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  Multiply(rng_(), range, high, low);
  if (low < range) {
    const std::uint64_t threshold = (0 - range) % range;
    while (low < threshold) Multiply(rng_(), range, high, low);
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(high));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  double u = static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

}  // namespace engine
