#pragma once

#include <string>

namespace engine {
class World;
}

namespace engine::web {

// The page's persistent folder: IndexedDB behind it, loaded before main and copied back after
// every write (web_page.js).
inline constexpr const char* kPersistentRoot = "/data";

// Gives the world the page's haptics (navigator.vibrate where the browser has it).
void AttachPageServices(World& world);

// Hands the running game to the page, which hides its loading bar and from then on tells the game
// through `setHidden(game, hidden)` when it goes out of sight.
void GameReady(void* game);

// Replaces the canvas with a message the player can read.
void ShowFailure(const std::string& message);

}  // namespace engine::web
