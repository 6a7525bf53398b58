#pragma once

namespace engine {
class World;
}

namespace game {

// The HUD: coin count with its icon, level label, settings button and panel with the vibration
// toggle, and the joystick on top of them. Child 0 is the canvas; the canvas's child 0 carries the
// UI camera.
void RegisterHudTemplate(engine::World& world);

}  // namespace game
