#include "app/session.h"

#include <cstring>
#include <fstream>
#include <iostream>

#include "app/stats_reporter.h"
#include "app/stop_signal.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/game_start.h"

namespace app {

Session::Session(const Options& options) : options_(options), world_(std::make_unique<engine::World>()) {}

Session::~Session() {
  Quit();
}

bool Session::Start() {
  // Seeded before the level is built, so a seed replays its customers and thieves too.
  if (options_.seed || options_.autoplay) world_->random().Seed(options_.seed.value_or(kDefaultAutoplaySeed));
  const game::GameStart start =
      game::TryStartGame(*world_, game::GameSetup{.dataDir = options_.dataDir, .levelTemplate = options_.level});
  if (start.failure == game::StartFailure::NoDataFolder) return false;
  if (!start.root && !options_.level.empty()) {
    std::cerr << "threadline: there is no level template '" << options_.level << "'\n";
    return false;
  }
  if (options_.statsEvery > 0.0 && !world_->AddSystem<StatsReporter>(options_.statsEvery, options_.statsFile).ok()) {
    std::cerr << "threadline: cannot write the stats to '" << options_.statsFile << "'\n";
    return false;
  }
  return true;
}

bool Session::FlushStore() {
  auto* store = world_->GetService<engine::KeyValueStore>();
  return store == nullptr || store->Save();
}

void Session::Pause(bool paused) {
  world_->SetPaused(paused);
  FlushStore();
}

bool Session::Quit() {
  if (quit_) return saved_;
  quit_ = true;
  if (int signal = StopSignal::Received()) {
    world_->log().Info("Quitting on signal " + std::to_string(signal) + " (" + strsignal(signal) + ")");
  }
  world_->Quit();
  // Everything was attempted by now; a save that failed leaves the store dirty, so this retries it
  // once more and answers for the whole run.
  saved_ = FlushStore();
  if (!saved_) world_->log().Error("The last save of this run did not reach the disk");
  return saved_;
}

bool Session::WriteDump(const std::string& file) {
  std::ofstream out(file);
  out << engine::DumpScene(*world_) << '\n';
  if (!out) {
    std::cerr << "threadline: cannot write the dump to '" << file << "'\n";
    return false;
  }
  return true;
}

}  // namespace app
