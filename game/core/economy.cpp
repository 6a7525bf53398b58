/*
 * Scales customer counts and finds the world's economy, falling back to one shared default.
 */
#include "game/core/economy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "game/production/item_type.h"

namespace game {

static_assert(Economy::kItemKinds == kItemTypeCount);

int Economy::CustomersAtOnce(int stepCount) const {
  if (customerMax == kCustomerMax || stepCount <= 0) return stepCount;
  // With customerMax 2, a step count of 5 gives 1.67 and rounds to 2; 1 gives 0.33, rounds to 0
  // and is raised to 1.
  const long scaled = std::lround(static_cast<double>(stepCount) * customerMax / kCustomerMax);
  return static_cast<int>(std::max(1L, scaled));
}

const Economy& GameEconomy(const engine::World& world) {
  static const Economy kDefault;
  const Economy* given = world.GetService<Economy>();
  return given ? *given : kDefault;
}

}  // namespace game
