#include "app/session.h"

#include <fstream>
#include <iostream>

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
  engine::GameObject* root =
      game::StartGame(*world_, game::GameSetup{.dataDir = options_.dataDir, .levelTemplate = options_.level});
  if (world_->log().Contains("No data folder")) return false;
  if (!root && !options_.level.empty()) {
    std::cerr << "threadline: there is no level template '" << options_.level << "'\n";
    return false;
  }
  return true;
}

void Session::FlushStore() {
  if (auto* store = world_->GetService<engine::KeyValueStore>()) store->Save();
}

void Session::Pause(bool paused) {
  world_->SetPaused(paused);
  FlushStore();
}

void Session::Quit() {
  if (quit_) return;
  quit_ = true;
  world_->Quit();
  FlushStore();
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
