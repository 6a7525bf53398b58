#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"

namespace engine {
class World;
}

namespace app {

// One run of the game: the world, the game started in it, and what the app does on pause,
// quit and dump whichever loop drives it.
class Session {
 public:
  explicit Session(const Options& options);
  ~Session();

  engine::World& world() { return *world_; }
  bool Start();
  // After Start failed: the exit code it calls for (kExitBadInput for a level name that names no
  // level, 1 otherwise).
  int startFailure() const { return startFailure_; }
  void Pause(bool paused);
  // Quits the game (the components save) and flushes the store. True when the last save reached
  // the disk; later calls return the same answer.
  bool Quit();
  bool WriteDump(const std::string& file);

 private:
  bool FlushStore();
  Options options_;
  std::unique_ptr<engine::World> world_;
  bool quit_ = false;
  bool saved_ = true;
  int startFailure_ = 1;
};

}  // namespace app
