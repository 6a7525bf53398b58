#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class BulletScene;
class PhysicsWorld;
class Rigidbody;

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape in its object's local space, before the object's scale is applied.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  vec3 center{0.0f};
  vec3 size{1.0f};      // box: full edge lengths
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule: end to end, caps included
  int direction = 1;    // capsule: its long axis, 0 = x, 1 = y, 2 = z

  bool operator==(const ColliderShape&) const = default;
};

// A solid or trigger volume on an object. It follows the object's world pose every fixed step and
// takes part in the simulation while its object is active and it is enabled. Solid colliders
// without a Rigidbody on their object are static level geometry; with one, they are that body's
// shape. Fields may be changed at any time; the change applies at the next fixed step.
class Collider : public Component {
 public:
  bool isTrigger = false;
  vec3 center{0.0f};
  float friction = 0.6f;
  float bounciness = 0.0f;  // combined by product with the other side's, so a dull floor never bounces

  // The enabled body on this collider's own object, if any.
  Rigidbody* attachedRigidbody() const;
  virtual ColliderShape Shape() const = 0;

  void DumpFields(FieldWriter& out) const override;

 protected:
  Collider() = default;

 private:
  friend class BulletScene;
  friend class PhysicsWorld;

  void OnEnable() final;
  void OnDisable() final;

  int slot_ = -1;                   // index in the physics world while registered
  std::uint64_t physicsOrder_ = 0;  // given at first registration; orders trigger events
  bool hasOrder_ = false;
};

class BoxCollider final : public Collider {
 public:
  vec3 size{1.0f};

  ColliderShape Shape() const override;
  std::string TypeName() const override { return "BoxCollider"; }
  void DumpFields(FieldWriter& out) const override;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape Shape() const override;
  std::string TypeName() const override { return "SphereCollider"; }
  void DumpFields(FieldWriter& out) const override;
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // 0 = x, 1 = y, 2 = z

  ColliderShape Shape() const override;
  std::string TypeName() const override { return "CapsuleCollider"; }
  void DumpFields(FieldWriter& out) const override;
};

}  // namespace engine
