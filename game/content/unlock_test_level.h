#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Templates;
class World;
}  // namespace engine

namespace game {

// A level to pay pads in: the save component, the AI registry, the worker-level control, the
// expansion builder with its nine groups and a marker for every pad of the default record, a floor
// large enough for all 49 stations, and the player next to the first cashier-desk pad. The
// cashier desks are stand-ins; spawners, maker desks and shelves are the real stations.
// Registered as level template 1 of the prefix kUnlockLevelPrefix, so the game plays it with
// `--level-name UnlockLevel`.
inline constexpr std::string_view kUnlockLevelPrefix = "UnlockLevel";
inline constexpr std::string_view kUnlockTestLevel = "UnlockLevel1";

namespace unlock_level {
inline constexpr engine::vec3 kFloorCentre{0.0f, 0.0f, 5.0f};
inline constexpr engine::vec2 kFloorSize{78.0f, 76.0f};  // x -39..39, z -33..43
inline constexpr engine::vec3 kPlayerAt{-32.0f, 0.0f, -29.0f};
inline constexpr int kShelfPlaces = 9;
inline constexpr engine::vec3 kShelfStand{0.0f, 0.0f, -2.0f};  // from a shelf to where its users stand
inline constexpr int kPickUpSlots = 19;                        // every slot the workers read
inline constexpr int kDropOffSlots = 6;                        // the inputs of the desk templates
}  // namespace unlock_level

engine::GameObject* BuildUnlockTestLevel(engine::World& world);

// The level and what its pads build (the pad template, the stand-in desks, the stations).
void RegisterUnlockTemplates(engine::Templates& templates);

}  // namespace game
