/*
 * Wires a settings button to its panel and the panel's toggle to a mark. Awake finds the parts and
 * adds the click listeners, which flip the active flags of panel and mark, while LateUpdate hides
 * the panel on a press outside the UI.
 */
#include "game/core/setting_control.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/core/parts.h"
#include "game/core/ui_manager.h"

namespace game {

void SettingControl::Awake() {
  setBtn = GetComponent<engine::Button>();
  if (engine::Button* button = setBtn.get()) button->onClick.AddListener(*this, [this] { OpenSet(); });
  // The panel's layout is by place; checked here once, so a drifted panel is told and left alone.
  engine::GameObject* panel = show.get();
  // A missing panel goes in as a null parent, so ChildPart warns and returns null. The open button
  // was wired above and keeps its listener either way.
  engine::Transform* toggle = ChildPart(*this, panel ? &panel->transform() : nullptr, kToggleChild, "toggle button");
  if (!toggle) return;
  engine::Button* toggleButton = toggle->gameObject().GetComponent<engine::Button>();
  if (!toggleButton) {
    LogMissingPart(*this, "button", "the panel's toggle '" + toggle->gameObject().name() + "'");
    return;
  }
  toggleButton->onClick.AddListener(*this, [this] { ChangeState(); });
  mark_ = ChildPart(*this, toggle, kMarkChild, "toggle mark");
}

void SettingControl::OpenSet() {
  if (engine::GameObject* panel = show.get()) panel->SetActive(!panel->activeSelf());
}

void SettingControl::ChangeState() {
  if (engine::Transform* mark = mark_.get()) mark->gameObject().SetActive(!mark->gameObject().activeSelf());
}

void SettingControl::LateUpdate() {
  const engine::Input& input = world().input();
  // True only in the frame a press begins, so holding does not repeat it. The touch count is
  // tested first because GetTouch(0) needs a touch to exist.
  bool pressed =
      input.GetMouseButtonDown(0) || (input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began);
  // Without the InUI test, pressing the panel's own toggle would also hide the panel.
  if (pressed && !UI_Manager::InUI) {
    if (engine::GameObject* panel = show.get()) panel->SetActive(false);
  }
}

void SettingControl::DumpFields(engine::FieldWriter& out) const {
  engine::GameObject* panel = show.get();
  out.Bool("panelShown", panel && panel->activeSelf());
}

}  // namespace game
