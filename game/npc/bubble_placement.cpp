#include "game/npc/bubble_placement.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

namespace game {

using engine::Rect;
using engine::vec2;

namespace {

// The shift that brings `r` moved by `shift` inside the area's margins (a label wider than the
// area keeps its left edge in, one taller its bottom edge).
vec2 Clamped(const Rect& r, vec2 shift, const Rect& area) {
  const float m = BubblePlacement::kMargin;
  const vec2 lo = area.min() + vec2(m);
  const vec2 hi = area.max() - vec2(m);
  const Rect at = BubblePlacement::Shifted(r, shift);
  if (at.x + at.width > hi.x) shift.x -= at.x + at.width - hi.x;
  if (at.y + at.height > hi.y) shift.y -= at.y + at.height - hi.y;
  const Rect in = BubblePlacement::Shifted(r, shift);
  if (in.x < lo.x) shift.x += lo.x - in.x;
  if (in.y < lo.y) shift.y += lo.y - in.y;
  return shift;
}

float OverlapArea(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

}  // namespace

bool BubblePlacement::Overlap(const Rect& a, const Rect& b) {
  const float half = kGap * 0.5f;
  return a.x < b.x + b.width + half && b.x < a.x + a.width + half && a.y < b.y + b.height + half &&
         b.y < a.y + a.height + half;
}

vec2 BubblePlacement::Place(const Rect& home, const std::vector<Rect>& placed, const Rect& area, vec2 previous) {
  // Measured from where the area's edges alone put it.
  const vec2 inside = Clamped(home, vec2(0.0f), area);
  const auto cost = [inside](bool kept, vec2 shift) {
    const vec2 moved = shift - inside;
    return glm::length(moved) * (moved.y < 0.0f ? kDownFactor : 1.0f) * (kept ? kKeepFactor : 1.0f);
  };

  vec2 best(0.0f);
  float bestCost = std::numeric_limits<float>::max();
  // Nothing free anywhere (a screen full of labels): the place that covers the least.
  vec2 leastCovering = inside;
  float leastCovered = std::numeric_limits<float>::max();
  // Each candidate in turn (weighed as they come, so this runs every frame without a list).
  const auto consider = [&](vec2 candidate, bool kept) {
    const vec2 shift = Clamped(home, candidate, area);
    const Rect at = Shifted(home, shift);
    float covered = 0.0f;
    bool free = true;
    for (const Rect& p : placed) {
      if (!Overlap(at, p)) continue;
      free = false;
      covered += OverlapArea(at, p) + 1.0f;
    }
    if (free && cost(kept, shift) < bestCost) {
      best = shift;
      bestCost = cost(kept, shift);
    }
    if (!free && covered < leastCovered) {
      leastCovering = shift;
      leastCovered = covered;
    }
  };
  consider(vec2(0.0f), false);
  consider(previous, true);  // last frame's move
  for (const Rect& p : placed) {
    const float above = p.y + p.height + kGap - home.y;
    consider(vec2(0.0f, above), false);
    consider(vec2(previous.x, above), false);
    consider(vec2(p.x - kGap - (home.x + home.width), 0.0f), false);   // to its left
    consider(vec2(p.x + p.width + kGap - home.x, 0.0f), false);        // to its right
    consider(vec2(0.0f, p.y - kGap - (home.y + home.height)), false);  // below it
  }
  return bestCost < std::numeric_limits<float>::max() ? best : leastCovering;
}

}  // namespace game
