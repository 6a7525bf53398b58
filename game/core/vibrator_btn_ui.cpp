/*
 * Lets the player flip the haptics switch and shows its state as one of two sprites. OnClick does
 * not touch the image: Switch notifies the subscribers, and UpdateInfo, bound in Start, swaps the
 * sprite. BindEvent also calls it at once, which gives the first sprite.
 */
#include "game/core/vibrator_btn_ui.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/vibrator_manager.h"

namespace game {

void VibratorBtnUI::Awake() {
  btn = GetComponent<engine::Button>();
  btnImg = GetComponent<engine::Image>();
  // Pads and pods have no haptics to switch.
  if (VibratorManager::IsiPadOriPod(world())) {
    gameObject().SetActive(false);
    return;
  }
  if (engine::Button* button = btn.get()) button->onClick.AddListener(*this, [this] { OnClick(); });
  // Reached only past the early return for pads and pods. Start clears it before binding, so one
  // Awake leads to one subscription at most.
  _isFirstLoad = true;
}

void VibratorBtnUI::Start() {
  if (!_isFirstLoad) return;
  _isFirstLoad = false;
  VibratorManager::BindEvent(world(), *this, [this](bool on) { UpdateInfo(on); });
}

void VibratorBtnUI::OnClick() {
  // Turning haptics on confirms with a tap; turning them off is silent.
  VibratorManager::Switch(world());
  VibratorManager::Trigger(world(), engine::HapticKind::Selection);
}

void VibratorBtnUI::UpdateInfo(bool isVibratorEnable) {
  engine::Image* image = btnImg.get();
  if (!image) return;
  image->sprite = engine::Sprite();
  image->sprite = isVibratorEnable ? vibratorOnSprite : vibratorOffSprite;
}

void VibratorBtnUI::DumpFields(engine::FieldWriter& out) const {
  engine::Image* image = btnImg.get();
  out.String("sprite", image ? image->sprite.name : "");
}

}  // namespace game
