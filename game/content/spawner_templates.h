#pragma once

#include <string_view>

#include "game/production/item_type.h"

namespace engine {
class GameObject;
class Templates;
class World;
}  // namespace engine

namespace game {

// Raw-material stations: a sheep with a shearing machine (wool), silkworms on leaves (silk), a
// cotton plant (cotton). Each root holds the spawner (child 0, its children the slots), the
// regrow flyers (child 1), the appear flyers (child 2), then the models and, last, the workers'
// pick-up point.
inline constexpr std::string_view kSheepSpawnerTemplate = "SpawnerSheep";
inline constexpr std::string_view kSilkSpawnerTemplate = "SpawnerSilk";
inline constexpr std::string_view kCottonSpawnerTemplate = "SpawnerCotton";

// The pick-up point number of a raw kind's spawners: 0 wool, 7 silk, 13 cotton. Every spawner of
// a kind shares it; the registry gives each the next free slot of the kind's group.
int DefaultSpawnerPoint(ItemType raw);

// The station for `raw` (i10, i20 or i30) whose pick-up point has number `getNum`.
engine::GameObject* BuildSpawnerStation(engine::World& world, ItemType raw, int getNum);

void RegisterSpawnerTemplates(engine::Templates& templates);

}  // namespace game
