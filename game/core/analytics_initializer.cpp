/*
 * Starts analytics, then, while the stored first-launch flag is still 0, tags the user as new and
 * sets the flag to 1.
 */
#include "game/core/analytics_initializer.h"

#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"

namespace game {

void AnalyticsInitializer::Start() {
  world().analytics().Start();
  engine::KeyValueStore& store = GameStore(world());
  if (store.GetInt(kFirstLaunchKey, 0) == 0) {
    world().analytics().SetCustomDimension01(kNewUserTag);
    store.SetInt(kFirstLaunchKey, 1);
  }
}

}  // namespace game
