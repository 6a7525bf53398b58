/*
 * Wires two buttons when the component wakes: its own shows or hides the panel, and the one inside
 * the panel shows or hides a mark. LateUpdate hides the panel on a press made while
 * UI_Manager::InUI is false. Panel and children are looked up again on each use, so a missing one
 * makes the action do nothing.
 */
#include "game/core/setting_control.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/core/ui_manager.h"

namespace game {

engine::Transform* SettingControl::Toggle() const {
  engine::GameObject* panel = show.get();
  return panel ? panel->transform().GetChild(kToggleChild) : nullptr;
}

void SettingControl::Awake() {
  setBtn = GetComponent<engine::Button>();
  if (engine::Button* button = setBtn.get()) button->onClick.AddListener(*this, [this] { OpenSet(); });
  engine::Transform* toggle = Toggle();
  engine::Button* toggleButton = toggle ? toggle->gameObject().GetComponent<engine::Button>() : nullptr;
  if (toggleButton) {
    toggleButton->onClick.AddListener(*this, [this] { ChangeState(); });
  } else {
    // Also reached when show is unset or the panel has no such child.
    world().log().Warning("SettingControl: the panel has no button at child " + std::to_string(kToggleChild));
  }
}

void SettingControl::OpenSet() {
  if (engine::GameObject* panel = show.get()) panel->SetActive(!panel->activeSelf());
}

void SettingControl::ChangeState() {
  engine::Transform* toggle = Toggle();
  engine::Transform* mark = toggle ? toggle->GetChild(kMarkChild) : nullptr;
  if (mark) mark->gameObject().SetActive(!mark->gameObject().activeSelf());
}

void SettingControl::LateUpdate() {
  const engine::Input& input = world().input();
  bool pressed =
      input.GetMouseButtonDown(0) || (input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began);
  // Without the InUI test, a press on the panel's own toggle would hide the panel as well.
  if (pressed && !UI_Manager::InUI) {
    if (engine::GameObject* panel = show.get()) panel->SetActive(false);
  }
}

void SettingControl::DumpFields(engine::FieldWriter& out) const {
  engine::GameObject* panel = show.get();
  out.Bool("panelShown", panel && panel->activeSelf());
}

}  // namespace game
