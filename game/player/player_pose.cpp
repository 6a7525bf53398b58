/*
 * Poses limbs and torso from the animator's parameters on every frame. A walking phase drives one
 * swing value that legs, idle arms and torso share, so they stay in step.
 */
#include "game/player/player_pose.h"

#include <cmath>

#include "engine/core/world.h"

namespace game {

using engine::vec3;

void PlayerPose::Pitch(engine::Ref<engine::Transform>& limb, float& last, float degrees) {
  engine::Transform* t = limb.get();
  // Skips the transform write while the angle is unchanged.
  if (!t || degrees == last) return;
  t->SetLocalEulerAngles(vec3(degrees, 0.0f, 0.0f));
  last = degrees;
}

void PlayerPose::Update() {
  const engine::Animator* animator = anm.get();
  if (!animator) return;
  const bool walking = animator->GetBool("Walk");
  const float pace = walking ? animator->GetFloat("Speed") : 0.0f;
  if (pace > 0.0f) {
    // Pace changes the step rate less than proportionally: pace 0.5 still gives 0.7 of the full
    // rate. The wrap at a full turn keeps the phase small.
    phase_ = std::fmod(phase_ + world().time().deltaTime * kStepsPerSecond * (0.4f + 0.6f * pace), 6.2831853f);
  } else {
    phase_ = 0.0f;  // at rest the legs stand straight
  }
  // The swing reaches full width at two thirds pace; pace 0.5 gives 0.75 of it.
  const float swing = std::sin(phase_) * std::min(1.0f, pace * 1.5f);
  Pitch(legL, legLPitch_, swing * kLegSwing);
  Pitch(legR, legRPitch_, -swing * kLegSwing);

  const bool carrying = animator->GetBool("Hand");
  const bool chasing = animator->GetBool("Catch");
  const bool cheering = animator->GetBool("Suc");  // both arms up for a moment after a catch
  Pitch(armL, armLPitch_, cheering ? kRaiseAngle : carrying ? kCarryAngle : -swing * kArmSwing);
  Pitch(armR, armRPitch_, chasing ? kRaiseAngle : carrying ? kCarryAngle : swing * kArmSwing);

  if (engine::Transform* body = torso.get()) {
    // A negative value means the rest height is still unread; reading it once keeps the bob from
    // adding up.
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
