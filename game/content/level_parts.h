#pragma once

#include "engine/core/math.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

inline constexpr float kWallHeight = 1.2f;
inline constexpr float kWallThickness = 0.6f;  // outside the floor's edge

// A floor of `size` (x by z) centred at `centre` in the level's space, with a solid slab below its
// surface, and four solid walls just outside its edges that the player's move is resolved against.
void BuildGround(engine::World& world, engine::Transform& level, engine::vec3 centre, engine::vec2 size);

}  // namespace game
