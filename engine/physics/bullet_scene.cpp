#include "engine/physics/bullet_scene.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/core_bounds.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Collision groups. Triggers pair with nothing inside Bullet's own step: their overlaps are found
// afterwards, against the poses the step produced.
constexpr int kStaticGroup = 1;
constexpr int kKinematicGroup = 2;
// Each group is one bit, so a mask can join several: a dynamic body's mask is 1 | 2 | 4 = 7.
constexpr int kDynamicGroup = 4;
constexpr int kTriggerGroup = 8;

constexpr float kMinExtent = 1e-4f;  // a collider scaled to nothing still has a valid shape
constexpr float kMinMass = 1e-3f;
constexpr float kSkin = 0.005f;    // ResolveMove stops this short of a wall
constexpr float kGrazing = 1e-3f;  // a surface blocks only a move heading into it by more than this cosine
constexpr int kMaxSlides = 4;
// Core distances this close to the margins together are left to GJK, whose own error is far
// below this: outside the band the cheap bounds settle what GJK would.
constexpr float kGjkBand = 2e-3f;

btVector3 ToBt(vec3 v) {
  return {v.x, v.y, v.z};
}
btQuaternion ToBt(quat q) {
  return {q.x, q.y, q.z, q.w};
}
vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
// glm's constructor takes w first while Bullet's takes it last. Mixing them up compiles but gives
// another rotation.
quat FromBt(const btQuaternion& q) {
  return quat(q.w(), q.x(), q.y(), q.z());
}

// The scale is worked into the shape's dimensions. Absolute values keep a mirrored object, with a
// negative scale, from producing negative sizes, and a kind outside the switch falls through to a
// tiny sphere.
std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& s, vec3 scale) {
  vec3 a = glm::abs(scale);
  switch (s.kind) {
    case ShapeKind::Box: {
      // A size of 2 at scale -3 gives a half extent of 0.5 * 2 * 3 = 3.
      vec3 half = glm::max(0.5f * glm::abs(s.size) * a, vec3(kMinExtent));
      // Bullet keeps the margin inside the half extents and shrinks it for thin boxes.
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ShapeKind::Sphere: {
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes
      // 1.5.
      float r = std::max(std::abs(s.radius) * std::max({a.x, a.y, a.z}), kMinExtent);
      return std::make_unique<btSphereShape>(r);
    }
    case ShapeKind::Capsule: {
      int axis = std::clamp(s.direction, 0, 2);
      // The radius follows the larger of the two axes across the capsule; for direction 1 these
      // are a[2] and a[0].
      float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
      float r = std::max(std::abs(s.radius) * across, kMinExtent);
      // Bullet's capsule height leaves out the round caps, while this height includes them. Height
      // 2 with radius 0.5 leaves a cylinder of 1; height 1 leaves nothing, and the shape becomes a
      // sphere.
      float cylinder = std::abs(s.height) * a[axis] - 2.0f * r;
      if (cylinder <= 0.0f) return std::make_unique<btSphereShape>(r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(kMinExtent);
}

// The shape's core in world space, for the shapes the scene makes.
bool CoreOf(const btConvexShape& shape, const btTransform& pose, CoreBox& out) {
  out.center = FromBt(pose.getOrigin());
  for (int i = 0; i < 3; ++i) out.axis[i] = FromBt(pose.getBasis().getColumn(i));
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      out.half = FromBt(static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin());
      return true;
    case SPHERE_SHAPE_PROXYTYPE:
      out.half = vec3(0.0f);
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      out.half = vec3(0.0f);
      out.half[capsule.getUpAxis()] = capsule.getHalfHeight();
      return true;
    }
    default:
      return false;
  }
}

// A fresh slot, reusing a freed one first.
template <typename Slot>
int TakeSlot(std::vector<Slot>& slots, std::vector<int>& freed) {
  int index;
  if (!freed.empty()) {
    index = freed.back();
    freed.pop_back();
  } else {
    // Growing the vector can move the slots in memory, so callers take their reference after this
    // function returns and keep indices, not pointers.
    index = static_cast<int>(slots.size());
    slots.emplace_back();
  }
  // A reused slot still holds its last owner's fields; resetting it makes it the same as a new
  // one.
  slots[static_cast<std::size_t>(index)] = Slot{};
  return index;
}

}  // namespace

// Everything in the broadphase whose box meets a trigger's box.
struct BulletScene::BoxQuery final : btBroadphaseAabbCallback {
  explicit BoxQuery(std::vector<const btCollisionObject*>& out) : out_(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }

 private:
  std::vector<const btCollisionObject*>& out_;
};

// The first static solid a swept shape runs into, skipping surfaces it only grazes.
struct BulletScene::SweepCollector final : btCollisionWorld::ConvexResultCallback {
  SweepCollector(const BulletScene& scene, const GameObject& mover, btVector3 direction)
      : scene_(scene), mover_(mover), direction_(direction) {}

  // Replaces Bullet's usual group and mask test: static solids alone can block, so triggers,
  // kinematic and dynamic bodies are passed through. An object whose index matches no slot, or
  // whose collider is gone, still blocks.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((proxy->m_collisionFilterGroup & kStaticGroup) == 0) return false;
    // The mover's own colliders are static too when it has no body: they never block it.
    int slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    if (slot < 0 || static_cast<std::size_t>(slot) >= scene_.colliders_.size()) return true;
    const Collider* c = scene_.colliders_[static_cast<std::size_t>(slot)].collider.get();
    return !c || &c->gameObject() != &mover_;
  }

  // Returning the current closest fraction unchanged discards a hit, so the sweep goes on as if it
  // had not happened. Only an accepted hit lowers the fraction and stores its normal for
  // ResolveMove.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.fuzzyZero()) return m_closestHitFraction;
    n.normalize();
    // Moving along +x into a wall with normal (-1, 0, 0) gives -1 and blocks. Sliding over a floor
    // gives 0 and leaving a wall gives a positive value, so neither stops the move.
    if (n.dot(direction_) > -kGrazing) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    return r.m_hitFraction;
  }

  btVector3 normal{0.0f, 0.0f, 0.0f};

 private:
  const BulletScene& scene_;
  const GameObject& mover_;
  btVector3 direction_;
};

