/*
 * While the player's hand stays in the zone, items pass one at a time from its stack to the desk,
 * paced by a counter of trigger calls. The carpet reacts to the "Player" tag, while the transfer
 * looks for the hand object by name.
 */
#include "game/production/only_put.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/production/maker_desk.h"
#include "game/production/player_hand.h"

namespace game {

namespace {
constexpr float kCarpetTime = 0.1f;
}  // namespace

void PressCarpet(engine::World& world, const engine::Ref<engine::Transform>& carpet, bool pressed) {
  if (engine::Transform* c = carpet.get()) {
    world.tweens().Scale(*c, pressed ? engine::vec3(1.2f, 1.0f, 1.2f) : engine::vec3(1.0f), kCarpetTime);
  }
}

MakerDesk* OnlyPut::Desk() const {
  return MakerDesk::OfZone(transform());
}

void OnlyPut::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) PressCarpet(world(), carpet, true);
}

void OnlyPut::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) PressCarpet(world(), carpet, false);
}

void OnlyPut::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() != PlayerHand::kObjectName) return;
  PlayerHand* hand = other.gameObject().GetComponent<PlayerHand>();
  MakerDesk* desk = Desk();
  if (!hand || !desk || desk->putNum() >= desk->putMax) return;
  // With a maximum of 3, three calls are skipped and the fourth transfers. Calls that returned
  // above don't count.
  if (++interval <= maxInterval) return;
  interval = 0;
  // The hand only picks the item; the desk's reparenting is what takes it off the stack.
  if (engine::GameObject* item = hand->PutItem(putType)) desk->PutItem(item);
}

}  // namespace game
