/*
 * Makes the coin label and the result of the press test reachable through class-wide state,
 * without a HUD object in hand. Init copies the component's label into the static CoinText; until
 * then SetCoin and SetCoinScale do nothing and CoinIcon returns null. Update refreshes InUI while
 * pressTest is on.
 */
#include "game/core/ui_manager.h"

#include <string>

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/core/m_coin.h"
#include "game/player/ui_control.h"

namespace game {

engine::Ref<engine::Text> UI_Manager::CoinText;
bool UI_Manager::InUI = false;

const engine::ClassStatics kClassStatics(&UI_Manager::ResetStatics);  // on the list every World resets

void UI_Manager::ResetStatics() {
  CoinText.Reset();
  InUI = false;
}

void UI_Manager::SetCoin(std::string_view coin) {
  if (engine::Text* label = CoinText.get()) label->text = std::string(coin);
}

engine::Transform* UI_Manager::CoinIcon() {
  engine::Text* label = CoinText.get();
  if (!label) return nullptr;
  engine::Transform* parent = label->transform().parent();
  return parent ? parent->GetChild(kCoinIconChild) : nullptr;
}

void UI_Manager::SetCoinScale(engine::vec3 coinScale) {
  if (engine::Transform* icon = CoinIcon()) icon->SetLocalScale(coinScale);
}

void UI_Manager::Init() {
  game::UI_Control::ui_Control = UI_Control;
  CoinText = coinText;
  // A change of 0 coins shows the balance without altering it. CoinText has to be set first, as
  // the text goes through it.
  M_Coin::GetCoin(world(), 0);
}

void UI_Manager::Update() {
  if (!pressTest) return;
  const engine::Input& input = world().input();
  if (input.touchCount() > 0) {
    const engine::Touch& first = input.GetTouch(0);
    // A finger that rests or lifts leaves InUI as it was, and the mouse is not consulted while a
    // touch exists.
    if (first.phase != engine::TouchPhase::Began && first.phase != engine::TouchPhase::Moved) return;
    InUI = engine::EventSystem::Of(world()).IsPointerOverGameObject(first.fingerId);
  } else if (input.GetMouseButtonDown(0)) {
    InUI = engine::EventSystem::Of(world()).IsPointerOverGameObject();
  }
}

void UI_Manager::DumpFields(engine::FieldWriter& out) const {
  out.Bool("InUI", InUI);
  out.Bool("pressTest", pressTest);
}

}  // namespace game
