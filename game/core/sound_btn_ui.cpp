/*
 * Ties a button to SoundManager's switch and keeps its icon in step. A click only flips the
 * switch; the icon changes when the manager notifies its subscribers and UpdateInfo runs.
 */
#include "game/core/sound_btn_ui.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/sound_manager.h"

namespace game {

void SoundBtnUI::Awake() {
  btn = GetComponent<engine::Button>();
  btnImg = GetComponent<engine::Image>();
  if (engine::Button* button = btn.get()) button->onClick.AddListener(*this, [this] { OnClick(); });
  _isFirstLoad = true;
}

void SoundBtnUI::Start() {
  if (!_isFirstLoad) return;
  _isFirstLoad = false;
  // BindEvent also calls back at once with the current state, so btnImg must already be found; the
  // icon is then right before any click.
  SoundManager::BindEvent(world(), *this, [this](bool on) { UpdateInfo(on); });
}

void SoundBtnUI::OnClick() {
  // As the vibration toggle: turning sound on confirms with a click; turning it off is silent.
  SoundManager::Switch(world());
  // Play checks the switch, so it has to follow Switch: the other way round, turning sound off
  // would click and turning it on would not.
  SoundManager::Play(world(), Sfx::Click);
}

void SoundBtnUI::UpdateInfo(bool isSoundEnable) {
  if (engine::Image* image = btnImg.get()) image->sprite = isSoundEnable ? soundOnSprite : soundOffSprite;
}

void SoundBtnUI::DumpFields(engine::FieldWriter& out) const {
  engine::Image* image = btnImg.get();
  out.String("sprite", image ? image->sprite.name : "");
}

}  // namespace game