BulletScene::BulletScene(const PhysicsSettings& settings)
    : settings_(settings),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
  world_->setGravity(ToBt(settings.gravity));
  world_->getSolverInfo().m_numIterations = settings.solverIterations;
  // Only what moved gets a new bounding box; the scene updates the ones it moves itself.
  world_->setForceUpdateAllAabbs(false);
}

BulletScene::~BulletScene() {
  // Bodies go first because their shapes refer to the colliders' shapes. DetachCollider may call
  // TearDownBody again for a part, which then finds nothing left to remove.
  for (BodySlot& b : bodies_) TearDownBody(b);
  for (ColliderSlot& c : colliders_) DetachCollider(c);
}

void BulletScene::SetGravity(vec3 gravity) {
  world_->setGravity(ToBt(gravity));
  // Bullet's world hands new gravity only to bodies that are awake. This loop also reaches the
  // sleeping ones and wakes them, so they react to it.
  for (BodySlot& b : bodies_) {
    if (b.rigid && !b.kinematic && b.gravity) {
      b.rigid->setGravity(ToBt(gravity));
      b.rigid->activate(true);
    }
  }
}

// --- slots ----------------------------------------------------------------------------------

int BulletScene::AddCollider(Collider& collider, std::uint64_t order) {
  const int index = TakeSlot(colliders_, freeColliders_);
  ColliderSlot& s = colliders_[static_cast<std::size_t>(index)];
  s.collider = Ref<Collider>(collider);
  s.order = order;
  s.epoch = nextEpoch_++;
  s.used = true;
  Watch(index, collider.transform());
  Queue(index);
  return index;
}

void BulletScene::RemoveCollider(int index, Transform& transform) {
  ColliderSlot& s = colliders_[static_cast<std::size_t>(index)];
  if (!s.used) return;
  DetachCollider(s);
  Unwatch(index, transform);
  s.collider.Reset();
  s.used = false;
  freeColliders_.push_back(index);
}

int BulletScene::AddBody(Rigidbody& body) {
  const int index = TakeSlot(bodies_, freeBodies_);
  BodySlot& b = bodies_[static_cast<std::size_t>(index)];
  b.body = Ref<Rigidbody>(body);
  b.used = true;
  // The object's solid colliders become this body's shape.
  for (Collider* c : body.gameObject().GetComponents<Collider>()) {
    if (c->slot_ < 0) continue;
    colliders_[static_cast<std::size_t>(c->slot_)].dirty = true;
    Queue(c->slot_);
  }
  return index;
}

void BulletScene::RemoveBody(int index) {
  BodySlot& b = bodies_[static_cast<std::size_t>(index)];
  if (!b.used) return;
  TearDownBody(b);
  // Its solid colliders turn back into static geometry at the next step.
  for (int part : b.parts) {
    ColliderSlot& s = colliders_[static_cast<std::size_t>(part)];
    s.role = Role::None;
    s.body = -1;
    s.dirty = true;
    Queue(part);
  }
  b.parts.clear();
  b.body.Reset();
  b.used = false;
  freeBodies_.push_back(index);
}

// --- building -------------------------------------------------------------------------------

