#include "game/content/level_templates.h"

#include <string>

#include "engine/core/world.h"
#include "game/content/content_templates.h"
#include "game/content/production_test_level.h"

namespace game {

void RegisterLevelTemplates(engine::World& world) {
  // Until the shop level arrives, level 1 is the production test level: the whole chain from the
  // sheep to the shelf can be played in it.
  const std::string name = std::string(kLevelPrefix) + "1";
  world.templates().Register(name, [name](engine::World& w) { return BuildProductionTestLevel(w, name); });
}

}  // namespace game
