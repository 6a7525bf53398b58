#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace game {

// Names of the templates the game is built from.
inline constexpr std::string_view kGameTemplate = "Game";  // the start-up object
inline constexpr std::string_view kHudTemplate = "HUD";
inline constexpr std::string_view kLevelPrefix = "Level";  // "Level1", ...

// Registers every template of the build with the world.
void RegisterContentTemplates(engine::World& world);

}  // namespace game
