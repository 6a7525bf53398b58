/*
 * Moves finished items from a maker desk to a carried stack while the hand object stays in the
 * zone. Entering and leaving drive only the floor marker and go by the Player tag, whereas the
 * transfer goes by the hand object's name.
 */
#include "game/production/only_take.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/parts.h"
#include "game/production/maker_desk.h"
#include "game/production/only_put.h"
#include "game/production/player_hand.h"

namespace game {

engine::GameObject* OnlyTake::GetItem() const {
  return TopObjectOf(&transform());
}

MakerDesk* OnlyTake::Desk() const {
  return MakerDesk::OfZone(transform());
}

void OnlyTake::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) PressCarpet(world(), carpet, true);
}

void OnlyTake::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) PressCarpet(world(), carpet, false);
}

void OnlyTake::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() != PlayerHand::kObjectName) return;
  PlayerHand* hand = other.gameObject().GetComponent<PlayerHand>();
  MakerDesk* desk = Desk();
  if (!hand || !desk || desk->spawnNum() <= 0 || hand->handItemNum() >= PlayerHand::maxItmeNum()) return;
  // With a limit of 5, five eligible ticks are swallowed and the sixth hands over one item. Ticks
  // turned away above leave the counter as it was.
  if (++interval <= maxInterval) return;
  interval = 0;
  if (engine::GameObject* item = desk->TakeItem()) hand->GetItem(item);
}

}  // namespace game
