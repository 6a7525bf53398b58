#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "app/autoplay/decide.h"
#include "app/autoplay/thumb.h"
#include "app/autoplay/walker.h"

namespace engine {
class World;
}

namespace app::autoplay {

// Plays the shop as a person would: looks at it a few times a second, works down the priority
// list of decide.h, walks there along the navmesh and moves the joystick only through the input
// queue, letting go wherever it stands still (pads pay only then).
class Autoplayer {
 public:
  static constexpr double kLookSeconds = 0.25;    // how often it looks at the shop: a person's glance
  static constexpr double kAvoidSeconds = 10.0;   // a spot it could not reach is left alone this long
  static constexpr double kGiveUpSeconds = 30.0;  // an errand that takes this long is given up
  static constexpr float kStepOff = 1.2f;         // beyond a locked pad's edge, to step on again
  static constexpr double kStepOnAfter = 0.6;     // a pad's re-entry lock lasts 0.5 s

  explicit Autoplayer(std::uint64_t seed);

  bool LookDue(double time) const { return time >= nextLook_; }
  // A fresh look at the shop: keeps what it is busy with or picks something more pressing.
  void Think(const ShopView& view, double time);
  // Every frame, before the frame runs: this frame's thumb. `time` runs on the clock Think is given.
  void Act(engine::World& world, double time);
  // The level was replaced: lifts the thumb and forgets the old level's errand, path and spots, so
  // nothing of it is steered by; looks again at once. The seeded choices run on.
  void NewLevel(engine::World& world, double time);

  const Goal& goal() const { return goal_; }
  const Walker& walker() const { return walker_; }
  bool thumbDown() const { return thumb_.down(); }

 private:
  enum class StepOn { None, Leaving, Returning };
  struct Avoid {
    engine::vec3 at;
    double until;
  };

  void SetGoal(const Goal& goal, double time);
  std::vector<engine::vec3> AvoidedSpots(double time);
  // Where to walk this frame for the goal, or nothing to stand still.
  std::optional<engine::vec3> Destination(engine::vec3 at, double time);

  std::mt19937_64 rng_;
  Goal goal_;
  double goalSince_ = 0.0;
  bool showcase_ = false;
  double nextLook_ = 0.0;
  StepOn stepOn_ = StepOn::None;
  double steppedOffAt_ = 0.0;
  std::vector<Avoid> avoid_;
  Walker walker_;
  Thumb thumb_;
};

}  // namespace app::autoplay
