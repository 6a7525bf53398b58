#pragma once

#include "engine/core/component.h"

namespace game {

// A marker some spawner templates carry; it has no behaviour.
class AIFarming final : public engine::Component {
 public:
  std::string TypeName() const override { return "AIFarming"; }
};

}  // namespace game
