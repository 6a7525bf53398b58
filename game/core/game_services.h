#pragma once

#include <filesystem>
#include <optional>

namespace engine {
class Camera;
class KeyValueStore;
class World;
}  // namespace engine

namespace game {

// The world's key-value store. A world set up without one (a tool, a bare test scene) gets an
// in-memory store, with one warning, so the game still runs.
engine::KeyValueStore& GameStore(engine::World& world);

// The app's persistent data folder (<data>/persistent), or nullopt when the world has no data paths.
std::optional<std::filesystem::path> PersistentFolder(const engine::World& world);

// The camera the scene is shown through: the first active object tagged "MainCamera" that has an
// enabled camera; null when there is none.
engine::Camera* FindMainCamera(engine::World& world);

}  // namespace game
