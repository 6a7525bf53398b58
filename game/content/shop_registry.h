#pragma once

namespace engine {
class Templates;
class Transform;
class World;
}  // namespace engine

namespace game {

// The places the shop's characters find their way by, each a child of `level`:
// the AI registry (nine shelf stands, every pick-up and drop-off slot), the customer spawner with
// its two doors, and the thief spawner whose thieves come in at a door and steal beside the first
// desk's pile.
void BuildShopRegistry(engine::World& world, engine::Transform& level);
void BuildShopCustomers(engine::World& world, engine::Transform& level);
void BuildShopThieves(engine::World& world, engine::Transform& level);

// The shop's thief template (kShopThiefTemplate).
void RegisterShopThief(engine::Templates& templates);

}  // namespace game
