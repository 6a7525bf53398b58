#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

// The money object that pops up from the character towards the camera and drops through the pad,
// once per coin paid. It touches no wallet. The flight is kept with `level` (a child of it), so a
// replay takes a flight still under way along with the rest of the old level.
// Stands in for PlayerMove::OnLoseMoney until the money flights land; the pad calls only this.
void ShowPadCoinFlight(engine::World& world, engine::Transform& level);

}  // namespace game
