#pragma once

#include "engine/core/component.h"

namespace game {

// The trigger volume of the start money; it sits under a coin, so the StartCoin is on its
// parent's parent.
class MoneyTake final : public engine::Component {
 public:
  std::string TypeName() const override { return "MoneyTake"; }

 protected:
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game
