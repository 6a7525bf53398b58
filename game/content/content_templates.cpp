#include "game/content/content_templates.h"

#include "game/content/asset_templates.h"
#include "game/content/game_template.h"
#include "game/content/hud_template.h"
#include "game/content/level_templates.h"

namespace game {

void RegisterContentTemplates(engine::World& world) {
  RegisterAssetTemplates(world);
  RegisterHudTemplate(world);
  RegisterLevelTemplates(world);
  RegisterGameTemplate(world);
}

}  // namespace game
