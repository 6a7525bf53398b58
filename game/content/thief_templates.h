#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Templates;
class World;
}  // namespace engine

namespace game {

inline constexpr std::string_view kThiefTemplate = "Thief";          // the thief of the thief test level
inline constexpr std::string_view kThiefPoofTemplate = "ThiefPoof";  // where a thief disappears
// The game plays it with `--level ThiefTestLevel`.
inline constexpr std::string_view kThiefTestLevel = "ThiefTestLevel";

// Where the thief test level puts things, in the level's space.
namespace thief_level {
inline constexpr engine::vec2 kFloorSize{30.0f, 30.0f};  // centred on the origin
inline constexpr engine::vec3 kDeskAt{-4.0f, 0.0f, 5.0f};
inline constexpr engine::vec3 kPileOnDesk{0.0f, 0.0f, -3.0f};  // the pile in front of the counter
inline constexpr engine::vec3 kThiefIn{12.0f, 0.0f, -12.0f};   // insPos: a far corner
inline constexpr engine::vec3 kThiefTake{-4.0f, 0.0f, -1.0f};  // takePos: just in front of the pile
inline constexpr engine::vec3 kPlayerAt{6.0f, 0.0f, 8.0f};
}  // namespace thief_level

// A thief, tagged "Thief", that enters and escapes at `insPos` and steals standing at `takePos`
// (world positions on the level's navmesh). Child 0 is its model, child 1 the loot bag.
engine::GameObject* BuildThief(engine::World& world, engine::vec3 insPos, engine::vec3 takePos);

// The thief, its disappearance effect and the thief test level: a walled floor with the player,
// a stand-in cashier desk with a money pile, and a thief spawner.
void RegisterThiefTemplates(engine::Templates& templates);

}  // namespace game