bool BulletScene::NeedsRebuild(const ColliderSlot& s, const Collider& c, vec3 scale) const {
  // A change in any of these values, even friction alone, leads to a full rebuild of the collider.
  return s.dirty || s.trigger != c.isTrigger || s.scale != scale || s.friction != c.friction ||
         s.bounciness != c.bounciness || s.shape != c.Shape();
}

void BulletScene::DetachCollider(ColliderSlot& s) {
  if (s.role == Role::Trigger) DropTriggerBox(static_cast<int>(&s - colliders_.data()));
  if (s.object) {
    world_->removeCollisionObject(s.object.get());
    s.object.reset();
  }
  if (s.role == Role::BodyPart && s.body >= 0) {
    // The compound refers to this shape: take the body down before the shape goes.
    BodySlot& b = bodies_[static_cast<std::size_t>(s.body)];
    TearDownBody(b);
    int self = static_cast<int>(&s - colliders_.data());
    std::erase(b.parts, self);
    b.dirty = true;
  }
  s.body = -1;
  s.role = Role::None;
  s.btShape.reset();
  s.scaleSeen = s.poseSeen = kUnseen;
  MarkChanged(s);
}

btTransform BulletScene::StandalonePose(const ColliderSlot& s, const Collider& c) const {
  const Transform& t = c.transform();
  quat r = t.rotation();
  // s.offset already includes the scale, so it is only rotated here. An offset of (1, 0, 0) on an
  // object turned 90 degrees about y lands at (0, 0, -1) from its position.
  return btTransform(ToBt(r), ToBt(t.position() + r * s.offset));
}

void BulletScene::RebuildCollider(int index) {
  ColliderSlot& s = colliders_[static_cast<std::size_t>(index)];
  DetachCollider(s);
  Collider* c = s.collider.get();
  if (!c) return;
  vec3 scale = c->transform().lossyScale();
  s.shape = c->Shape();
  s.scale = scale;
  s.trigger = c->isTrigger;
  s.friction = c->friction;
  s.bounciness = c->bounciness;
  s.offset = s.shape.center * scale;
  s.btShape = MakeShape(s.shape, scale);
  s.btShape->setUserIndex(index);
  s.dirty = false;

  Rigidbody* body = s.trigger ? nullptr : c->GetComponent<Rigidbody>();
  if (body && body->slot_ >= 0) {
    s.role = Role::BodyPart;
    s.body = body->slot_;
    BodySlot& b = bodies_[static_cast<std::size_t>(s.body)];
    TearDownBody(b);
    b.parts.push_back(index);
    b.dirty = true;
    return;
  }

  s.role = s.trigger ? Role::Trigger : Role::Static;
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.btShape.get());
  s.object->setUserIndex(index);
  s.object->setFriction(s.friction);
  s.object->setRestitution(s.bounciness);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  s.object->setCollisionFlags(flags);
  s.object->setWorldTransform(StandalonePose(s, *c));
  // As Bullet does for static bodies: never simulated, so never active.
  s.object->setActivationState(ISLAND_SLEEPING);
  if (s.trigger) {
    world_->addCollisionObject(s.object.get(), kTriggerGroup, 0);
    AddTriggerBox(index);
  } else {
    world_->addCollisionObject(s.object.get(), kStaticGroup, kDynamicGroup);
  }
}

// The rigid body leaves the world before the compound it points to is freed. The part list stays,
// and the dirty mark makes the next Prepare build the body again from it.
void BulletScene::TearDownBody(BodySlot& b) {
  if (b.rigid) {
    world_->removeRigidBody(b.rigid.get());
    b.rigid.reset();
  }
  b.compound.reset();
  b.dirty = true;
}

void BulletScene::MarkChanged(ColliderSlot& s) {
  s.changedAt = overlapPass_;
  if (s.listedAt == overlapPass_) return;
  s.listedAt = overlapPass_;
  changed_.push_back(static_cast<int>(&s - colliders_.data()));
}

void BulletScene::MarkPartsChanged(const BodySlot& b) {
  // Parts have no object of their own, so a move of the body has to be noted on each one for
  // Touching to discard its old answers.
  for (int part : b.parts) MarkChanged(colliders_[static_cast<std::size_t>(part)]);
}

