/*
 * Looks up what game code needs from a world on each call and caches nothing here, so the answer
 * follows the world passed in.
 */
#include "game/core/game_services.h"

#include <memory>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/store/data_paths.h"
#include "engine/store/key_value_store.h"

namespace game {

engine::KeyValueStore& GameStore(engine::World& world) {
  if (auto* store = world.GetService<engine::KeyValueStore>()) return *store;
  world.log().Warning("No key-value store in this world; keeping values in memory only");
  // Registered as a service, so the next call finds it above and callers share one set of values.
  return world.SetService(std::make_unique<engine::KeyValueStore>(world.log()));
}

std::optional<std::filesystem::path> PersistentFolder(const engine::World& world) {
  if (auto* paths = world.GetService<engine::DataPaths>()) return paths->Persistent();
  return std::nullopt;
}

engine::Camera* FindMainCamera(engine::World& world) {
  for (engine::GameObject* object : world.FindWithTag("MainCamera")) {
    // A tagged object with no camera, or a disabled one, is passed over and the search goes on.
    if (auto* camera = object->GetComponent<engine::Camera>(); camera && camera->enabled()) return camera;
  }
  return nullptr;
}

}  // namespace game
