/*
 * Passes the world's template registry on to the shop level's registration.
 */
#include "game/content/level_templates.h"

#include "engine/core/world.h"
#include "game/content/shop_level.h"

namespace game {

void RegisterLevelTemplates(engine::World& world) {
  RegisterShopLevel(world.templates());
}

}  // namespace game
