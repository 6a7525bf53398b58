/*
 * Keeps a carried stack as the children of the hand object, so the count, the slot positions and
 * the full check all come from the child list. Stations add items with GetItem and look them up
 * with PutItem or PutFnsItem, which leave the item parented here for the caller to move. That is
 * why those two refresh the label through a delayed call, once the caller has had time to take the
 * item.
 */
#include "game/production/player_hand.h"

#include <vector>

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/m_main.h"
#include "game/core/parts.h"
#include "game/core/process.h"
#include "game/production/item_control.h"

namespace game {

namespace {
constexpr std::string_view kHandParam = "Hand";
constexpr std::string_view kMaxText = "Max";
constexpr int kLookOfFinishedGood = ToIndex(ItemType::i12);
constexpr float kThrowTime = 0.5f;
constexpr float kThrowDestroyDelay = 0.51f;

// Stations move and destroy children while these loops run: always walk a copy.
std::vector<engine::Ref<engine::Transform>> CopyChildren(const engine::Transform& parent) {
  return {parent.children().begin(), parent.children().end()};
}
}  // namespace

int PlayerHand::maxItmeNum() {
  // Without a save record, or with a playerLevel list too short to hold entry 1, the base capacity
  // applies.
  const NormalData* data = Process::normalData.get();
  if (data && static_cast<int>(data->playerLevel.size()) > kCapacityUpgradePad &&
      data->playerLevel[kCapacityUpgradePad] <= 0) {
    return kUpgradedCapacity;
  }
  return kBaseCapacity;
}

engine::vec3 PlayerHand::SlotPosition(int index) const {
  // With the interval at 0.75, slot 0 sits at height 6.75 and slot 3 at 9.0.
  return {0.0f, 6.0f + handInterval * static_cast<float>(index + 1), 1.5f};
}

void PlayerHand::Start() {
  const engine::Transform* parent = transform().parent();
  const engine::Transform* grandParent = parent ? parent->parent() : nullptr;
  isPlayer = grandParent && grandParent->gameObject().name() == kRotateBodyName;
  ShowNum();
}

void PlayerHand::Update() {
  if (engine::Animator* animator = anm.get()) animator->SetBool(kHandParam, handItemNum() > 0);
}

void PlayerHand::GetItem(engine::GameObject* item) {
  if (!item) return;
  M_Main::Shake(world());
  engine::Transform& t = item->transform();
  t.SetParent(&transform(), true);
  // The item is already a child here, so the count includes it: the first item gives count 1 and
  // goes to slot 0.
  world().tweens().LocalMove(t, SlotPosition(handItemNum() - 1), kMoveTime);
  t.SetLocalRotation(engine::math::Identity());
  ShowNum();
  Sorting();
}

engine::GameObject* PlayerHand::PutItem(ItemType type) {
  engine::GameObject* found = nullptr;
  const engine::TransformList& stack = transform().children();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    engine::GameObject& child = (*it)->gameObject();
    const ItemControl* item = child.GetComponent<ItemControl>();
    if (item && item->type == type) {
      found = &child;
      break;
    }
  }
  if (found) M_Main::Shake(world());
  Invoke("CheckHand", kCheckDelay, [this] { CheckHand(); });
  Invoke("Sorting", kCheckDelay, [this] { Sorting(); });
  return found;
}

void PlayerHand::Sorting() {
  const auto items = CopyChildren(transform());
  for (std::size_t i = 0; i < items.size(); ++i) {
    engine::Transform* t = items[i].get();
    if (!t) continue;
    if (ItemControl* item = t->gameObject().GetComponent<ItemControl>()) {
      item->ChangePos(SlotPosition(static_cast<int>(i)), kMoveTime, true);
    }
  }
  ShowNum();
}

void PlayerHand::CheckHand() { ShowNum(); }

void PlayerHand::ShowNum() {
  // Hands that are not under the turning body stop here, so they cannot switch the player's label.
  if (!isPlayer) return;
  engine::GameObject* label = maxCvs.get();
  if (!label) return;
  const bool full = handItemNum() >= maxItmeNum();
  label->SetActive(full);
  if (!full) return;
  if (auto* text = label->GetComponentInChildren<engine::Text>(true)) text->text = kMaxText;
}

engine::GameObject* PlayerHand::PutFnsItem(int type) {
  engine::GameObject* found = nullptr;
  // Searches from the bottom up, unlike PutItem, and matches by what is switched on: child `type`
  // of the finished-good look must itself be active.
  for (engine::Transform* carried : transform().children()) {
    engine::Transform* look = ChildPart(*this, carried, kLookOfFinishedGood, "finished-good look");
    engine::Transform* part = look ? ChildPart(*this, look, type, "look part " + std::to_string(type)) : nullptr;
    if (part && part->gameObject().activeSelf()) {
      found = &carried->gameObject();
      break;
    }
  }
  Invoke("CheckHand", kCheckDelay, [this] { CheckHand(); });
  return found;
}

void PlayerHand::Trash(engine::vec3 pos) {
  for (const auto& ref : CopyChildren(transform())) {
    engine::Transform* t = ref.get();
    if (!t) continue;
    world().tweens().Move(*t, pos, kThrowTime);
    // The 0.51 s delay outlasts the 0.5 s flight, so the item reaches `pos` before it is
    // destroyed. Unparenting right away takes it out of the count, which keeps the label correct
    // and stops a later call from throwing it again.
    world().Destroy(&t->gameObject(), kThrowDestroyDelay);
    t->SetParent(nullptr, true);
    ShowNum();
  }
}

void PlayerHand::DumpFields(engine::FieldWriter& out) const {
  out.Int("handItemNum", handItemNum());
  out.Int("maxItmeNum", maxItmeNum());
  out.Bool("isPlayer", isPlayer);
}

}  // namespace game
