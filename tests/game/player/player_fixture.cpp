/*
 * Builds the scene the player tests share and turns mouse, touch and frame calls into world steps.
 * The constructor sets up canvas, button and joystick; MakePlayer adds the character when a test
 * wants it. Each input helper queues its events first and then runs one frame, so the game reads
 * them in that frame.
 */
#include "tests/game/player/player_fixture.h"

#include "engine/core/camera.h"
#include "game/content/player_template.h"
#include "game/core/process.h"
#include "game/game_start.h"

namespace player_test {

using engine::vec2;

PlayerTest::PlayerTest() {
  game::ResetAllStatics();
  game::RegisterPlayerTemplate(world.templates());
  canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* uiCamera = world.CreateObject("UICamera", &canvas->transform());
  // Disabled, so ActiveCameras() doesn't count it.
  uiCamera->AddComponent<engine::Camera>()->SetEnabled(false);

  button = world.CreateObject("Button", &canvas->transform());
  auto* rect = button->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(vec2(300.0f, 200.0f));
  // Anchored positions count from the screen centre: (540, 1700) - (540, 960) = (0, 740).
  rect->SetAnchoredPosition(kButtonAt - kScreenCentre);
  button->AddComponent<engine::Image>();
  button->AddComponent<engine::Button>();

  engine::GameObject* stick = game::BuildJoystick(world, canvas->transform());
  joystick = stick->GetComponent<game::UI_Control>();
  joystick->Init();
  Frame();  // starts everything
}

PlayerTest::~PlayerTest() {
  // Runs while the world member still exists, since members are destroyed after this body; the
  // next test then starts without leftover statics.
  game::ResetAllStatics();
}

void PlayerTest::Frame() { world.Step(frameTime); }

game::PlayerMove& PlayerTest::MakePlayer(int speedUpgradePrice, engine::Transform* parent) {
  // The save record must be in place before the template is instantiated and its first frame runs.
  // A price of 0 or less means the upgrade is paid and gives the longer step.
  game::Process::normalData = std::make_shared<game::NormalData>();
  game::Process::normalData->playerLevel.at(game::PlayerMove::kSpeedUpgradePad) = speedUpgradePrice;
  engine::GameObject* root = world.Instantiate(game::kPlayerTemplateName, parent);
  player = root->GetComponent<game::PlayerMove>();
  Frame();  // the first frame's return puts the camera on its follow point
  return *player;
}

int PlayerTest::ActiveCameras() const {
  int count = 0;
  // Walks the whole tree with an explicit stack, going below inactive objects too; the check on
  // each camera does the filtering.
  std::vector<engine::Transform*> open(world.roots().begin(), world.roots().end());
  while (!open.empty()) {
    engine::Transform* t = open.back();
    open.pop_back();
    if (auto* camera = t->gameObject().GetComponent<engine::Camera>(); camera && camera->isActiveAndEnabled()) ++count;
    for (engine::Transform* child : t->children()) open.push_back(child);
  }
  return count;
}

void PlayerTest::Press(vec2 screen) {
  world.input().QueueMouseDown(0, screen);
  Frame();
}

void PlayerTest::Drag(vec2 screen) {
  world.input().QueueMouseMove(screen);
  Frame();
}

void PlayerTest::Release(vec2 screen) {
  world.input().QueueMouseUp(0, screen);
  Frame();
}

void PlayerTest::TouchBegin(vec2 screen) {
  // Touch and mirrored mouse event are queued together so both arrive in the same frame.
  world.input().QueueTouch(0, engine::TouchPhase::Began, screen);
  world.input().QueueMouseDown(0, screen);
  Frame();
}

void PlayerTest::TouchMove(vec2 screen) {
  world.input().QueueTouch(0, engine::TouchPhase::Moved, screen);
  world.input().QueueMouseMove(screen);
  Frame();
}

engine::Transform& PlayerTest::Base() const {
  return joystick->bigCircle->transform();
}
engine::Transform& PlayerTest::Knob() const {
  return joystick->circle->transform();
}

std::string PlayerTest::Label() const {
  return joystick->pressLabel->text;
}

}  // namespace player_test