void BulletScene::BuildBody(int index) {
  BodySlot& b = bodies_[static_cast<std::size_t>(index)];
  TearDownBody(b);
  Rigidbody* rb = b.body.get();
  if (!rb) return;
  // Has to come after TearDownBody, which sets the flag. The values copied below are what Prepare
  // compares to notice a later change.
  b.dirty = false;
  b.mass = rb->mass;
  b.kinematic = rb->isKinematic;
  b.gravity = rb->useGravity;
  b.drag = rb->drag;
  b.angularDrag = rb->angularDrag;
  const Transform& t = rb->transform();
  // Noting the starting pose keeps PushBody from taking it for a move made by game code.
  b.seenPosition = t.position();
  b.seenRotation = t.rotation();
  // A kinematic body with no solid shape has nothing to push.
  if (b.kinematic && b.parts.empty()) return;

  float friction = 0.6f;
  float bounciness = 0.0f;
  if (!b.parts.empty()) {
    // Bullet has one material per body: the first collider's.
    const ColliderSlot& first = colliders_[static_cast<std::size_t>(b.parts.front())];
    friction = first.friction;
    bounciness = first.bounciness;
  }
  // One centred collider is the body's shape itself: Bullet sweeps only convex bodies against
  // thin floors, never compounds.
  const bool single = b.parts.size() == 1 && colliders_[static_cast<std::size_t>(b.parts.front())].offset == vec3(0.0f);
  btCollisionShape* shape = nullptr;
  if (single) {
    shape = colliders_[static_cast<std::size_t>(b.parts.front())].btShape.get();
  } else {
    // With no parts this is an empty compound, so a body without colliders can still fall and take
    // impulses. The user index of -1 says that the object stands for no single collider.
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
    b.compound->setUserIndex(-1);
    for (int part : b.parts) {
      const ColliderSlot& p = colliders_[static_cast<std::size_t>(part)];
      btTransform local;
      local.setIdentity();
      // Parts sit on the same object as the body, so they need an offset but no rotation. The
      // body's origin, and so its centre of mass, is the object's position and not the middle of
      // its shapes.
      local.setOrigin(ToBt(p.offset));
      b.compound->addChildShape(local, p.btShape.get());
    }
    shape = b.compound.get();
  }

  float mass = b.kinematic ? 0.0f : std::max(b.mass, kMinMass);
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (!b.kinematic) {
    if (b.parts.empty()) {
      inertia.setValue(mass, mass, mass);
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
  }
  // There is no motion state: PushBody and Step exchange poses with the body directly.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = btTransform(ToBt(b.seenRotation), ToBt(b.seenPosition));
  info.m_friction = friction;
  info.m_restitution = bounciness;
  // Bullet's damping is the share of speed lost in a second, which is why it is held between 0 and
  // 1: 0.1 leaves about 90 percent after one second.
  info.m_linearDamping = std::clamp(b.drag, 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(b.angularDrag, 0.0f, 1.0f);
  info.m_linearSleepingThreshold = settings_.sleepLinearSpeed;
  info.m_angularSleepingThreshold = settings_.sleepAngularSpeed;
  b.rigid = std::make_unique<btRigidBody>(info);
  // FindTouching reads this as the collider slot when the body's shape is the collider's own.
  b.rigid->setUserIndex(single ? b.parts.front() : -1);

  if (b.kinematic) {
    b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Staying active lets Bullet work out the body's velocity and refresh its bounding box on each
    // step; PushBody sets only the pose of a kinematic body.
    b.rigid->setActivationState(DISABLE_DEACTIVATION);
    world_->addRigidBody(b.rigid.get(), kKinematicGroup, kDynamicGroup);
    return;
  }
  // The flag must be set before addRigidBody, which otherwise gives the body the world's gravity.
  if (!b.gravity) b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  world_->addRigidBody(b.rigid.get(), kDynamicGroup, kStaticGroup | kKinematicGroup | kDynamicGroup);
  if (!b.gravity) b.rigid->setGravity(btVector3(0.0f, 0.0f, 0.0f));
  // A rebuild makes a new Bullet body, so the velocities last stored on the Rigidbody are handed
  // to it and the motion goes on.
  b.rigid->setLinearVelocity(ToBt(rb->velocity_));
  b.rigid->setAngularVelocity(ToBt(rb->angularVelocity_));
  if (!b.parts.empty()) {
    // Small fast bodies (a dropped note) must not pass through the floor between two steps.
    btVector3 lo;
    btVector3 hi;
    btTransform identity;
    identity.setIdentity();
    shape->getAabb(identity, lo, hi);
    btVector3 half = 0.5f * (hi - lo);
    float thinnest = std::min({half.x(), half.y(), half.z()});
    // Bullet sweeps the body once it moves further than this in one step. A plate with half
    // extents (0.5, 0.02, 0.5) is swept beyond 0.02, using a sphere of radius 0.01 that fits
    // inside it.
    b.rigid->setCcdMotionThreshold(thinnest);
    b.rigid->setCcdSweptSphereRadius(0.5f * thinnest);
  }
}

// --- the step -------------------------------------------------------------------------------

void BulletScene::Watch(int slot, Transform& transform) {
  colliders_[static_cast<std::size_t>(slot)].nextOnTransform = transform.watchId();
  transform.SetWatchId(slot);
}

void BulletScene::Unwatch(int slot, Transform& transform) {
  ColliderSlot& s = colliders_[static_cast<std::size_t>(slot)];
  if (transform.watchId() == slot) {
    transform.SetWatchId(s.nextOnTransform);
  } else {
    for (int k = transform.watchId(); k >= 0;) {
      ColliderSlot& before = colliders_[static_cast<std::size_t>(k)];
      if (before.nextOnTransform == slot) {
        before.nextOnTransform = s.nextOnTransform;
        break;
      }
      k = before.nextOnTransform;
    }
  }
  s.nextOnTransform = -1;
}

void BulletScene::Queue(int slot) {
  ColliderSlot& s = colliders_[static_cast<std::size_t>(slot)];
  if (s.queued) return;
  s.queued = true;
  posesDue_.push_back(slot);
}

void BulletScene::QueueMoved(MovedTransforms* moved) {
  if (!moved) return;
  for (int id : moved->ids) {
    for (int k = id; k >= 0; k = colliders_[static_cast<std::size_t>(k)].nextOnTransform) Queue(k);
  }
  moved->ids.clear();
}

void BulletScene::ReadQueuedTransforms() {
  // In slot order, as a walk over every collider would go: Bullet's broadphase, and with it the
  // order of the simulation's contacts, depends on the order objects are added and moved in.
  std::sort(posesDue_.begin(), posesDue_.end());
  for (int i : posesDue_) {
    ColliderSlot& s = colliders_[static_cast<std::size_t>(i)];
    if (!s.used) continue;
    const Collider* c = s.collider.get();
    if (!c) continue;
    // Reading the version also lets the transform's next change be noted again.
    const Transform& t = c->transform();
    const std::uint64_t version = t.poseVersion();
    const vec3 scale = version == s.scaleSeen ? s.scale : t.lossyScale();
    if (NeedsRebuild(s, *c, scale)) RebuildCollider(i);
    s.scaleSeen = version;
  }
}

void BulletScene::Prepare(MovedTransforms* moved, bool fields) {
  QueueMoved(moved);
  if (fields) {
    // A collider whose transform did not move keeps its scale: only its fields can differ.
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
      ColliderSlot& s = colliders_[i];
      if (!s.used || s.queued) continue;
      const Collider* c = s.collider.get();
      if (c && NeedsRebuild(s, *c, s.scale)) Queue(static_cast<int>(i));
    }
  }
  ReadQueuedTransforms();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodySlot& b = bodies_[i];
    if (!b.used) continue;
    const Rigidbody* rb = b.body.get();
    if (!rb) continue;
    bool changed = rb->mass != b.mass || rb->isKinematic != b.kinematic || rb->useGravity != b.gravity ||
                   rb->drag != b.drag || rb->angularDrag != b.angularDrag;
    if (b.dirty || changed) BuildBody(static_cast<int>(i));
  }
  PushQueuedPoses();
  for (BodySlot& b : bodies_) {
    if (b.used) PushBody(b);
  }
}

