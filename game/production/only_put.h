#pragma once

#include "engine/core/component.h"
#include "game/production/item_type.h"

namespace game {

class MakerDesk;

// A maker desk's input zone: a player's stack standing in it drops items of the desk's input kind.
class OnlyPut final : public engine::Component {
 public:
  ItemType putType = ItemType::i10;
  engine::Ref<engine::Transform> carpet;

  // The desk two levels up.
  MakerDesk* Desk() const;

  std::string TypeName() const override { return "OnlyPut"; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  int interval = 0;
  int maxInterval = 3;
};

// Scales a zone's floor marker up while the player stands on it and back when it leaves.
void PressCarpet(engine::World& world, const engine::Ref<engine::Transform>& carpet, bool pressed);

}  // namespace game
