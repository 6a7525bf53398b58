#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

// The shop's floor: the main hall and the south-east annex, each a plane with a solid slab below
// and a walkable surface for the navmesh, and the walls round the outline of both, solid for the
// player's move.
void BuildShopGround(engine::World& world, engine::Transform& level);

}  // namespace game
