#pragma once

#include <string>

#include "game/content/content_templates.h"

namespace engine {
class World;
}

namespace game {

// The start-up object: M_Main with the level loader, the asset registry, the HUD and the
// developer extras. Instantiating it starts the game. Its loader builds the level templates named
// `levelName` followed by the template number.
void RegisterGameTemplate(engine::World& world, std::string levelName = std::string(kLevelPrefix));

}  // namespace game
