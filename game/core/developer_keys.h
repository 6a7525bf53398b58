#pragma once

namespace engine {
class World;
}

namespace game {

// Whether the developer keys (C coins, T a thief, P a screenshot) act in this run. The app turns
// them off for a player's own window unless asked for (--dev, or ?dev=1 on the page), so a player
// at a keyboard cannot give themselves coins by accident; headless and scripted runs keep them.
struct DeveloperKeys {
  bool enabled = true;

  // True unless the run has turned them off; a world built without the game's start keeps them.
  static bool On(const engine::World& world);
};

}  // namespace game
