#include "engine/physics/physics_world.h"

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : settings_(settings), scene_(std::make_unique<BulletScene>(settings_)) {
  fresh_.reserve(256);
  retested_.reserve(256);
  events_.reserve(256);
  pending_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (PhysicsWorld* existing = world.GetSystem<PhysicsWorld>()) return *existing;
  return world.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(vec3 gravity) {
  settings_.gravity = gravity;
  scene_->SetGravity(gravity);
}

// --- registration ---------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
  if (collider.slot_ >= 0) return;
  // Its transform tells of its moves through the world's list.
  World& world = collider.world();
  if (!world.GetService<MovedTransforms>()) world.SetService(std::make_unique<MovedTransforms>());
  if (!collider.hasOrder_) {
    collider.physicsOrder_ = nextOrder_++;
    collider.hasOrder_ = true;
  }
  collider.slot_ = scene_->AddCollider(collider, collider.physicsOrder_);
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.slot_ < 0) return;
  // Its overlaps end here, with no exit: a hidden or destroyed volume is simply gone.
  pairs_.Forget(collider.physicsOrder_);
  scene_->RemoveCollider(collider.slot_, collider.transform());
  collider.slot_ = -1;
}

void PhysicsWorld::Add(Rigidbody& body) {
  if (body.slot_ >= 0) return;
  body.slot_ = scene_->AddBody(body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
  if (body.slot_ < 0) return;
  scene_->RemoveBody(body.slot_);
  body.slot_ = -1;
}

// --- the step -------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(World& world) {
  MovedTransforms* moved = world.GetService<MovedTransforms>();
  scene_->Prepare(moved, true);
  scene_->Step(world.time().fixedDeltaTime, moved);
  fresh_.clear();
  retested_.clear();
  scene_->FindTouching(fresh_, retested_);
  events_.clear();
  pairs_.Update(fresh_, retested_, events_);
  Dispatch();
}

vec3 PhysicsWorld::ResolveMove(const Collider& collider, vec3 from, vec3 to) {
  if (collider.slot_ < 0) return to;
  // Between fixed steps only moves are brought in; edited fields wait for the step.
  scene_->Prepare(collider.world().GetService<MovedTransforms>(), false);
  return scene_->ResolveMove(collider.slot_, from, to);
}

void PhysicsWorld::Dispatch() {
  // Handlers may add, hide or destroy colliders: events hold each side's slot and epoch and are
  // checked before each call, so a collider that left mid-dispatch gets nothing more and a slot
  // reused meanwhile is not mistaken for the old collider.
  pending_.clear();
  for (const TriggerEvent& e : events_) {
    pending_.push_back(
        {e.phase, e.firstSlot, e.secondSlot, scene_->Epoch(e.firstSlot), scene_->Epoch(e.secondSlot)});
  }
  for (const PendingEvent& e : pending_) {
    Deliver(e, true);
    Deliver(e, false);
  }
  pending_.clear();
}

Collider* PhysicsWorld::StillTaking(int slot, std::uint32_t epoch) const {
  Collider* c = scene_->ColliderRef(slot).get();
  return c && c->slot_ == slot && scene_->Epoch(slot) == epoch ? c : nullptr;
}

namespace {
bool Ignores(const Component& c, TriggerPhase phase) {
  switch (phase) {
    case TriggerPhase::Enter:
      return ComponentEvents::IgnoresTriggerEnter(c);
    case TriggerPhase::Stay:
      return ComponentEvents::IgnoresTriggerStay(c);
    case TriggerPhase::Exit:
      return ComponentEvents::IgnoresTriggerExit(c);
  }
  return false;
}
}  // namespace

void PhysicsWorld::Deliver(const PendingEvent& e, bool toFirst) {
  Collider* first = StillTaking(e.firstSlot, e.firstEpoch);
  Collider* second = StillTaking(e.secondSlot, e.secondEpoch);
  if (!first || !second) return;
  Collider& receiver = toFirst ? *first : *second;
  Collider& other = toFirst ? *second : *first;
  const GameObject& object = receiver.gameObject();
  // Components leave their object's list only at the end of the frame: the first `count` stay the
  // ones there now, and those a handler adds come after them (they hear from the next event on).
  const std::size_t count = object.components().size();
  bool handlerRan = false;
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = object.components()[i].get();
    if (Ignores(*c, e.phase) || !c->alive()) continue;
    // A handler may have hidden, disabled or destroyed either side.
    if (handlerRan && (!StillTaking(e.firstSlot, e.firstEpoch) || !StillTaking(e.secondSlot, e.secondEpoch))) return;
    handlerRan = true;
    switch (e.phase) {
      case TriggerPhase::Enter:
        ComponentEvents::TriggerEnter(*c, other);
        break;
      case TriggerPhase::Stay:
        ComponentEvents::TriggerStay(*c, other);
        break;
      case TriggerPhase::Exit:
        ComponentEvents::TriggerExit(*c, other);
        break;
    }
  }
}

}  // namespace engine
