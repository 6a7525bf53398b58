#pragma once

#include <string>
#include <string_view>

#include "game/core/economy.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

// The run's log in the data folder, when the app asks for one (the last run's beside it as .old).
inline constexpr std::string_view kLogFileName = "threadline.log";

// Everything the game needs from the app before its first frame.
struct GameSetup {
  std::string dataDir;        // <data>: the store lives here, the save record under persistent/
  std::string levelName;      // the prefix of the level templates to load; empty: the game's own ("Level")
  std::string levelTemplate;  // when set, this level template is loaded in place of the stored number
  bool developerKeys = true;  // C, T and P act (see DeveloperKeys)
  bool logFile = false;       // the run's log is also kept in <data>/threadline.log
  Economy economy;            // prices, pay and pace; the shop's own by default
};

// Puts every class-wide member of the game back to its default, as every new World does; for a test
// that ends one game and goes on with the same World, or checks what its game left behind.
void ResetAllStatics();

enum class StartFailure { None, NoDataFolder, NoLevelTemplate, StartUpNotBuilt };

struct GameStart {
  engine::GameObject* root = nullptr;  // the start-up object; null when the start failed
  StartFailure failure = StartFailure::None;
};

// Resets the class-wide state, installs the store and data folders into the world, registers
// every template and builds the start-up object. On failure the reason is also in the log.
GameStart TryStartGame(engine::World& world, const GameSetup& setup);
// TryStartGame's start-up object, or null when the start failed.
engine::GameObject* StartGame(engine::World& world, const GameSetup& setup);

}  // namespace game