void BulletScene::PushQueuedPoses() {
  for (int i : posesDue_) {
    ColliderSlot& s = colliders_[static_cast<std::size_t>(i)];
    s.queued = false;
    if (s.object) PushStandalonePose(s);
  }
  posesDue_.clear();
}

void BulletScene::PushStandalonePose(ColliderSlot& s) {
  const Collider* c = s.collider.get();
  if (!c) return;
  const std::uint64_t version = c->transform().poseVersion();
  if (version == s.poseSeen) return;  // neither it nor an ancestor moved since
  btTransform pose = StandalonePose(s, *c);
  // Recorded before the comparison below, so a new version that leaves the pose as it was is not
  // worked out again on the next call.
  s.poseSeen = version;
  // An equal pose must not reach MarkChanged, or Touching would repeat tests whose answers still
  // hold.
  if (pose == s.object->getWorldTransform()) return;
  s.object->setWorldTransform(pose);
  // The world does not refresh all boxes itself, and this object is never active, so without this
  // call the broadphase would keep looking for it at its old place.
  world_->updateSingleAabb(s.object.get());
  MarkChanged(s);
}

// Clears input that has no effect on this body, so that it does not pile up and arrive all at once
// if the body is simulated later.
void BulletScene::DropInput(Rigidbody& rb) {
  rb.pendingImpulse_ = rb.pendingForce_ = vec3(0.0f);
  rb.velocitySet_ = false;
}

