/*
 * Fills a station's slots on a fixed-step timer and passes the items to hands standing in its
 * volume. FixedUpdate calls SpawnOne, which after a short delay leads to StartSpawn; that picks
 * the first empty slot and an animation by spawnType. The animation first puts an object named
 * kWaitName in the slot, which makes it occupied but not ready, and later replaces it with the
 * finished item. Delayed steps carry the slot index and look the slot up again when they run.
 */
#include "game/production/spawn_ori.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/parts.h"
#include "game/production/item_control.h"
#include "game/production/player_hand.h"

namespace game {

namespace {
constexpr std::string_view kEat = "Eat";
constexpr float kStartDelay = 0.1f;
constexpr float kOverAnmDelay = 0.1f;
// Leaf animation, in seconds from the start of the spawn.
constexpr float kLeafGrowScale = 0.8f;
// The times are chained: growth ends at 3.9, before the swell starts at 4.0, and the swell ends at
// 4.9, before the swap at 5.0, so no two scale tweens overlap. The dissolve runs from 3.0 to 7.0,
// just when the way back begins.
constexpr float kLeafGrowTime = 3.9f;
constexpr float kLeafDissolveAt = 3.0f;
constexpr float kLeafDissolveTime = 4.0f;
constexpr float kLeafSwellAt = 4.0f;
constexpr float kLeafSwellTime = 0.9f;
constexpr float kLeafDoneAt = 5.0f;
constexpr float kLeafBackAt = 7.0f;
constexpr float kLeafBackTime = 1.0f;
// Flying animations.
constexpr float kShowTime = 0.7f;
constexpr float kFlyTime = 0.5f;
// Later than kFlyTime, so Arrive has already shrunk the flyer to zero when it starts to grow
// again.
constexpr float kRegrowAt = 0.7f;

bool Takes(const engine::GameObject& body) {
  return body.CompareTag("Player") || body.CompareTag("Worker") || body.CompareTag("Farmer");
}

std::shared_ptr<engine::Material> LeafMaterial(const engine::GameObject* leaf) {
  const auto* renderer = leaf ? leaf->GetComponent<engine::MeshRenderer>() : nullptr;
  return renderer ? renderer->sharedMaterial() : nullptr;
}
}  // namespace

void SpawnOri::Awake() { InitLeaf(); }

void SpawnOri::InitLeaf() {
  for (auto& leaf : leafs) {
    auto* renderer = leaf ? leaf->GetComponent<engine::MeshRenderer>() : nullptr;
    // Each leaf needs its own material, or dissolving one would show on every leaf that shares it.
    if (renderer) renderer->MakeMaterialsUnique();
  }
}

int SpawnOri::nowNum() const {
  int occupied = 0;
  for (int i = 0; i < maxNum(); ++i) {
    if (Slot(i)->childCount() > 0) ++occupied;
  }
  return occupied;
}

bool SpawnOri::IsReady(int slot) const {
  return ReadyItem(slot) != nullptr;
}

engine::GameObject* SpawnOri::ReadyItem(int slot) const {
  const engine::Transform* s = Slot(slot);
  // Demanding exactly one child keeps a slot closed while a placeholder and the finished item are
  // both in it.
  engine::Transform* item = s && s->childCount() == 1 ? TopOf(s) : nullptr;
  return item && item->gameObject().name() != kWaitName ? &item->gameObject() : nullptr;
}

engine::GameObject* SpawnOri::GetItem() {
  for (int i = 0; i < maxNum(); ++i) {
    if (engine::GameObject* item = ReadyItem(i)) {
      waitTime_ = 0;
      return item;
    }
  }
  return nullptr;
}

void SpawnOri::FixedUpdate() {
  ++waitTime_;
  const int occupied = nowNum();
  const int slots = maxNum();
  // Only one of the two counters runs at a time: a free slot advances interval_ and clears reSet_,
  // full slots do the reverse. With a limit of 150, a spawn comes on the 151st step in a row with
  // a free slot.
  interval_ = occupied < slots ? interval_ + 1 : 0;
  reSet_ = occupied == slots ? reSet_ + 1 : 0;
  if (interval_ > maxInterval) {
    interval_ = 0;
    reSet_ = 0;
    SpawnOne();
  }
  if (sheepAnm && reSet_ > maxInterval) {
    interval_ = 0;
    reSet_ = 0;
    sheepAnm->ReSetAll();
  }
}

void SpawnOri::OnTriggerStay(engine::Collider& other) {
  engine::GameObject& body = other.gameObject();
  if (!Takes(body)) return;
  PlayerHand* hand = body.GetComponent<PlayerHand>();
  if (!hand || waitTime_ <= maxWaitTime) return;
  for (int i = 0; i < maxNum(); ++i) {
    engine::GameObject* item = ReadyItem(i);
    if (!item) continue;
    // A full hand leaves without touching waitTime_, so once it has room again it need not wait
    // anew.
    if (hand->handItemNum() >= PlayerHand::maxItmeNum()) return;
    waitTime_ = 0;
    hand->GetItem(item);
    return;
  }
}

void SpawnOri::SpawnOne() {
  if (sheepAnm) sheepAnm->InsOne(1.0f);
  Invoke("StartSpawn", kStartDelay, [this] { StartSpawn(); });
}

void SpawnOri::OverAnm() {
  // Clears the flag on all eaters, not just the one whose slot is being filled.
  for (auto& eater : canAnms) {
    if (eater) eater->SetBool(kEat, false);
  }
}

void SpawnOri::StartSpawn() {
  // The slot is chosen here, after the start delay, so the choice reflects what the slots hold now
  // rather than when SpawnOne was called.
  int empty = -1;
  for (int i = 0; i < maxNum() && empty < 0; ++i) {
    if (Slot(i)->childCount() == 0) empty = i;
  }
  if (empty < 0) {
    world().log().Error("not find empty to spawn ori");
    return;
  }
  switch (spawnType) {
    case ItemType::i20: LeafAnimation(empty); break;
    case ItemType::i10: AppearAndFly(empty); break;
    default: FlyAndRegrow(empty); break;
  }
}

// A timer built from a value tween: the run from 0 to 1 drives nothing, and callers use only its
// completion.
engine::Tween SpawnOri::After(float seconds) { return world().tweens().Float(*this, 0.0f, 1.0f, seconds); }

engine::Transform* SpawnOri::Flyer(int group, int slot) const {
  const engine::Transform* flyers = (group == kAppearGroup ? appearFlyers : regrowFlyers).get();
  return flyers ? flyers->GetChild(slot) : nullptr;
}

engine::Transform* SpawnOri::FlyingPart(engine::Transform* flyer) {
  return flyer ? flyer->GetChild(kFlyingPart) : nullptr;
}

engine::GameObject* SpawnOri::PlaceItem(int slot) {
  engine::GameObject* item = world().Instantiate(oriPF, Slot(slot));
  if (!item) return nullptr;
  if (auto* control = item->GetComponent<ItemControl>()) control->ChangeType(spawnType);
  return item;
}

void SpawnOri::RemovePlaceholder(int slot) {
  engine::Transform* s = Slot(slot);
  if (!s) return;
  for (engine::Transform* child : s->children()) {
    // A placeholder already due for destruction is passed over, so a newer one in the same slot
    // can still be found. Returning right after Destroy also means the child list is not walked
    // any further.
    if (child->gameObject().name() == kWaitName && !child->gameObject().destroyScheduled()) {
      world().Destroy(&child->gameObject());
      return;
    }
  }
}

// Common landing of both flying animations. The flyer is shrunk to nothing and its part put back
// at the origin in the same call that places the finished item, so the item takes over from the
// flying part.
void SpawnOri::Arrive(int slot, int group) {
  RemovePlaceholder(slot);
  if (engine::Transform* m = Flyer(group, slot)) {
    m->SetLocalScale(engine::vec3(0.0f));
    if (engine::Transform* part = FlyingPart(m)) part->SetLocalPosition(engine::vec3(0.0f));
  }
  PlaceItem(slot);
}

void SpawnOri::LeafAnimation(int a) {
  const auto index = static_cast<std::size_t>(a);
  engine::GameObject* leaf = index < leafs.size() ? leafs[index].get() : nullptr;
  if (index < canAnms.size() && canAnms[index]) canAnms[index]->SetBool(kEat, true);
  Invoke("OverAnm", kOverAnmDelay, [this] { OverAnm(); });

  // This placeholder is a real item under the waiting name: it can be seen growing, yet ReadyItem
  // refuses it until the swap at 5.0.
  if (engine::GameObject* placeholder = PlaceItem(a)) {
    placeholder->SetName(std::string(kWaitName));
    placeholder->transform().SetLocalScale(engine::vec3(0.0f));
    world().tweens().Scale(placeholder->transform(), engine::vec3(kLeafGrowScale), kLeafGrowTime);
  }
  // The dissolves start seconds later, so the leaf is held through a Ref and its material is
  // fetched only then; a leaf without one is skipped.
  engine::Ref<engine::GameObject> leafRef(leaf);
  auto dissolve = [this, leafRef](float from, float to, float time) {
    engine::GameObject* l = leafRef.get();
    std::shared_ptr<engine::Material> material = LeafMaterial(l);
    if (!material) return;
    world().tweens().Float(*l, from, to, time,
                           [material](float v) { material->SetFloat(engine::Material::kDissolve, v); });
  };
  After(kLeafDissolveAt).OnComplete([dissolve] { dissolve(0.0f, 1.0f, kLeafDissolveTime); });
  After(kLeafSwellAt).OnComplete([this, a] {
    engine::Transform* s = Slot(a);
    if (!s) return;
    for (engine::Transform* child : s->children()) {
      if (child->gameObject().name() == kWaitName) {
        world().tweens().Scale(*child, engine::vec3(1.0f), kLeafSwellTime);
      }
    }
  });
  After(kLeafDoneAt).OnComplete([this, a] {
    RemovePlaceholder(a);
    PlaceItem(a);
  });
  After(kLeafBackAt).OnComplete([dissolve] { dissolve(1.0f, 0.0f, kLeafBackTime); });
}

void SpawnOri::AppearAndFly(int a) {
  engine::Transform* m = Flyer(kAppearGroup, a);
  engine::Transform* part = FlyingPart(m);
  // FlyingPart returns null for a null flyer, so a part found here also proves that m can be
  // dereferenced.
  if (part) {
    part->SetLocalPosition(engine::vec3(0.0f));
    world().tweens().Scale(*m, engine::vec3(1.0f), kShowTime);
  }
  world().CreateObject(std::string(kWaitName), Slot(a));
  // The flight starts at 0.7 and lands at 1.2. If the flying part cannot be found by then, the
  // item arrives at once, so the slot does not stay blocked by its placeholder.
  After(kShowTime).OnComplete([this, a] {
    engine::Transform* flying = FlyingPart(Flyer(kAppearGroup, a));
    if (!flying) {
      Arrive(a, kAppearGroup);
      return;
    }
    world().tweens().Move(*flying, Slot(a)->position(), kFlyTime).OnComplete([this, a] { Arrive(a, kAppearGroup); });
  });
}

void SpawnOri::FlyAndRegrow(int a) {
  world().CreateObject(std::string(kWaitName), Slot(a));
  engine::Transform* m = Flyer(kRegrowGroup, a);
  engine::Transform* part = FlyingPart(m);
  if (part) {
    world().tweens().Move(*part, Slot(a)->position(), kFlyTime).OnComplete([this, a] { Arrive(a, kRegrowGroup); });
  } else {
    // With nothing to fly, the same 0.5 s wait keeps the arrival time unchanged.
    After(kFlyTime).OnComplete([this, a] { Arrive(a, kRegrowGroup); });
  }
  After(kRegrowAt).OnComplete([this, a] {
    engine::Transform* flyer = Flyer(kRegrowGroup, a);
    if (!flyer) return;
    if (engine::Transform* flying = FlyingPart(flyer)) flying->SetLocalPosition(engine::vec3(0.0f));
    world().tweens().Scale(*flyer, engine::vec3(1.0f), kShowTime);
  });
}

void SpawnOri::DumpFields(engine::FieldWriter& out) const {
  out.String("spawnType", ItemTypeName(spawnType));
  out.Int("nowNum", nowNum());
  out.Int("maxNum", maxNum());
  out.Int("interval", interval_);
  out.Int("waitTime", waitTime_);
}

}  // namespace game
