/*
 * Setters only record input on the component until BulletScene::Prepare() hands it on; enabling
 * and disabling add and remove the body.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Rigidbody::SetVelocity(vec3 v) {
  velocity_ = v;
  velocitySet_ = true;
  sleeping_ = false;
}

// Calls add up until handed over: impulses of 3 and 2 along y leave 5 pending, whereas SetVelocity
// keeps the last value.
void Rigidbody::AddForce(vec3 force, ForceMode mode) {
  if (mode == ForceMode::Impulse) {
    pendingImpulse_ += force;
  } else {
    pendingForce_ += force;
  }
  sleeping_ = false;
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Of(world()).Add(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>()) physics->Remove(*this);
}

void Rigidbody::DumpFields(FieldWriter& out) const {
  out.Float("mass", mass);
  out.Bool("isKinematic", isKinematic);
  out.Vec3("velocity", velocity_);
}

}  // namespace engine
