/*
 * Gathers the registration functions of the separate content groups into one call, so that
 * start-up code can make the game's templates known to a world in a single step.
 */
#include "game/content/content_templates.h"

#include "engine/core/world.h"
#include "game/content/asset_templates.h"
#include "game/content/customer_templates.h"
#include "game/content/game_template.h"
#include "game/content/hud_template.h"
#include "game/content/level_templates.h"
#include "game/content/money_templates.h"
#include "game/content/player_template.h"
#include "game/content/production_test_level.h"
#include "game/content/sale_test_level.h"
#include "game/content/unlock_test_level.h"

namespace game {

void RegisterContentTemplates(engine::World& world) {
  RegisterAssetTemplates(world);
  // Supplies the money template whose name FillAssetRegistry stores as the coin; without this call
  // that name would have no builder.
  RegisterMoneyTemplates(world.templates());
  RegisterPlayerTemplate(world.templates());
  RegisterProductionTemplates(world.templates());
  RegisterCustomerTemplates(world.templates());
  RegisterSaleTestLevel(world.templates());
  RegisterUnlockTemplates(world.templates());
  RegisterHudTemplate(world);
  RegisterLevelTemplates(world);
  RegisterGameTemplate(world);
}

}  // namespace game
