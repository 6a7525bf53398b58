/*
 * Turns two animator flags into pitch angles for the legs and the model each frame; falling
 * overrides walking, and nothing here tips the model back up.
 */
#include "game/npc/thief_pose.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "game/npc/ai_thief.h"
#include "game/npc/ai_normal.h"

namespace game {

namespace {

void Pitch(engine::Ref<engine::Transform>& part, float degrees) {
  if (engine::Transform* t = part.get()) t->SetLocalEulerAngles(engine::vec3(degrees, 0.0f, 0.0f));
}

}  // namespace

void ThiefPose::Update() {
  const engine::Animator* animator = anm.get();
  if (!animator) return;
  const float dt = world().time().deltaTime;
  const bool fallen = animator->GetBool(AIThief::kDieParam);
  const bool walking = !fallen && animator->GetBool(AINormal::kWalk);
  // Wrapping at a full turn keeps the phase small; standing or fallen, it is 0 and the legs hang
  // straight.
  phase_ = walking ? std::fmod(phase_ + dt * kStrideRate, 6.2831853f) : 0.0f;
  const float swing = std::sin(phase_) * kLegSwing;
  Pitch(legL, swing);
  Pitch(legR, -swing);
  // The angle runs downwards, so max stops it at -90, a quarter of a second after the fall begins.
  if (fallen) fall_ = std::max(kFallAngle, fall_ - kFallRate * dt);
  Pitch(model, fall_);
}

}  // namespace game
