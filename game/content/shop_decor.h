#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

// What makes the shop read at a glance and has no behaviour: the tinted ground of each zone (every
// line's farm and workshop in its own colour family, the shop floor, the checkouts), the customer
// doors and the staff door in the walls, plants along the walls. The trash bin at the workers'
// trash point is a real bin the player can use too.
void BuildShopDecor(engine::World& world, engine::Transform& level);

}  // namespace game
