#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace app::autoplay {

// Walks the player along a navmesh path: steers the stick toward the next corner, brakes on the
// last stretch so it stops inside the target's reach without stepping over it, and lets go there.
class Walker {
 public:
  // Corners closer than this count as passed.
  static constexpr float kCornerReach = 0.4f;
  // Braking starts this many full steps before the target.
  static constexpr float kBrakeSteps = 4.0f;
  static constexpr float kMinPush = 0.08f;
  // Once standing, the player walks again only when pushed this much further out than its reach.
  static constexpr float kRestAllowance = 0.3f;
  static constexpr double kReplanSeconds = 2.0;  // stations built meanwhile change the way
  static constexpr double kStuckSeconds = 1.0;   // without getting closer by kProgress
  static constexpr float kProgress = 0.3f;
  static constexpr int kStuckReplans = 3;  // then the target counts as unreachable

  // A new destination (a moving one is steered at straight when near). Keeps the path when it is
  // the same destination as before.
  void SetTarget(engine::vec3 target, float reach, bool moving);
  // The stick's deflection for this frame, or nothing while standing within reach.
  std::optional<engine::vec2> Steer(engine::World& world, engine::vec3 at, float stepLength, double time);

  bool arrived() const { return arrived_; }
  // Pushed for a while without getting anywhere, even after planning again.
  bool stuck() const { return replans_ >= kStuckReplans; }
  const std::vector<engine::vec3>& corners() const { return corners_; }

 private:
  void Plan(engine::World& world, engine::vec3 at, double time);

  engine::vec3 target_{0.0f};
  float reach_ = 0.3f;
  bool moving_ = false;
  bool hasTarget_ = false;
  bool arrived_ = false;
  std::vector<engine::vec3> corners_;  // still to walk through, the target last
  std::size_t next_ = 0;
  double plannedAt_ = -1e9;
  engine::vec3 plannedFor_{0.0f};
  float bestDistance_ = 1e9f;
  double bestAt_ = 0.0;
  int replans_ = 0;
};

}  // namespace app::autoplay
