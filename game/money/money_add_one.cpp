/*
 * Makes a money object a physical pick-up and pays one coin when the player touches it. The touch
 * only starts a flight; the coin is paid when that ends.
 */
#include "game/money/money_add_one.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/m_coin.h"

namespace game {

MoneyAddOne& MoneyAddOne::MakeLoose(engine::GameObject& money) {
  money.AddComponent<engine::Rigidbody>();
  money.AddComponent<engine::BoxCollider>()->size = kBodySize;
  auto* volume = money.AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  volume->size = kPickUpSize;
  return *money.AddComponent<MoneyAddOne>();
}

void MoneyAddOne::OnTriggerEnter(engine::Collider& other) {
  if (isGet || !other.gameObject().CompareTag("Player")) return;
  // Set before the flight, so further entries during it cannot pay again.
  isGet = true;
  // It no longer falls or blocks; the trigger box stays so that later entries meet isGet.
  if (auto* body = GetComponent<engine::Rigidbody>()) world().Destroy(body);
  for (auto* box : gameObject().GetComponents<engine::BoxCollider>()) {
    if (!box->isTrigger) world().Destroy(box);
  }
  // The target is fixed at the moment of touch and does not follow the player.
  const engine::vec3 to = other.transform().position() + engine::vec3(0.0f, kRiseHeight, 0.0f);
  // The flight may outlast the object, so the callback looks it up again; if it is gone, nothing
  // is paid.
  engine::Ref<engine::GameObject> self(gameObject());
  world().tweens().Move(transform(), to, kFlyTime).OnComplete([self] {
    if (engine::GameObject* money = self.get()) {
      M_Coin::GetCoin(money->world(), 1);
      money->world().Destroy(money);
    }
  });
}

void MoneyAddOne::DumpFields(engine::FieldWriter& out) const {
  out.Bool("isGet", isGet);
}

}  // namespace game
