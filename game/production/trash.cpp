#include "game/production/trash.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/production/player_hand.h"

namespace game {

namespace {
constexpr std::string_view kHandName = "PlayerHand";
}

engine::Transform* Trash::Indicator() const {
  engine::Transform* holder = transform().GetChild(0);
  return holder ? holder->GetChild(0) : nullptr;
}

void Trash::ScaleIndicator(float to) {
  scaleT.Kill();
  if (engine::Transform* indicator = Indicator()) {
    scaleT = world().tweens().Scale(*indicator, engine::vec3(to), kIndicatorTime);
  }
}

void Trash::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().name() == kHandName) ScaleIndicator(1.0f);
}

void Trash::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().name() == kHandName) ScaleIndicator(0.0f);
}

void Trash::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() != kHandName) return;
  if (PlayerHand* hand = other.gameObject().GetComponent<PlayerHand>()) hand->Trash(transform().position());
}

}  // namespace game
