#pragma once

namespace engine {
class World;
}

namespace game {

// The level templates: "Level1", the shop, which every level number loads. Each level carries its
// save component, so the record is loaded before any station of the level wakes up. Needs the
// production, customer, unlock and player templates registered.
void RegisterLevelTemplates(engine::World& world);

}  // namespace game
