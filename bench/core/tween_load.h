#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace bench {

// The tween load that bench/node/tween_bench.mjs puts on tween.js, step for step: 3000 objects,
// each with exactly one position tween (1.0 to 1.6 s, out-quad) that goes out to a point and back
// home. A tween that finished is started again, from where its object stands, in the frame that
// saw it finish; that restart is part of every frame's cost.
class TweenLoad {
 public:
  static constexpr int kObjects = 3000;
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit TweenLoad(engine::World& world);

  // One 60 Hz frame: every tween advances, then each finished one starts its next leg.
  void Frame();

 private:
  void StartLeg(int i);

  engine::World& world_;
  std::vector<engine::Ref<engine::GameObject>> objects_;
  std::vector<engine::Tween> tweens_;
  std::vector<int> legs_;
};

}  // namespace bench
