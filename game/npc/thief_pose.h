#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// Poses the shape-built thief from its animator: legs swing while "Walk" is set, and the model
// tips over onto its back once "Die" is set.
class ThiefPose final : public engine::Component {
 public:
  static constexpr float kStrideRate = 12.0f;  // radians of stride phase per second
  static constexpr float kLegSwing = 40.0f;    // degrees
  static constexpr float kFallAngle = -90.0f;  // pitch of the fallen model
  static constexpr float kFallRate = 360.0f;   // degrees per second

  engine::Ref<engine::Animator> anm;
  engine::Ref<engine::Transform> model, legL, legR;

  std::string TypeName() const override { return "ThiefPose"; }

 protected:
  void Update() override;

 private:
  float phase_ = 0.0f;
  float fall_ = 0.0f;  // current pitch of the model
};

}  // namespace game
