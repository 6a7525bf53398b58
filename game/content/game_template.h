#pragma once

namespace engine {
class World;
}

namespace game {

// The start-up object: M_Main with the level loader, the asset registry, the HUD and the
// developer extras. Instantiating it starts the game.
void RegisterGameTemplate(engine::World& world);

}  // namespace game
