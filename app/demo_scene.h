#pragma once

namespace engine {
class World;
}

namespace app {

// A small scene that shows the runtime at work before there is a level to show: a floor, a few
// coloured shapes (one turning, one dissolving in and out), blob shadows, a HUD caption with a
// coin icon, a label above a shape, and a button that counts its taps.
void BuildDemoScene(engine::World& world);

}  // namespace app
