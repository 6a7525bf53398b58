#pragma once

#include "engine/core/component.h"

namespace game {

class MakerDesk;

// A maker desk's output zone, on the output pile itself: a player's stack standing in it picks
// finished items up, topmost first.
class OnlyTake final : public engine::Component {
 public:
  engine::Ref<engine::Transform> carpet;

  bool CanTake() const { return transform().childCount() > 0; }
  engine::GameObject* GetItem() const;
  // The desk two levels up.
  MakerDesk* Desk() const;

  std::string TypeName() const override { return "OnlyTake"; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  int interval = 0;
  int maxInterval = 5;
};

}  // namespace game
