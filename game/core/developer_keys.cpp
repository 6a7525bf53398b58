/*
 * Looks the switch up as a world service; with none registered, the keys count as on.
 */
#include "game/core/developer_keys.h"

#include "engine/core/world.h"

namespace game {

bool DeveloperKeys::On(const engine::World& world) {
  const DeveloperKeys* keys = world.GetService<DeveloperKeys>();
  return !keys || keys->enabled;
}

}  // namespace game
