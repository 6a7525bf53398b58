#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/physics/trigger_pairs.h"

namespace engine {

class Collider;
class Component;
class Rigidbody;
class World;
class BulletScene;

struct PhysicsSettings {
  vec3 gravity{0.0f, -9.81f, 0.0f};
  // A dynamic body slower than these for 2 s goes to sleep until something touches or pushes it.
  float sleepLinearSpeed = 0.05f;  // m/s
  float sleepAngularSpeed = 0.1f;  // rad/s
  int solverIterations = 10;
};

// Colliders, bodies and trigger events of one World, on a Bullet world. Each fixed step, after
// every FixedUpdate: colliders take their objects' poses, Bullet steps once, dynamic bodies write
// their poses back, then the trigger pairs are found and their events delivered.
class PhysicsWorld final : public WorldSystem {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics system, added the first time it is asked for.
  static PhysicsWorld& Of(World& world);

  const PhysicsSettings& settings() const { return settings_; }
  void SetGravity(vec3 gravity);

  void FixedStep(World& world) override;

  // Where `collider`'s object may move on its way from `from` to `to` (object positions): it stops at
  // solid colliders without a Rigidbody (walls, level geometry) and slides along them. Surfaces the
  // shape only grazes or moves away from do not block, so a character resting on the floor glides
  // over it. Returns `to` for a collider that is not taking part in the simulation.
  vec3 ResolveMove(const Collider& collider, vec3 from, vec3 to);

  // Trigger pairs that touched in the last step.
  std::size_t touchingPairCount() const { return pairs_.size(); }

  // Registration, done by the components themselves when enabled and disabled.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

 private:
  // A side is its slot and the epoch of the registration that touched: once the collider
  // leaves, its slot reads empty or another registration's epoch.
  struct PendingEvent {
    TriggerPhase phase;
    int firstSlot;
    int secondSlot;
    std::uint32_t firstEpoch;
    std::uint32_t secondEpoch;
  };

  void Dispatch();
  // The collider registered in `slot` as `epoch`, or null once it left.
  Collider* StillTaking(int slot, std::uint32_t epoch) const;
  void Deliver(const PendingEvent& e, bool toFirst);

  PhysicsSettings settings_;
  std::unique_ptr<BulletScene> scene_;
  TriggerPairs pairs_;
  std::vector<TriggerContact> fresh_;      // pairs worked out again this step that touch
  std::vector<std::uint64_t> retested_;  // orders of the colliders whose pairs were worked out again
  std::vector<TriggerEvent> events_;
  std::vector<PendingEvent> pending_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
