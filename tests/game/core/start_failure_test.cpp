// Start-up says why it failed by a status, so the app never has to read its log text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "game/game_start.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets an environment variable (or unsets it, for nullopt) for the life of the object.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentValue() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StartFailure, EachFailureHasItsStatusAndNoRoot) {
  testing_support::TempDir data;
  struct Case {
    const char* name;
    game::GameSetup setup;
    bool noHome;  // neither HOME nor XDG_DATA_HOME: no data folder can be found
    game::StartFailure failure;
  };
  const Case cases[] = {
      {"started", {.dataDir = data.path().string()}, false, game::StartFailure::None},
      {"no data folder", {}, true, game::StartFailure::NoDataFolder},
      {"unknown level", {.dataDir = data.path().string(), .levelTemplate = "Nowhere"}, false,
       game::StartFailure::NoLevelTemplate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<EnvironmentValue> home, xdg;
    if (c.noHome) {
      home.emplace("HOME", std::nullopt);
      xdg.emplace("XDG_DATA_HOME", std::nullopt);
    }
    engine::World world;
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    const game::GameStart start = game::TryStartGame(world, c.setup);
    EXPECT_EQ(start.failure, c.failure);
    EXPECT_EQ(start.root != nullptr, c.failure == game::StartFailure::None);
  }
  game::ResetAllStatics();
}

}  // namespace
