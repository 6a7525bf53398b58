#include "app/autoplay/walker.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace app::autoplay {

using engine::vec2;
using engine::vec3;

namespace {
constexpr float kSameTarget = 0.05f;
constexpr float kMovedTarget = 0.5f;  // a moving target is planned for again once this far off
constexpr float kStraightChase = 8.0f;
constexpr float kOnPath = 0.05f;

vec2 Flat(vec3 v) {
  return {v.x, v.z};
}
}  // namespace

void Walker::SetTarget(vec3 target, float reach, bool moving) {
  const bool same = hasTarget_ && glm::length(Flat(target - target_)) < (moving ? kMovedTarget : kSameTarget);
  reach_ = reach;
  moving_ = moving;
  if (same) {
    if (moving) target_ = target;
    return;
  }
  target_ = target;
  hasTarget_ = true;
  arrived_ = false;
  corners_.clear();
  next_ = 0;
  plannedAt_ = -1e9;
  bestDistance_ = 1e9f;
  replans_ = 0;
}

void Walker::Plan(engine::World& world, vec3 at, double time) {
  corners_.clear();
  next_ = 0;
  plannedAt_ = time;
  plannedFor_ = target_;
  const engine::NavPath path = engine::NavSystem::Of(world).CalculatePath(at, target_);
  if (path.status != engine::NavPath::Status::kInvalid && path.corners.size() > 1) {
    corners_.assign(path.corners.begin() + 1, path.corners.end());
  }
  // The path ends on the walkable point nearest the target; the last step goes to the target itself.
  if (corners_.empty() || glm::length(Flat(corners_.back() - target_)) > kOnPath) corners_.push_back(target_);
}

std::optional<vec2> Walker::Steer(engine::World& world, vec3 at, float stepLength, double time) {
  if (!hasTarget_) return std::nullopt;
  const float left = glm::length(Flat(target_ - at));
  if (arrived_ && left <= reach_ + kRestAllowance) return std::nullopt;
  if (left <= reach_) {
    arrived_ = true;
    return std::nullopt;
  }
  arrived_ = false;

  // Progress toward the target; a push that gets nowhere plans again, and again, then gives up.
  if (left < bestDistance_ - kProgress) {
    bestDistance_ = left;
    bestAt_ = time;
  } else if (time - bestAt_ > kStuckSeconds) {
    ++replans_;
    bestDistance_ = left;
    bestAt_ = time;
    plannedAt_ = -1e9;
  }

  const bool straight = moving_ && left < kStraightChase;
  const bool moved = glm::length(Flat(target_ - plannedFor_)) > kMovedTarget;
  if (!straight && (corners_.empty() || moved || time - plannedAt_ > kReplanSeconds)) Plan(world, at, time);

  vec3 corner = target_;
  if (!straight) {
    while (next_ + 1 < corners_.size() && glm::length(Flat(corners_[next_] - at)) < kCornerReach) ++next_;
    corner = corners_[next_];
  }
  const vec2 way = Flat(corner - at);
  const float length = glm::length(way);
  if (length < 1e-4f) return std::nullopt;
  const bool last = straight || next_ + 1 == corners_.size();
  // Brake over the last few steps so the final one lands inside the reach.
  const float push = last ? std::clamp(left / (kBrakeSteps * stepLength), kMinPush, 1.0f) : 1.0f;
  return way / length * push;
}

}  // namespace app::autoplay
