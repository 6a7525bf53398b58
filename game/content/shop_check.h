#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

// Looks over a freshly built level for what its pads, customers and desks will run short of, and
// writes one warning line for each shortage, naming it: stand positions or registry slots for
// fewer shelves and points than the pads build, a customer template with fewer hand slots than
// the largest order or fewer bag slots than its bags, a cashier desk without slot markers for its
// money. The game goes on with what there is (each of those places copes on its own); the line
// says why it will look wrong. Pad markers are counted by the builder itself when it wakes.
void CheckShopLevel(engine::World& world, engine::Transform& level);

}  // namespace game
