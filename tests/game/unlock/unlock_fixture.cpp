/*
 * Builds and drives the small game world behind the unlock tests. Construction makes a world with
 * its services, templates and level loader but no level, so a test can write a save record first
 * and then call Load. The accessors look up the loader's current level on each call, which means
 * they need a loaded level and follow a replay to the new one, while references taken earlier stay
 * with the old. Time moves only through StepSteps.
 */
#include "tests/game/unlock/unlock_fixture.h"

#include <filesystem>

#include "engine/physics/physics_world.h"
#include "engine/store/data_paths.h"
#include "engine/store/key_value_store.h"
#include "game/content/asset_templates.h"
#include "game/content/money_templates.h"
#include "game/content/player_template.h"
#include "game/content/production_test_level.h"
#include "game/content/unlock_build_templates.h"
#include "game/content/unlock_test_level.h"
#include "game/core/game_data.h"
#include "game/core/game_services.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/prefeb_need.h"
#include "game/core/process.h"
#include "game/game_start.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger.h"

namespace unlock_test {

using engine::vec3;

UnlockTest::UnlockTest() {
  MakeWorld();
}

// The world goes first, so whatever its objects do while being destroyed still finds the statics
// in place; only then are those cleared for the next test.
UnlockTest::~UnlockTest() {
  world_.reset();
  game::ResetAllStatics();
}

// Used for the first world and again by Restart and StartOver, both of which drop the old world
// beforehand. The statics are reset before anything is built, because the end of this method sets
// one of them, the level loader, anew.
void UnlockTest::MakeWorld() {
  game::ResetAllStatics();
  world_ = std::make_unique<engine::World>();
  engine::World& w = *world_;
  engine::DataPaths paths(data_.path());
  paths.EnsureExists();
  w.SetService(std::make_unique<engine::KeyValueStore>(paths.PrefsFile(), w.log())).Load();
  w.SetService(std::make_unique<engine::DataPaths>(paths));
  // Without gravity nothing falls between steps, so height plays no part in where a test places
  // the player.
  engine::PhysicsWorld::Of(w).SetGravity(vec3(0.0f));

  game::RegisterAssetTemplates(w);
  game::RegisterMoneyTemplates(w.templates());
  game::RegisterPlayerTemplate(w.templates());
  game::RegisterProductionTemplates(w.templates());
  game::RegisterUnlockTemplates(w.templates());

  // The shell is a top-level object outside the level, so the loader on it outlives the level it
  // replaces during a replay.
  engine::GameObject* shell = w.CreateObject("Shell");
  auto* registry = shell->AddComponent<game::PrefebNeed>();
  game::FillAssetRegistry(*registry);
  registry->Init();
  auto* loader = shell->AddComponent<game::M_Level>();
  loader->levelName = std::string(game::kUnlockLevelPrefix);
  game::M_Main::level = loader;
  loader_ = shell;
}

// Each call starts from a default record, not from the one on disk, so fields the edit leaves
// alone hold their defaults.
void UnlockTest::WriteRecord(const std::function<void(game::NormalData&)>& edit) {
  game::NormalData record;
  edit(record);
  game::GameData::SaveNormalData(world(), record, game::JsonName::normal, 0);
}

void UnlockTest::Load() {
  loader_->GetComponent<game::M_Level>()->InitLevel();
  StepSteps(1);
}

void UnlockTest::Restart() {
  // The store is a service of the world, so it must be saved before the world is dropped. The new
  // world then reads the same data folder.
  world_->Quit();
  game::GameStore(*world_).Save();
  world_.reset();
  MakeWorld();
  Load();
}

void UnlockTest::StartOver() {
  world_.reset();
  // Only the contents are removed; the folder itself belongs to the fixture and is used again.
  // With the old world already gone, nothing is left to write into it afterwards.
  for (const auto& entry : std::filesystem::directory_iterator(data_.path())) std::filesystem::remove_all(entry.path());
  MakeWorld();
}

void UnlockTest::StepSteps(int steps) {
  for (int i = 0; i < steps; ++i) world_->Step(kStep);
}

// The condition is tested before each step, so one that already holds gives 0. With a limit of 3
// it is tested before steps 1, 2 and 3 and once more after the last, which can still return 3.
int UnlockTest::StepsUntil(const std::function<bool()>& done, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    if (done()) return i;
    StepSteps(1);
  }
  return done() ? maxSteps : -1;
}

engine::GameObject& UnlockTest::Level() const {
  return *loader_->GetComponent<game::M_Level>()->insLevel;
}

game::AllTrigger& UnlockTest::Builder() const {
  return *Level().GetComponentInChildren<game::AllTrigger>(true);
}

game::Trigger& UnlockTest::Pad(game::TriggerType type, int num) const {
  game::Trigger* pad = Builder().Pad(type, num);
  EXPECT_NE(pad, nullptr) << game::TriggerTypeName(type) << " " << num;
  return *pad;
}

// Takes the parents into account: an active pad inside a hidden group does not count as shown.
bool UnlockTest::Shown(game::TriggerType type, int num) const {
  return Pad(type, num).gameObject().activeInHierarchy();
}

game::NormalData& UnlockTest::Record() const {
  return *game::Process::normalData;
}

engine::GameObject& UnlockTest::PlayerRoot() const {
  engine::GameObject* root = nullptr;
  for (engine::Transform* child : Level().transform().children()) {
    if (child->gameObject().name() == "PlayerRoot") root = &child->gameObject();
  }
  return *root;
}

void UnlockTest::StandOn(const game::Trigger& pad) {
  const vec3 at = pad.transform().position();
  PlayerRoot().transform().SetPosition(vec3(at.x, 0.0f, at.z));
}

void UnlockTest::StepOff() {
  PlayerRoot().transform().SetPosition(game::unlock_level::kPlayerAt);
}

int UnlockTest::Coin() {
  return game::M_Coin::Coin(world());
}

void UnlockTest::SetCoin(int coins) {
  game::M_Coin::SetCoin(world(), coins);
}

int UnlockTest::CountInLevel(const std::string& name) const {
  return CountUnder({&Level().transform()}, name);
}

int UnlockTest::CountInScene(const std::string& name) const {
  const auto& roots = world_->roots();
  return CountUnder({roots.begin(), roots.end()}, name);
}

// Walks the trees with an explicit worklist. The starting objects are counted too, and so are
// inactive ones, since only the name is compared.
int UnlockTest::CountUnder(std::vector<const engine::Transform*> open, const std::string& name) {
  int count = 0;
  while (!open.empty()) {
    const engine::Transform* t = open.back();
    open.pop_back();
    if (t->gameObject().name() == name) ++count;
    for (const engine::Transform* child : t->children()) open.push_back(child);
  }
  return count;
}

}  // namespace unlock_test
