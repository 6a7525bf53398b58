#include "game/core/m_coin.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/class_statics.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"
#include "game/core/m_main.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_manager.h"

namespace game {

engine::Tween M_Coin::scale;

const engine::ClassStatics kClassStatics(&M_Coin::ResetStatics);  // on the list every World resets

void M_Coin::ResetStatics() {
  scale = engine::Tween();
}

int M_Coin::Coin(engine::World& world) {
  engine::KeyValueStore& store = GameStore(world);
  if (!store.HasKey(kCoinKey)) {
    store.SetInt(kCoinKey, 0);
    store.Save();
  }
  return store.GetInt(kCoinKey);
}

void M_Coin::SetCoin(engine::World& world, int value) {
  GameStore(world).SetInt(kCoinKey, value);
}

void M_Coin::GetCoin(engine::World& world, int num) {
  Credit(world, num);
  Feedback(world, num, Coin(world));
}

void M_Coin::Credit(engine::World& world, int num) {
  std::int64_t sum = static_cast<std::int64_t>(Coin(world)) + num;
  SetCoin(world, static_cast<int>(
                     std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

void M_Coin::Feedback(engine::World& world, int num, int shown) {
  M_Main::Shake(world);
  // Showing the balance (start-up, replay) is silent; earning dings, paying ticks.
  if (num > 0) SoundManager::Play(world, Sfx::CoinGet);
  if (num < 0) SoundManager::Play(world, Sfx::CoinPay);
  UI_Manager::SetCoin(std::to_string(shown));

  // Killed, not paused: a paused tween nobody resumes would hold its pool slot for the whole run.
  // The shrinking half of an interrupted pulse never starts, as before.
  scale.Kill();
  engine::Transform* icon = UI_Manager::CoinIcon();
  if (!icon) return;  // no HUD in this scene
  engine::Ref<engine::Transform> iconRef(icon);
  scale = world.tweens().Float(*icon, 1.0f, kPulseScale, kPulseHalfSeconds,
                               [](float x) { UI_Manager::SetCoinScale(engine::vec3(x)); });
  scale.OnComplete([iconRef] {
    if (engine::Transform* target = iconRef.get()) {
      target->gameObject().world().tweens().Float(*target, kPulseScale, 1.0f, kPulseHalfSeconds,
                                                  [](float x) { UI_Manager::SetCoinScale(engine::vec3(x)); });
    }
  });
}

}  // namespace game
