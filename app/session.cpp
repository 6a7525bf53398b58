#include "app/session.h"

#include <cstring>
#include <fstream>
#include <iostream>

#include "app/stats_reporter.h"
#include "app/stop_signal.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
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
  // A player's own window: the terminal shows what went wrong, the game's notes go to a file, and
  // the developer keys wait for --dev. Headless, scripted and autoplayed runs print everything.
  const bool playersWindow = !options_.headless && options_.scriptFile.empty() && !options_.autoplay;
  game::GameSetup setup{.dataDir = options_.dataDir, .levelTemplate = options_.level, .economy = options_.economy};
  setup.developerKeys = !playersWindow || options_.dev;
#if !defined(__EMSCRIPTEN__)  // the page has no terminal: its console is its log, as it was
  if (playersWindow && !options_.verbose) world_->log().SetEchoLevel(static_cast<int>(engine::LogLevel::Warning));
  setup.logFile = playersWindow;
#endif
  const game::GameStart start = game::TryStartGame(*world_, setup);
  if (start.failure == game::StartFailure::NoDataFolder) return false;
  if (!start.root && !options_.level.empty()) {
    std::cerr << "threadline: there is no level template '" << engine::Printable(options_.level) << "'\n";
    startFailure_ = kExitBadInput;
    return false;
  }
  if (options_.statsEvery > 0.0 && !world_->AddSystem<StatsReporter>(options_.statsEvery, options_.statsFile).ok()) {
    std::cerr << "threadline: cannot write the stats to '" << engine::Printable(options_.statsFile) << "'\n";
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
    std::cerr << "threadline: cannot write the dump to '" << engine::Printable(file) << "'\n";
    return false;
  }
  return true;
}

}  // namespace app
