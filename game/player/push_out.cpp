/*
 * Enabling the component sets an end time, and until then each physics step tests the player's
 * position against the box, widened by the body's radius. An overlapping player is set just
 * outside one side, in a single step. The test is flat: height is neither checked nor changed.
 */
#include "game/player/push_out.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/player/player_move.h"

namespace game {

using engine::vec3;

namespace {
constexpr float kDefaultRadius = 0.45f;

float BodyRadius(const engine::GameObject& player) {
  const auto* body = player.GetComponent<engine::CapsuleCollider>();
  return body ? body->radius : kDefaultRadius;
}
}  // namespace

void PushOut::OnEnable() {
  until_ = world().time().fixedTime + kWatchSeconds;
}

void PushOut::FixedUpdate() {
  if (world().time().fixedTime > until_) return;
  PlayerMove* player = PlayerMove::playerMove.get();
  if (!player) return;
  engine::Transform& root = player->transform();
  const vec3 scale = transform().lossyScale();
  if (scale.x <= 0.0f || scale.z <= 0.0f) return;  // not grown in yet
  const float radius = BodyRadius(player->gameObject());
  // In this object's space the body's radius shrinks with the scale.
  const vec3 at = transform().InverseTransformPoint(root.position()) - center;
  // With size 1, scale 1 and radius 0.45 the half width is 0.95, so a body at 0.9 overlaps by
  // 0.05.
  const float halfX = size.x * 0.5f + radius / scale.x;
  const float halfZ = size.z * 0.5f + radius / scale.z;
  const float inX = halfX - std::abs(at.x);
  const float inZ = halfZ - std::abs(at.z);
  if (inX <= 0.0f || inZ <= 0.0f) return;
  vec3 out = at;
  // Out through the nearer side, measured in world units.
  if (inX * scale.x < inZ * scale.z) {
    // The clearance leaves the next step's overlap below zero, so the player isn't pushed again.
    out.x = std::copysign(halfX + kClearance / scale.x, at.x);
  } else {
    out.z = std::copysign(halfZ + kClearance / scale.z, at.z);
  }
  const vec3 to = transform().TransformPoint(out + center);
  root.SetPosition(vec3(to.x, root.position().y, to.z));
}

}  // namespace game
