/*
 * Empties the stack of a hand that stands in the bin and scales an indicator up on entry and down
 * on exit. The throwing itself is done by PlayerHand::Trash.
 */
#include "game/production/trash.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/parts.h"
#include "game/production/player_hand.h"

namespace game {

void Trash::Start() {
  HasPart(*this, indicator, "indicator");
}

void Trash::ScaleIndicator(float to) {
  // Stops the running tween first, so a quick exit after an entry does not leave two tweens
  // pulling the scale towards 1 and 0.
  scaleT.Kill();
  if (engine::Transform* indicator = Indicator()) {
    scaleT = world().tweens().Scale(*indicator, engine::vec3(to), kIndicatorTime);
  }
}

void Trash::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().name() == PlayerHand::kObjectName) ScaleIndicator(1.0f);
}

void Trash::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().name() == PlayerHand::kObjectName) ScaleIndicator(0.0f);
}

void Trash::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() != PlayerHand::kObjectName) return;
  // Repeated on every stay tick; the hand unparents what it throws, so a later tick finds only
  // items added since.
  if (PlayerHand* hand = other.gameObject().GetComponent<PlayerHand>()) hand->Trash(transform().position());
}

}  // namespace game
