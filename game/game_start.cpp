#include "game/game_start.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/store/data_paths.h"
#include "engine/store/key_value_store.h"

namespace game {

engine::GameObject* StartGame(engine::World& world, const GameSetup& setup) {
  auto paths = engine::DataPathsFromEnvironment(setup.dataDir);
  if (!paths) {
    world.log().Error("No data folder: give --data-dir, or set XDG_DATA_HOME or HOME");
    return nullptr;
  }
  std::string error;
  if (!paths->EnsureExists(&error)) world.log().Error("Cannot create the data folder: " + error);
  auto& store = world.SetService(std::make_unique<engine::KeyValueStore>(paths->PrefsFile(), world.log()));
  store.Load();
  world.SetService(std::make_unique<engine::DataPaths>(*paths));
  world.SetAnalytics(std::make_unique<engine::LocalAnalytics>((paths->Root() / "analytics.jsonl").string()));
  return nullptr;
}

}  // namespace game