void BulletScene::PushBody(BodySlot& b) {
  Rigidbody* rb = b.body.get();
  if (!rb) return;
  if (!b.rigid) {
    // Nothing simulated (a kinematic body without solids): input has nowhere to go.
    DropInput(*rb);
    return;
  }
  const Transform& t = rb->transform();
  vec3 p = t.position();
  quat r = t.rotation();
  if (b.kinematic) {
    // Bullet derives the kinematic velocity from the last pose and this one.
    b.rigid->setWorldTransform(btTransform(ToBt(r), ToBt(p)));
    // A kinematic body follows its Transform alone, so impulses, forces and set velocities are
    // discarded.
    DropInput(*rb);
    return;
  }
  if (p != b.seenPosition || r != b.seenRotation) {
    // Game code moved the body: it goes there, keeping its velocity.
    btTransform pose(ToBt(r), ToBt(p));
    b.rigid->setWorldTransform(pose);
    b.rigid->setInterpolationWorldTransform(pose);
    b.rigid->activate(true);
    world_->updateSingleAabb(b.rigid.get());
    b.seenPosition = p;
    b.seenRotation = r;
  }
  // The velocity goes in before the impulse, which adds to it: a set speed of 3 and an impulse of
  // 2 on mass 1 give 5. The other way round, the impulse would be overwritten.
  if (rb->velocitySet_) {
    b.rigid->setLinearVelocity(ToBt(rb->velocity_));
    b.rigid->activate(true);
    rb->velocitySet_ = false;
  }
  if (rb->pendingImpulse_ != vec3(0.0f)) {
    b.rigid->applyCentralImpulse(ToBt(rb->pendingImpulse_));
    b.rigid->activate(true);
    rb->pendingImpulse_ = vec3(0.0f);
  }
  // A force acts over the step while an impulse acts at once. On mass 2 with a step of 0.02, a
  // force of 10 adds 0.1 to the speed and an impulse of 10 adds 5. Clearing it limits the force to
  // one step.
  if (rb->pendingForce_ != vec3(0.0f)) {
    b.rigid->applyCentralForce(ToBt(rb->pendingForce_));
    b.rigid->activate(true);
    rb->pendingForce_ = vec3(0.0f);
  }
}

void BulletScene::PullBody(BodySlot& b) {
  Rigidbody* rb = b.body.get();
  if (!rb || !b.rigid) return;
  rb->velocity_ = FromBt(b.rigid->getLinearVelocity());
  rb->angularVelocity_ = FromBt(b.rigid->getAngularVelocity());
  // A kinematic body is never reported as sleeping.
  rb->sleeping_ = !b.kinematic && !b.rigid->isActive();
}

bool BulletScene::HasDynamicBody() const {
  for (const BodySlot& b : bodies_) {
    if (b.used && b.rigid && !b.kinematic) return true;
  }
  return false;
}

void BulletScene::StepWithoutDynamicBodies(float dt) {
  // All that a Bullet step changes when nothing in it is dynamic: the collision filters pair
  // static, kinematic and trigger objects only with dynamic bodies, so nothing collides, no
  // island forms and nothing is solved or integrated. Kinematic bodies still take their velocity
  // from their move, the active objects (they alone: the rest is static or asleep) their new
  // bounding boxes, in the world's order, and the broadphase tidies its tree as in every step,
  // so the first dynamic body to come meets the broadphase it would have met anyway.
  kinematic_.clear();
  for (const BodySlot& b : bodies_) {
    if (b.used && b.rigid) kinematic_.push_back(b.rigid.get());
  }
  std::sort(kinematic_.begin(), kinematic_.end(), [](const btRigidBody* a, const btRigidBody* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
  for (btRigidBody* k : kinematic_) {
    if (k->getActivationState() != ISLAND_SLEEPING) k->saveKinematicState(dt);
  }
  for (btRigidBody* k : kinematic_) {
    if (k->isActive()) world_->updateSingleAabb(k);
  }
  kinematic_.clear();
  world_->computeOverlappingPairs();
}

void BulletScene::Step(float dt, MovedTransforms* moved) {
  // A variable step of exactly dt: one Bullet step per fixed step, no interpolation.
  if (HasDynamicBody()) {
    world_->stepSimulation(dt, 0, dt);
  } else {
    StepWithoutDynamicBodies(dt);
  }
  for (BodySlot& b : bodies_) {
    if (!b.used || !b.rigid) continue;
    // Whatever moved the body since (its object, a push, the simulation), its parts' overlaps
    // are worked out again.
    if (b.rigid->getWorldTransform() != b.pose) {
      b.pose = b.rigid->getWorldTransform();
      MarkPartsChanged(b);
    }
    PullBody(b);
    if (b.kinematic || !b.rigid->isActive()) continue;
    Rigidbody* rb = b.body.get();
    if (!rb) continue;
    const btTransform& pose = b.rigid->getWorldTransform();
    Transform& t = rb->transform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    b.seenPosition = t.position();
    b.seenRotation = t.rotation();
    world_->updateSingleAabb(b.rigid.get());
  }
  // Triggers riding on a body (or below one in the hierarchy) follow it before overlaps are read.
  // They stay queued: the next Prepare reads their transforms.
  QueueMoved(moved);
  std::sort(posesDue_.begin(), posesDue_.end());
  for (int i : posesDue_) {
    ColliderSlot& s = colliders_[static_cast<std::size_t>(i)];
    if (s.object) PushStandalonePose(s);
  }
}

bool BulletScene::Overlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                          const btTransform& tb) {
  // Triggers need a yes or no, never a penetration depth: GJK on the shapes' cores, then their
  // margins (all of a sphere is margin), is far cheaper than a contact query with EPA. Cheaper
  // still, and enough for most pairs: bounds on the cores' distance well inside or outside that.
  CoreBox coreA;
  CoreBox coreB;
  if (CoreOf(a, ta, coreA) && CoreOf(b, tb, coreB)) {
    const float margins = a.getMargin() + b.getMargin();
    const CoreBounds bounds = BoundCoreDistance(coreA, coreB, margins - kGjkBand);
    if (bounds.upper < margins - kGjkBand) return true;
    if (bounds.lower > margins + kGjkBand) return false;
  }
  btGjkEpaSolver2::sResults result;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (guess.fuzzyZero()) guess.setValue(1.0f, 0.0f, 0.0f);
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, result)) {
    // The cores intersect, or GJK gave up on shapes that just touch.
    return true;
  }
  return result.distance < a.getMargin() + b.getMargin();
}

