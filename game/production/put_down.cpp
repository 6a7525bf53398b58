/*
 * Stocks and empties a display shelf whose fill level is held in count_ alone. That number is also
 * the index of the next free slot, so both stocking paths place into Slot(count_) before raising
 * it, and CusTake lowers it before reading the slot. Stocking from the player's hand is paced by
 * waitTime, which FixedUpdate advances, while AIPutDown has no such wait.
 */
#include "game/production/put_down.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/parts.h"
#include "game/npc/ai_all_pos.h"
#include "game/production/item_control.h"
#include "game/production/only_put.h"
#include "game/production/player_hand.h"

namespace game {

void PutDown::Awake() {
  AIAllPos* registry = AIAllPos::aipos.get();
  if (!registry || !registry->AddDesk(*this)) {
    world().log().Warning("PutDown: shelf '" + gameObject().name() + "' is not registered");
  }
}

void PutDown::FixedUpdate() { ++waitTime; }

void PutDown::ChangeItem(engine::GameObject& item) const {
  if (!IsMadeKind(finType)) return;
  if (auto* control = item.GetComponent<ItemControl>(); control && control->type == finType)
    control->ShowDisplayed(true);
}

engine::Transform* PutDown::Slot(int index) const {
  return transform().GetChild(index);  // its children are the slots
}

void PutDown::AIPutDown(engine::GameObject* item) {
  if (!item || !CanPut()) return;
  engine::Transform* slot = Slot(count_);  // CanPut: count_ is a slot
  item->transform().SetParent(slot, true);
  world().tweens().Move(item->transform(), slot->position(), kMoveTime);
  ChangeItem(*item);
  ++count_;
  item->transform().SetLocalRotation(engine::math::Identity());
}

engine::GameObject* PutDown::CusTake() {
  if (count_ <= 0) return nullptr;
  // With 3 slots filled, the count drops to 2 and slot 2 gives its item. The slot counts as free
  // from here on, so the next item stocked goes into it.
  --count_;
  engine::Transform* slot = Slot(count_);
  engine::Transform* item = TopOf(slot);  // a filled slot holds only its item
  return item ? &item->gameObject() : nullptr;
}

void PutDown::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) PressCarpet(world(), carpet, true);
}

void PutDown::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) PressCarpet(world(), carpet, false);
}

void PutDown::OnTriggerStay(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  PlayerHand* hand = other.gameObject().GetComponent<PlayerHand>();
  // waitTime restarts at 0 after each item placed from the hand, so with a limit of 3 the next one
  // needs four fixed steps.
  if (!hand || count_ >= maxCount() || waitTime <= maxWaitTime || hand->handItemNum() == 0) return;
  engine::GameObject* item = hand->PutItem(finType);
  if (!item) return;
  item->transform().SetParent(Slot(count_), true);
  // Runs after the reparenting, because Sorting numbers whatever is still under the hand and would
  // otherwise keep a place for the item that left.
  hand->Sorting();
  if (auto* control = item->GetComponent<ItemControl>()) control->ChangePos(engine::vec3(0.0f), kMoveTime, true);
  ChangeItem(*item);
  ++count_;
  item->transform().SetLocalRotation(engine::math::Identity());
  waitTime = 0;
}

void PutDown::DumpFields(engine::FieldWriter& out) const {
  out.String("finType", ItemTypeName(finType));
  out.Int("count", count_);
  out.Int("maxCount", maxCount());
}

}  // namespace game
