/*
 * Runs the whole game in a world of its own and plays it through queued mouse input and fixed
 * steps. The press, move, walk and wait helpers all advance time through Frame, so a test controls
 * exactly how many steps pass. Start builds the world and finds the loaded level; Restart and the
 * destructor take the world down and then reset the game's statics, which would otherwise outlive
 * it. The log belongs to the world, so CheckLog has to run before the world is destroyed.
 */
#include "tests/scenario/scenario_fixture.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/physics/collider.h"
#include "engine/store/record_file.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_layout.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/save_records.h"
#include "game/core/ui_manager.h"
#include "game/game_start.h"
#include "game/money/money_add_one.h"
#include "game/player/player_move.h"
#include "game/production/player_hand.h"

namespace scenario {

using engine::vec2;
using engine::vec3;

ScenarioTest::ScenarioTest() : ScenarioTest(std::string()) {}

ScenarioTest::ScenarioTest(const std::string& levelTemplate) : levelTemplate_(levelTemplate) {
  Start();
}

// The fragment counts for the next CheckLog only. It must turn up in at least one warning or
// error, and may excuse several.
void ScenarioTest::ExpectLogged(std::string fragment) {
  expectedLog_.push_back(std::move(fragment));
}

void ScenarioTest::CheckLog() {
  if (!world) return;
  const std::deque<engine::LogLine>& lines = world->log().Lines();
  // written() is a running total while Lines() holds only the lines still kept. With 120 written,
  // 100 already checked and 50 kept, 20 are fresh and the loop starts at index 30. With 70 fresh
  // and 50 kept, 20 are reported as unchecked and the loop starts at 0.
  const std::size_t fresh = world->log().written() - checkedLines_;
  if (fresh > lines.size()) ADD_FAILURE() << fresh - lines.size() << " log lines went unchecked (no longer kept)";
  std::vector<bool> seen(expectedLog_.size(), false);
  for (std::size_t i = lines.size() - std::min(fresh, lines.size()); i < lines.size(); ++i) {
    const engine::LogLine& line = lines[i];
    if (line.level < engine::LogLevel::Warning) continue;
    bool expected = false;
    for (std::size_t k = 0; k < expectedLog_.size(); ++k) {
      // There is no break, so one line can satisfy several expected fragments at once.
      if (line.text.find(expectedLog_[k]) != std::string::npos) expected = seen[k] = true;
    }
    if (!expected)
      ADD_FAILURE() << "unexpected " << (line.level == engine::LogLevel::Error ? "error" : "warning") << ": "
                    << line.text;
  }
  for (std::size_t k = 0; k < expectedLog_.size(); ++k) {
    if (!seen[k]) ADD_FAILURE() << "expected a warning or error containing \"" << expectedLog_[k] << "\"";
  }
  expectedLog_.clear();
  checkedLines_ = world->log().written();
}

void ScenarioTest::TearDown() {
  CheckLog();
}

// Quitting comes before the log check so that whatever it logs is judged too. The new world starts
// a new log, hence the count goes back to 0. beforeStart runs between the two worlds, when the old
// one can no longer write over its files and the new one has not read them yet.
void ScenarioTest::Restart(const std::function<void()>& beforeStart) {
  world->Quit();
  CheckLog();
  world.reset();
  checkedLines_ = 0;
  game::ResetAllStatics();
  if (beforeStart) beforeStart();
  Start();
}

// The edit starts from a default record, not from the one on disk, so progress made earlier in the
// test is replaced.
void ScenarioTest::RestoreRecord(const std::function<void(game::NormalData&)>& edit) {
  Restart([&] {
    game::NormalData record;
    edit(record);
    std::filesystem::create_directories(data.path() / "persistent");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before Start loads it.
    std::ofstream(data.path() / "persistent" / "normal0.json") << engine::RecordToJson(record);
  });
}

void ScenarioTest::Start() {
  world = std::make_unique<engine::World>();
  // One above Error silences the echo altogether; CheckLog reads the kept lines instead.
  world->log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
  if (!game::StartGame(*world, game::GameSetup{.dataDir = data.path().string(), .levelTemplate = levelTemplate_})) {
    ADD_FAILURE() << "the game did not start";
    return;
  }
  if (game::M_Level* loader = game::M_Main::level.get()) level_ = loader->insLevel;
  if (!level_) ADD_FAILURE() << "no level was loaded";
}

ScenarioTest::~ScenarioTest() {
  world.reset();
  game::ResetAllStatics();
}

void ScenarioTest::Frame() {
  world->Step(kFrame);
}

void ScenarioTest::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void ScenarioTest::Seconds(float seconds) {
  // Rounding to the nearest frame keeps a quotient that lands just under a whole number from
  // losing a frame.
  Frames(static_cast<int>(std::lround(seconds / kFrame)));
}

void ScenarioTest::Press(vec2 screen) {
  // Remembered so that Release lifts the button where the pointer last was.
  pointer_ = screen;
  world->input().QueueMouseDown(0, screen);
  Frame();
}

void ScenarioTest::MoveTo(vec2 screen) {
  pointer_ = screen;
  world->input().QueueMouseMove(screen);
  Frame();
}

void ScenarioTest::Release() {
  world->input().QueueMouseUp(0, pointer_);
  Frame();
}

bool ScenarioTest::WalkOverLooseMoney() {
  const std::vector<game::MoneyAddOne*> lying = Level().GetComponentsInChildren<game::MoneyAddOne>();
  // Refs, because money picked up during a walk may be destroyed while the list is still in use.
  // The list is fixed at the start, so money dropped later is not visited.
  std::vector<engine::Ref<game::MoneyAddOne>> loot(lying.begin(), lying.end());
  for (engine::Ref<game::MoneyAddOne>& money : loot) {
    // One walked over on the way to another is gone already.
    if (money && !money->isGet && !WalkTo(money->transform().position(), 0.3f)) return false;
  }
  return true;
}

// Steers by pressing at the anchor and dragging the thumb towards the target, with a new heading
// each frame. Distance is measured on the ground, so the target's height does not matter. Arrival
// is judged before each move, so getting there on the very last allowed frame does not count.
bool ScenarioTest::WalkTo(vec3 target, float within, int maxFrames) {
  auto away = [&] {
    const vec3 at = PlayerRoot().transform().position();
    return vec2(target.x - at.x, target.z - at.z);
  };
  Press(kThumbAnchor);
  bool arrived = false;
  for (int i = 0; i < maxFrames && !arrived; ++i) {
    const vec2 d = away();
    const float distance = glm::length(d);
    if (distance <= within) {
      arrived = true;
      break;
    }
    // Screen right is world +x and screen up world +z; slow down for the last stretch so the
    // walk ends inside the tolerance instead of stepping over it.
    const float thumb = std::min(kWalkThumb, kWalkThumb * distance);
    MoveTo(kThumbAnchor + d / distance * thumb);
  }
  Release();
  // The release frame may still run one step.
  return arrived && glm::length(away()) <= within + game::PlayerMove::kUpgradedMoveSpeed;
}

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame.
bool ScenarioTest::FramesUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

engine::GameObject& ScenarioTest::PlayerRoot() const {
  return Player().gameObject();
}

game::PlayerMove& ScenarioTest::Player() const {
  game::PlayerMove* player = game::PlayerMove::playerMove.get();
  EXPECT_NE(player, nullptr);
  return *player;
}

game::PlayerHand& ScenarioTest::Hand() const {
  game::PlayerHand* hand = PlayerRoot().GetComponentInChildren<game::PlayerHand>();
  EXPECT_NE(hand, nullptr);
  return *hand;
}

vec3 ScenarioTest::VolumeCentre(const engine::GameObject& object) {
  const auto* volume = object.GetComponent<engine::BoxCollider>();
  // The collider's centre is local to its object and may lie away from the origin, so it is
  // transformed to world space.
  return volume ? object.transform().TransformPoint(volume->center) : object.transform().position();
}

vec2 ScenarioTest::ScreenCentre(const engine::GameObject& uiObject) const {
  const auto* graphic = uiObject.GetComponent<engine::Graphic>();
  EXPECT_NE(graphic, nullptr) << uiObject.name();
  // Returns after a nonfatal failure, since GoogleTest's fatal assertions cannot be used in a
  // function that returns a value.
  if (!graphic) return {};
  engine::UiQuad quad = engine::UiLayout::ScreenQuad(*graphic, engine::UiLayout::ScreenSizeOf(*world), nullptr);
  EXPECT_TRUE(quad.visible) << uiObject.name();
  vec2 sum{0.0f};
  for (vec2 c : quad.corners) sum += c;
  return sum / 4.0f;
}

// The path is relative to the HUD's canvas; a missing HUD, canvas or element gives null.
engine::GameObject* ScenarioTest::Hud(std::string_view path) const {
  game::UI_Manager* hud = game::M_Main::ui.get();
  engine::Transform* canvas = hud ? hud->transform().GetChild(game::UI_Manager::kCanvasChild) : nullptr;
  engine::Transform* found = canvas ? canvas->Find(path) : nullptr;
  return found ? &found->gameObject() : nullptr;
}

}  // namespace scenario
