#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class BulletScene;
class PhysicsWorld;

enum class ForceMode {
  Force,    // newtons, acts over the next fixed step
  Impulse,  // newton-seconds, changes the velocity at once by impulse / mass
};

// Makes its object a simulated body. Dynamic bodies fall, collide and write their pose back to the
// transform after every fixed step (setting the transform moves them there); kinematic bodies
// follow their transform and push dynamic ones. The body's shape is the solid colliders on its
// own object. Fields apply at the next fixed step.
class Rigidbody final : public Component {
 public:
  float mass = 1.0f;
  bool useGravity = true;
  bool isKinematic = false;
  float drag = 0.0f;          // share of the linear speed lost per second, 0 to 1
  float angularDrag = 0.05f;  // the same for the spin

  // As of the last fixed step, or as last set.
  vec3 velocity() const { return velocity_; }
  void SetVelocity(vec3 v);
  vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
  // Applied in the next fixed step (the one under way when called from FixedUpdate).
  void AddForce(vec3 force, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const { return sleeping_; }

  std::string TypeName() const override { return "Rigidbody"; }
  void DumpFields(FieldWriter& out) const override;

 private:
  friend class BulletScene;
  friend class PhysicsWorld;

  void OnEnable() override;
  void OnDisable() override;

  int slot_ = -1;
  vec3 velocity_{0.0f};
  vec3 angularVelocity_{0.0f};
  vec3 pendingImpulse_{0.0f};
  vec3 pendingForce_{0.0f};
  bool velocitySet_ = false;
  bool sleeping_ = false;
};

}  // namespace engine
