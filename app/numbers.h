#pragma once

#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "engine/compat/charconv.h"

namespace app {

// The longest span a run or a script wait may ask for: about eleven and a half days of game time,
// sixty million frames, far inside a frame counter.
constexpr double kMaxSeconds = 1e6;
// Headless and scripted runs step the game at this fixed rate.
constexpr float kScriptedFrameSeconds = 1.0f / 60.0f;
// Scripted pointer positions are pixels; anything beyond this is a typo, not a screen.
constexpr float kMaxPixels = 1e6f;

// The whole text as a number of type T, nothing left over. False for "inf", "nan" and out-of-range
// numbers as well as for words.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  T value{};
  auto [ptr, ec] = engine::compat::FromChars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return false;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return false;
  }
  out = value;
  return true;
}

inline bool ParseSeconds(std::string_view text, double& out) {
  double value = 0.0;
  if (!ParseNumber(text, value) || !(value >= 0.0 && value <= kMaxSeconds)) return false;
  out = value;
  return true;
}

inline bool ParsePixel(std::string_view text, float& out) {
  float value = 0.0f;
  if (!ParseNumber(text, value) || std::fabs(value) > kMaxPixels) return false;
  out = value;
  return true;
}

// Frames for a span of game time (0 to kMaxSeconds) at the scripted frame rate.
inline long FramesFor(double seconds) {
  return static_cast<long>(std::ceil(seconds / kScriptedFrameSeconds - 1e-6));
}

}  // namespace app
