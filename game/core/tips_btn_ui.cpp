#include "game/core/tips_btn_ui.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "game/core/game_services.h"

namespace game {

bool TipsBtnUI::TipsEnable(engine::World& world) { return GameStore(world).GetInt(kEnableKey, 1) == 1; }

void TipsBtnUI::SetTipsEnable(engine::World& world, bool on) { GameStore(world).SetInt(kEnableKey, on ? 1 : 0); }

void TipsBtnUI::Awake() { btn = GetComponent<engine::Button>(); }

void TipsBtnUI::Start() {
  // Listening from Start puts this after the settings button's own toggle of the mark, which it
  // adds when it wakes, so the mark ends up showing the switch whatever it was before.
  if (engine::Button* button = btn.get()) button->onClick.AddListener(*this, [this] { OnClick(); });
  if (!mark) world().log().Warning("TipsBtnUI: toggle '" + gameObject().name() + "' has no mark to show the switch");
}

// The panel starts hidden: whatever changed the switch meanwhile, it shows the stored state when opened.
void TipsBtnUI::OnEnable() { ShowState(); }

void TipsBtnUI::OnClick() {
  SetTipsEnable(world(), !TipsEnable(world()));
  ShowState();
}

void TipsBtnUI::ShowState() {
  if (engine::GameObject* shown = mark.get()) shown->SetActive(TipsEnable(world()));
}

void TipsBtnUI::DumpFields(engine::FieldWriter& out) const {
  out.Bool("tipsEnable", TipsEnable(world()));
}

}  // namespace game
