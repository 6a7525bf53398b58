#pragma once

#include <string>

namespace engine {
class GameObject;
class Templates;
class World;
}  // namespace engine

namespace game {

// The shop, built as a level object named `name`: the save component, the AI registry, the
// worker-level control, the floor and walls, the expansion builder with a marker for every pad of
// the default record, the customers, the thief spawner, the start money and the player. Every
// station is built by its pad.
engine::GameObject* BuildShopLevel(engine::World& world, const std::string& name);

// "Level1" (what the loader's counts give for every level number) and the shop's thief. Needs the
// production, customer, cashier desk, unlock and player templates registered.
void RegisterShopLevel(engine::Templates& templates);

}  // namespace game