// Records a pair already found to touch, after dropping freed slots, colliders that no longer
// exist and pairs on one object.
void BulletScene::TouchPair(int self, int other, std::vector<TriggerContact>& out) const {
  if (other < 0 || other == self || static_cast<std::size_t>(other) >= colliders_.size()) return;
  const ColliderSlot& mine = colliders_[static_cast<std::size_t>(self)];
  const ColliderSlot& theirs = colliders_[static_cast<std::size_t>(other)];
  if (!theirs.used) return;
  const Collider* a = mine.collider.get();
  const Collider* b = theirs.collider.get();
  // An object's own colliders never trigger each other (a pick-up's trigger around its solid box).
  if (!a || !b || &a->gameObject() == &b->gameObject()) return;
  out.push_back(TriggerPairs::MakeContact(mine.order, self, theirs.order, other));
}

void BulletScene::AddTriggerBox(int slot) {
  const ColliderSlot& s = colliders_[static_cast<std::size_t>(slot)];
  TriggerBox box;
  box.slot = slot;
  s.btShape->getAabb(s.object->getWorldTransform(), box.lo, box.hi);
  auto at = std::lower_bound(triggers_.begin(), triggers_.end(), slot,
                             [](const TriggerBox& b, int k) { return b.slot < k; });
  triggers_.insert(at, box);
}

void BulletScene::DropTriggerBox(int slot) {
  std::erase_if(triggers_, [slot](const TriggerBox& b) { return b.slot == slot; });
}

void BulletScene::QueryTrigger(TriggerBox& box, std::vector<TriggerContact>& out) {
  const int self = box.slot;
  ColliderSlot& s = colliders_[static_cast<std::size_t>(self)];
  const btTransform& pose = s.object->getWorldTransform();
  s.btShape->getAabb(pose, box.lo, box.hi);
  const btVector3& lo = box.lo;
  const btVector3& hi = box.hi;
  candidates_.clear();
  BoxQuery query(candidates_);
  broadphase_->aabbTest(lo, hi, query);
  for (const btCollisionObject* object : candidates_) {
    if (object == s.object.get()) continue;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
      // A body: each of its colliders on its own.
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int k = 0; k < compound->getNumChildShapes(); ++k) {
        const auto* part = static_cast<const btConvexShape*>(compound->getChildShape(k));
        const int other = part->getUserIndex();
        if (other < 0 || static_cast<std::size_t>(other) >= colliders_.size()) continue;
        btTransform partPose = object->getWorldTransform() * compound->getChildTransform(k);
        btVector3 partLo;
        btVector3 partHi;
        part->getAabb(partPose, partLo, partHi);
        if (TestAabbAgainstAabb2(lo, hi, partLo, partHi) && Overlap(*s.btShape, pose, *part, partPose)) {
          TouchPair(self, other, out);
        }
      }
      continue;
    }
    int other = object->getUserIndex();
    if (other < 0 || static_cast<std::size_t>(other) >= colliders_.size()) continue;
    const ColliderSlot& o = colliders_[static_cast<std::size_t>(other)];
    // Two triggers are tested once, from the one met first.
    if (o.role == Role::Trigger && other < self) continue;
    if (!o.btShape) continue;
    if (Overlap(*s.btShape, pose, *o.btShape, object->getWorldTransform())) TouchPair(self, other, out);
  }
}

