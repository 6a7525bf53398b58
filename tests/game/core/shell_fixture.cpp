/*
 * Runs the whole game in a World built for the test, on a temporary data folder that outlives each
 * World, so a restart finds what the previous run saved. Start builds the World and must come
 * before the helpers that step it, send input or reach into its store. The input helpers queue an
 * event and then step a frame, so the game has reacted when they return. HUD lookups go through
 * the class-wide M_Main::ui and give null when the HUD is not there.
 */
#include "tests/game/core/shell_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "game/core/m_main.h"
#include "game/core/ui_manager.h"
#include "game/game_start.h"
#include "tests/support/world_steps.h"

namespace shell_test {

// The first-launch test compares the save file with this text byte for byte, so indentation, key
// order, the 0.0 and the missing final newline all count.
const char kDefaultSaveFile[] = R"({
    "coin": 10,
    "cusNum": 0,
    "deskCoin": [
        0,
        0
    ],
    "itemUnlock": 0.0,
    "thiefNum": 0,
    "cashierDesk": [
        4,
        540
    ],
    "itemDesk": [
        3,
        10,
        15,
        60,
        70,
        230,
        415,
        455,
        495
    ],
    "spawner": [
        3,
        10,
        120,
        200,
        65,
        75,
        85,
        95,
        325,
        355,
        385,
        415
    ],
    "makerDesk": [
        20,
        25,
        50,
        160,
        300,
        400,
        500
    ],
    "playerLevel": [
        15,
        50
    ],
    "worker": [
        30,
        40,
        270,
        310
    ],
    "workerLevel1": [
        15,
        30,
        50,
        70,
        100,
        130
    ],
    "workerLevel3": [
        180,
        200,
        220,
        240,
        260,
        280
    ],
    "nextLevel": 1200
})";

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

int CountLines(const engine::Log& log, const std::string& text) {
  int count = 0;
  for (const engine::LogLine& line : log.Lines()) count += line.text == text ? 1 : 0;
  return count;
}

void ShellTest::TearDown() {
  world_.reset();
}

void ShellTest::Start(const std::function<void(engine::World&)>& before) {
  // The old World must be gone before the new one is built; the assignment alone would build the
  // second while the first still lived.
  world_.reset();
  world_ = std::make_unique<engine::World>();
  // One above Error, so error lines are not echoed either.
  world_->log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
  if (before) before(*world_);
  ASSERT_NE(game::StartGame(*world_, game::GameSetup{data_.path().string()}), nullptr);
}

void ShellTest::Stop() {
  if (!world_) return;
  // Quit comes first so that what the quit calls store is saved too; the store is reached through
  // the World, so it is saved before the reset.
  world_->Quit();
  store().Save();
  world_.reset();
}

void ShellTest::Restart(const std::function<void(engine::World&)>& before) {
  Stop();
  Start(before);
}

engine::KeyValueStore& ShellTest::store() {
  auto* s = world_->GetService<engine::KeyValueStore>();
  EXPECT_NE(s, nullptr);
  return *s;
}

engine::RecordingHaptics& ShellTest::haptics() {
  auto* h = dynamic_cast<engine::RecordingHaptics*>(&world_->haptics());
  EXPECT_NE(h, nullptr);
  return *h;
}

void ShellTest::StepFrames(int frames) {
  testing_support::StepFrames(*world_, frames);
}

void ShellTest::StepFixed(int steps) {
  // Counts physics steps, not frames: at 100 with 25 asked for, it runs until the count reaches
  // 125.
  const auto target = world_->time().fixedStepCount + steps;
  while (world_->time().fixedStepCount < target) world_->Step(testing_support::kFrame);
}

void ShellTest::StepSeconds(float seconds) {
  testing_support::StepSeconds(*world_, seconds);
}

void ShellTest::PressKey(engine::Key key) {
  world_->input().QueueKeyDown(key);
  world_->Step(testing_support::kFrame);
  // The release waits in the queue for the next step the caller makes.
  world_->input().QueueKeyUp(key);
}

void ShellTest::Click(engine::vec2 screenPoint) {
  world_->input().QueueMouseDown(0, screenPoint);
  world_->Step(testing_support::kFrame);
  world_->input().QueueMouseUp(0, screenPoint);
  world_->Step(testing_support::kFrame);
}

engine::vec2 ShellTest::ScreenCentre(const engine::GameObject& uiObject) {
  const auto* graphic = uiObject.GetComponent<engine::Graphic>();
  EXPECT_NE(graphic, nullptr) << uiObject.name();
  if (!graphic) return {};
  engine::UiQuad quad = engine::UiLayout::ScreenQuad(*graphic, engine::UiLayout::ScreenSizeOf(*world_), nullptr);
  EXPECT_TRUE(quad.visible) << uiObject.name();
  engine::vec2 sum{0.0f};
  for (engine::vec2 c : quad.corners) sum += c;
  // The mean of the corners: (0,0), (100,0), (100,40) and (0,40) sum to (200,80), giving (50,20).
  return sum / 4.0f;
}

engine::Text* ShellTest::CoinLabel() {
  game::UI_Manager* hud = game::M_Main::ui.get();
  return hud ? hud->coinText.get() : nullptr;
}

engine::Text* ShellTest::LevelLabel() {
  game::UI_Manager* hud = game::M_Main::ui.get();
  return hud ? hud->levelText.get() : nullptr;
}

engine::GameObject* ShellTest::Hud(const std::string& path) {
  game::UI_Manager* hud = game::M_Main::ui.get();
  if (!hud) return nullptr;
  // The path starts below the canvas, and a closed panel is found too.
  engine::Transform* canvas = hud->transform().GetChild(game::UI_Manager::kCanvasChild);
  engine::Transform* found = canvas ? canvas->Find(path) : nullptr;
  return found ? &found->gameObject() : nullptr;
}

}  // namespace shell_test
