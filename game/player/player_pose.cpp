#include "game/player/player_pose.h"

#include <cmath>

#include "engine/core/world.h"

namespace game {

using engine::vec3;

engine::quat PlayerPose::PitchTurn(float degrees) {
  if (degrees == turnDegrees_) return turn_;  // 0 and -0 alike: both turn by +0
  if (degrees == -turnDegrees_) {
    // The cosine is even and the sine odd, in every bit.
    return engine::quat(turn_.w, -turn_.x, 0.0f, 0.0f);
  }
  // Bit for bit what FromEuler gives for (degrees, 0, 0) without its two turns by zero: those
  // leave no negative zeros (hence the + 0, which makes -0 into 0).
  engine::quat q = engine::math::AngleAxis(degrees + 0.0f, engine::math::kRight);
  q.y = q.z = 0.0f;
  turnDegrees_ = degrees;
  turn_ = q;
  return q;
}

void PlayerPose::Pitch(engine::Ref<engine::Transform>& limb, float& last, float degrees) {
  engine::Transform* t = limb.get();
  if (!t || degrees == last) return;
  t->SetLocalRotation(PitchTurn(degrees));
  last = degrees;
}

void PlayerPose::LookUpParams(const engine::Animator& animator) {
  if (idsOf_ == anm && idsAtCount_ == animator.paramCount()) return;
  ids_ = {animator.ParamId("Walk"), animator.ParamId("Speed"), animator.ParamId("Hand"), animator.ParamId("Catch"),
          animator.ParamId("Suc")};
  idsOf_ = anm;
  idsAtCount_ = animator.paramCount();
}

void PlayerPose::Update() {
  const engine::Animator* animator = anm.get();
  if (!animator) return;
  LookUpParams(*animator);
  const bool walking = animator->GetBool(ids_.walk);
  const float pace = walking ? animator->GetFloat(ids_.speed) : 0.0f;
  if (pace > 0.0f) {
    phase_ = std::fmod(phase_ + world().time().deltaTime * kStepsPerSecond * (0.4f + 0.6f * pace), 6.2831853f);
  } else {
    phase_ = 0.0f;  // at rest the legs stand straight
  }
  const float swing = std::sin(phase_) * std::min(1.0f, pace * 1.5f);
  Pitch(legL, legLPitch_, swing * kLegSwing);
  Pitch(legR, legRPitch_, -swing * kLegSwing);

  const bool carrying = animator->GetBool(ids_.hand);
  const bool chasing = animator->GetBool(ids_.chase);
  const bool cheering = animator->GetBool(ids_.cheer);  // both arms up for a moment after a catch
  Pitch(armL, armLPitch_, cheering ? kRaiseAngle : carrying ? kCarryAngle : -swing * kArmSwing);
  Pitch(armR, armRPitch_, chasing ? kRaiseAngle : carrying ? kCarryAngle : swing * kArmSwing);

  if (engine::Transform* body = torso.get()) {
    if (torsoHeight_ < 0.0f) torsoHeight_ = body->localPosition().y;
    vec3 p = body->localPosition();
    const float height = torsoHeight_ + std::abs(swing) * kBob;
    if (p.y != height) {
      p.y = height;
      body->SetLocalPosition(p);
    }
  }
}

}  // namespace game
