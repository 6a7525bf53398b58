#pragma once

#include <cmath>
#include <cstddef>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// Poses the shape-built character from its animator: a walk cycle whose pace follows "Speed"
// while "Walk" is set, arms held forward while "Hand" says something is carried, and the
// catching prop raised while "Catch" is set, and both arms up while "Suc" says a thief was just
// caught.
class PlayerPose final : public engine::Component {
 public:
  static constexpr float kStepsPerSecond = 9.0f;  // stride phase rate at full deflection, radians
  static constexpr float kLegSwing = 35.0f;       // degrees
  static constexpr float kArmSwing = 30.0f;
  static constexpr float kCarryAngle = -75.0f;    // arms forward under the stack
  static constexpr float kRaiseAngle = -150.0f;   // the prop arm up during a chase
  static constexpr float kBob = 0.06f;

  engine::Ref<engine::Animator> anm;
  engine::Ref<engine::Transform> legL, legR, armL, armR, torso;

  std::string TypeName() const override { return "PlayerPose"; }

 protected:
  void Update() override;

 private:
  // Writes a limb's pitch only when it changed: a character at rest keeps its pose for free.
  void Pitch(engine::Ref<engine::Transform>& limb, float& last, float degrees);
  // The turn about x alone. The limbs of a pair swing by opposite pitches, and the turn by -a is
  // the turn by a with x negated, so the last one worked out serves its mirror too.
  engine::quat PitchTurn(float degrees);
  // The animator's parameter ids, looked up again when it is another animator or has new ones.
  void LookUpParams(const engine::Animator& animator);

  struct ParamIds {
    int walk = -1, speed = -1, hand = -1, chase = -1, cheer = -1;
  };
  ParamIds ids_;
  engine::Ref<engine::Animator> idsOf_;
  std::size_t idsAtCount_ = 0;

  float phase_ = 0.0f;
  float torsoHeight_ = -1.0f;  // rest height of the torso, taken on the first frame
  // The pitch last written to each limb; NaN until the first write.
  float legLPitch_ = NAN, legRPitch_ = NAN, armLPitch_ = NAN, armRPitch_ = NAN;
  float turnDegrees_ = NAN;  // the pitch PitchTurn last worked out, and its turn
  engine::quat turn_{};
};

}  // namespace game
