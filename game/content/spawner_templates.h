#pragma once

#include <string_view>

namespace engine {
class Templates;
}

namespace game {

// Raw-material stations: a sheep with a shearing machine (wool), silkworms on leaves (silk), a
// cotton plant (cotton). Each root holds the spawner (child 0, its children the slots), the
// regrow flyers (child 1), the appear flyers (child 2), then the models.
inline constexpr std::string_view kSheepSpawnerTemplate = "SpawnerSheep";
inline constexpr std::string_view kSilkSpawnerTemplate = "SpawnerSilk";
inline constexpr std::string_view kCottonSpawnerTemplate = "SpawnerCotton";

void RegisterSpawnerTemplates(engine::Templates& templates);

}  // namespace game
