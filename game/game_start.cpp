/*
 * Brings a World from empty to a running game in a fixed order: class-wide state is cleared,
 * services and the store are installed, templates are registered, and the start-up object is built
 * last, when all of these can be found. A missing data folder, an unknown level template or a
 * failed build ends the start early; other troubles are only logged.
 */
#include "game/game_start.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/class_statics.h"
#include "engine/core/world.h"
#include "engine/store/data_paths.h"
#include "engine/store/key_value_store.h"
#include "game/content/content_templates.h"
#include "game/content/game_template.h"
#include "game/core/developer_keys.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/process.h"
#include "game/core/sound_manager.h"
#include "game/core/store_repair.h"

namespace game {

// Every class with class-wide members is on the engine's list (each adds itself in its own file).
void ResetAllStatics() {
  engine::ClassStatics::ResetAll();
}

engine::GameObject* StartGame(engine::World& world, const GameSetup& setup) {
  return TryStartGame(world, setup).root;
}

GameStart TryStartGame(engine::World& world, const GameSetup& setup) {
  // Comes first so that no cached switch, listener or label from an earlier game reaches this one.
  ResetAllStatics();
  auto paths = engine::DataPathsFromEnvironment(setup.dataDir);
  if (!paths) {
    world.log().Error("No data folder: give --data-dir, or set XDG_DATA_HOME or HOME");
    return {.failure = StartFailure::NoDataFolder};
  }
  std::string error;
  // Not a failed start: the game goes on without the folder. The log file is opened afterwards
  // because it lives inside it.
  if (!paths->EnsureExists(&error)) world.log().Error("Cannot create the data folder: " + error);
  if (setup.logFile && !world.log().WriteToFile((paths->Root() / kLogFileName).string())) {
    world.log().Warning("Cannot write the log file in " + paths->Root().string());
  }
  world.SetService(std::make_unique<DeveloperKeys>(DeveloperKeys{setup.developerKeys}));
  // The service gets its own copy, so the local paths stay usable below.
  world.SetService(std::make_unique<engine::DataPaths>(*paths));
  world.SetService(std::make_unique<Economy>(setup.economy));
  auto& store = world.SetService(std::make_unique<engine::KeyValueStore>(paths->PrefsFile(), world.log()));
  // Bound before loading: the load finishes a save of both files that a kill interrupted.
  Process::BindToStore(world);
  store.Load(RepairStore);
  if (store.Dirty()) store.Save();  // a repaired store is written back at once
  world.SetAnalytics(std::make_unique<engine::LocalAnalytics>((paths->Root() / "analytics.jsonl").string()));

  SoundManager::Init(world);
  RegisterContentTemplates(world);
  if (!setup.levelName.empty()) RegisterGameTemplate(world, setup.levelName);
  if (!setup.levelTemplate.empty()) {
    // Checked only after registration, since that is what fills the template list. Services
    // installed so far stay in the world on this return.
    if (!world.templates().Has(setup.levelTemplate)) {
      world.log().Error("No level template '" + setup.levelTemplate + "'");
      return {.failure = StartFailure::NoLevelTemplate};
    }
    // Has to be in place before the start-up template is instantiated below.
    world.SetService(std::make_unique<LevelChoice>(LevelChoice{setup.levelTemplate}));
  }
  engine::GameObject* root = world.Instantiate(kGameTemplate);
  if (!root) {
    world.log().Error("The start-up template '" + std::string(kGameTemplate) + "' could not be built");
    return {.failure = StartFailure::StartUpNotBuilt};
  }
  return {.root = root};
}

}  // namespace game
