/*
 * Reports the player's touch to the StartCoin two levels up, on each stay report, so WasTake can
 * be called repeatedly; a missing link means no call.
 */
#include "game/money/money_take.h"

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/money/start_coin.h"

namespace game {

void MoneyTake::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() != "PlayerRoot") return;
  engine::Transform* coin = transform().parent();
  engine::Transform* heap = coin ? coin->parent() : nullptr;
  if (StartCoin* start = heap ? heap->gameObject().GetComponent<StartCoin>() : nullptr) start->WasTake();
}

}  // namespace game
