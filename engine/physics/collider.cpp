/*
 * Registers colliders with their world's physics as they are enabled and disabled, and describes
 * each one as a plain ColliderShape value. Shape() builds that value afresh from the public fields
 * on each call, so editing a field needs no notification. The derived DumpFields write the shared
 * fields first, then their own.
 */
#include "engine/physics/collider.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  // A disabled body counts as none: callers get null for it just as for a missing one.
  Rigidbody* body = GetComponent<Rigidbody>();
  return body && body->isActiveAndEnabled() ? body : nullptr;
}

void Collider::OnEnable() {
  PhysicsWorld::Of(world()).Add(*this);
}

void Collider::OnDisable() {
  // While the world is torn down the physics system may be gone already or never have existed.
  if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>()) physics->Remove(*this);
}

void Collider::DumpFields(FieldWriter& out) const {
  out.Bool("isTrigger", isTrigger);
  out.Vec3("center", center);
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Vec3("size", size);
}

// Size, height and direction keep their defaults, so two sphere shapes compare equal exactly when
// centre and radius match.
ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void SphereCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Float("radius", radius);
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ShapeKind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Float("radius", radius);
  out.Float("height", height);
  out.Int("direction", direction);
}

}  // namespace engine