bool BulletScene::Place(int slot, Placement& out) const {
  const ColliderSlot& o = colliders_[static_cast<std::size_t>(slot)];
  if (!o.used || !o.btShape) return false;
  if (o.object) {
    out.pose = o.object->getWorldTransform();
  } else if (o.role == Role::BodyPart && o.body >= 0) {
    const BodySlot& b = bodies_[static_cast<std::size_t>(o.body)];
    if (!b.rigid) return false;
    out.pose = b.rigid->getWorldTransform();
    if (b.compound) {
      auto k = std::find(b.parts.begin(), b.parts.end(), slot) - b.parts.begin();
      if (k >= b.compound->getNumChildShapes()) return false;
      out.pose = out.pose * b.compound->getChildTransform(static_cast<int>(k));
    }
  } else {
    return false;
  }
  out.slot = slot;
  out.trigger = o.role == Role::Trigger;
  o.btShape->getAabb(out.pose, out.lo, out.hi);
  return true;
}

void BulletScene::UpdateTrigger(const TriggerBox& box, std::vector<TriggerContact>& out) const {
  const int self = box.slot;
  for (const Placement& p : placed_) {
    if (p.trigger && p.slot < self) continue;  // as in QueryTrigger
    if (!TestAabbAgainstAabb2(box.lo, box.hi, p.lo, p.hi)) continue;
    const ColliderSlot& s = colliders_[static_cast<std::size_t>(self)];
    const ColliderSlot& o = colliders_[static_cast<std::size_t>(p.slot)];
    if (Overlap(*s.btShape, s.object->getWorldTransform(), *o.btShape, p.pose)) TouchPair(self, p.slot, out);
  }
}

void BulletScene::FindTouching(std::vector<TriggerContact>& fresh, std::vector<std::uint64_t>& retested) {
  // A slot freed and taken again within one pass is listed twice.
  std::sort(changed_.begin(), changed_.end());
  changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
  placed_.clear();
  for (int slot : changed_) {
    const ColliderSlot& s = colliders_[static_cast<std::size_t>(slot)];
    // A collider that left had its pairs dropped then; one that took its slot since is new.
    if (s.used) retested.push_back(s.order);
    Placement p;
    if (Place(slot, p)) placed_.push_back(p);
  }
  for (TriggerBox& box : triggers_) {
    if (colliders_[static_cast<std::size_t>(box.slot)].changedAt == overlapPass_) {
      QueryTrigger(box, fresh);
    } else if (!placed_.empty()) {
      UpdateTrigger(box, fresh);
    }
  }
  changed_.clear();
  ++overlapPass_;
}

// Sweeps the collider's shape along the move, stops just before a static solid and slides the rest
// along its surface. `from` and `to` are positions of the object, not of the shape. A slot with no
// shape, because it is freed or not yet built, returns `to` unchecked.
vec3 BulletScene::ResolveMove(int index, vec3 from, vec3 to) {
  ColliderSlot& s = colliders_[static_cast<std::size_t>(index)];
  const Collider* c = s.collider.get();
  if (!s.used || !s.btShape || !c) return to;
  quat r = c->transform().rotation();
  btQuaternion q = ToBt(r);
  vec3 offset = r * s.offset;
  vec3 position = from;
  vec3 move = to - from;
  for (int i = 0; i < kMaxSlides; ++i) {
    float length = glm::length(move);
    // Nothing worth sweeping is left, and dividing by a length near zero below would give no
    // usable direction.
    if (length < 1e-6f) break;
    SweepCollector sweep(*this, c->gameObject(), ToBt(move / length));
    btTransform start(q, ToBt(position + offset));
    btTransform end(q, ToBt(position + offset + move));
    world_->convexSweepTest(s.btShape.get(), start, end, sweep);
    if (!sweep.hasHit()) {
      position += move;
      break;
    }
    // With a length of 1 and a hit at 0.5, the shape travels 0.495. A hit closer than the skin
    // gives 0, so the shape stays where it is and is not pushed back.
    float travel = std::max(0.0f, sweep.m_closestHitFraction * length - kSkin);
    position += move * (travel / length);
    vec3 rest = move * (1.0f - travel / length);
    vec3 n = FromBt(sweep.normal);
    // Takes out the part that heads into the surface: a rest of (0.5, 0, 0.5) against the normal
    // (-1, 0, 0) becomes (0, 0, 0.5). The next round sweeps that, so a second wall in a corner
    // blocks too.
    move = rest - n * glm::dot(rest, n);
  }
  return position;
}

}  // namespace engine
