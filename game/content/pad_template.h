#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Templates;
class World;
}  // namespace engine

namespace game {

// The unlock pad, stored inactive so every pad the builder makes starts hidden. Root "PadRoot":
// child 0 "Pad" (Trigger and its volume; floor graphic, coin icon, price, glow ring, icon holder
// with icon and caption, the extra marker of desk pads), child 1 "Build", hidden, where the bought
// station goes. Sizes are for the pad's rest scale under a root of scale 10: one unit of the pad's
// space is five world units, and a marker of local scale s gives a floor graphic s units wide.
inline constexpr std::string_view kPadTemplate = "TriggerPad";

void RegisterPadTemplate(engine::Templates& templates);
// What the template builds; for tests that register a changed pad under the same name.
engine::GameObject* BuildPad(engine::World& world);

}  // namespace game
