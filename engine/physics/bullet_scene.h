#pragma once

// Private to engine/physics: the only header that includes Bullet.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/trigger_pairs.h"

namespace engine {

class Rigidbody;
class Transform;
struct MovedTransforms;
struct PhysicsSettings;

// The Bullet world behind PhysicsWorld. Colliders and bodies live in slots; a collider's Bullet
// shape and object carry its slot as user index, so an overlap leads back to the collider even
// inside a body's compound shape. Changes made through the components are picked up lazily, in
// Prepare().
class BulletScene {
 public:
  explicit BulletScene(const PhysicsSettings& settings);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void SetGravity(vec3 gravity);

  int AddCollider(Collider& collider, std::uint64_t order);
  // `transform` is the collider's own (its handle may already read empty while it is torn down).
  void RemoveCollider(int slot, Transform& transform);
  int AddBody(Rigidbody& body);
  void RemoveBody(int slot);

  std::uint32_t Epoch(int slot) const { return colliders_[static_cast<std::size_t>(slot)].epoch; }
  const Ref<Collider>& ColliderRef(int slot) const { return colliders_[static_cast<std::size_t>(slot)].collider; }

  // Builds what changed, then moves static solids, triggers and kinematic bodies to their
  // objects' poses and hands bodies their pending velocities, impulses and forces. Only the
  // colliders whose transforms `moved` names (and new ones) are looked at for their poses;
  // `fields` also checks every collider's fields, which change without notice.
  void Prepare(MovedTransforms* moved, bool fields);
  // One Bullet step; dynamic bodies write their poses back and triggers follow their objects.
  void Step(float dt, MovedTransforms* moved);
  // The trigger pairs that may have come or gone since the last call: every pair with a side that
  // changed since then (moved, reshaped, rebuilt or gone) is worked out again as of the poses of
  // the last Step. Appends the orders of those sides to `retested` and the pairs of them whose
  // shapes overlap now to `fresh`; every other pair stands as it was. A trigger that did not change
  // asks the broadphase nothing: only the colliders that changed can have come or gone.
  void FindTouching(std::vector<TriggerContact>& fresh, std::vector<std::uint64_t>& retested);
  vec3 ResolveMove(int slot, vec3 from, vec3 to);

 private:
  enum class Role { None, Static, Trigger, BodyPart };
  static constexpr std::uint64_t kUnseen = ~std::uint64_t{0};

  struct ColliderSlot {
    Ref<Collider> collider;
    std::uint64_t order = 0;
    std::uint32_t epoch = 0;
    bool used = false;
    bool dirty = true;
    bool queued = false;  // on posesDue_ (beside `used`: every step's fields check reads both)
    Role role = Role::None;
    // What the Bullet objects were built from.
    ColliderShape shape;
    vec3 scale{1.0f};
    bool trigger = false;
    float friction = 0.0f;
    float bounciness = 0.0f;
    vec3 offset{0.0f};  // centre in object space, scaled
    std::unique_ptr<btConvexShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // static solids and triggers
    int body = -1;                              // body slot of a body part
    // The FindTouching pass during which its Bullet pose or shape last changed, or its Bullet
    // objects were dropped (so a freed slot, and one taken afresh, which is always built before a
    // pass can meet it, count as changed): its pairs are worked out again in that pass.
    std::uint64_t changedAt = 0;
    std::uint64_t listedAt = kUnseen;  // the pass for which it was put on changed_
    int nextOnTransform = -1;  // another collider on the same transform (the transform's watch id is the first)
    // The transform's poseVersion when its scale was last found unchanged, and when its pose was
    // last pushed: the same version again means there is nothing new to read.
    std::uint64_t scaleSeen = kUnseen;
    std::uint64_t poseSeen = kUnseen;
  };

  struct BodySlot {
    Ref<Rigidbody> body;
    bool used = false;
    bool dirty = true;
    std::vector<int> parts;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    float mass = 0.0f;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    // The object's pose as last written or read, to notice game code moving a dynamic body.
    vec3 seenPosition{0.0f};
    quat seenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform pose = btTransform::getIdentity();  // the Bullet pose its parts were last stamped for
  };

  struct BoxQuery;
  struct SweepCollector;

  bool NeedsRebuild(const ColliderSlot& slot, const Collider& c, vec3 scale) const;
  void RebuildCollider(int index);
  void DetachCollider(ColliderSlot& slot);
  void BuildBody(int index);
  void TearDownBody(BodySlot& body);
  btTransform StandalonePose(const ColliderSlot& slot, const Collider& collider) const;
  void PushStandalonePose(ColliderSlot& slot);
  // Queues a collider to have its transform read at the next Prepare.
  void Queue(int slot);
  // Queues the colliders on every transform `moved` names, and empties it.
  void QueueMoved(MovedTransforms* moved);
  void Watch(int slot, Transform& transform);
  void Unwatch(int slot, Transform& transform);
  // Reads the transforms of the queued colliders: rebuilds those whose scale changed.
  void ReadQueuedTransforms();
  void PushQueuedPoses();
  void PushBody(BodySlot& body);
  // Velocity, impulses and forces a body without a dynamic Bullet body cannot take.
  static void DropInput(Rigidbody& body);
  void PullBody(BodySlot& body);
  bool HasDynamicBody() const;
  // Stands in for Bullet's step while every body is kinematic, with the same outcome.
  void StepWithoutDynamicBodies(float dt);
  void MarkChanged(ColliderSlot& slot);
  void MarkPartsChanged(const BodySlot& body);
  static bool Overlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb);
  // A trigger in Bullet, with its bounding box as of the last pass it changed in.
  struct TriggerBox {
    int slot = -1;
    btVector3 lo;
    btVector3 hi;
  };
  void AddTriggerBox(int slot);
  void DropTriggerBox(int slot);
  // A trigger that changed: every candidate from the broadphase is tested.
  void QueryTrigger(TriggerBox& box, std::vector<TriggerContact>& out);
  // A trigger that did not change: only the changed colliders whose bounding boxes meet its box.
  void UpdateTrigger(const TriggerBox& box, std::vector<TriggerContact>& out) const;
  // A changed collider where triggers may meet it: its pose and bounding box.
  struct Placement {
    int slot = -1;
    bool trigger = false;
    btTransform pose;
    btVector3 lo;
    btVector3 hi;
  };
  // False when the collider is in no Bullet object.
  bool Place(int slot, Placement& out) const;
  void TouchPair(int self, int other, std::vector<TriggerContact>& out) const;

  const PhysicsSettings& settings_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<ColliderSlot> colliders_;
  std::vector<BodySlot> bodies_;
  std::vector<int> freeColliders_;
  std::vector<int> freeBodies_;
  std::vector<const btCollisionObject*> candidates_;
  std::vector<btRigidBody*> kinematic_;  // within StepWithoutDynamicBodies only
  std::vector<int> posesDue_;  // colliders whose transforms may have moved, or that are new
  std::vector<int> changed_;  // slots changed since the last pass, once each
  std::vector<Placement> placed_;  // those of them in Bullet, for this pass
  std::vector<TriggerBox> triggers_;  // every trigger in Bullet, by slot
  std::uint64_t overlapPass_ = 0;           // FindTouching calls so far
  std::uint32_t nextEpoch_ = 1;
};

}  // namespace engine
