#include "game/money/start_coin.h"

#include <cmath>

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"
#include "game/core/m_coin.h"
#include "game/core/process.h"
#include "game/player/player_move.h"

namespace game {

void StartCoin::Awake() {
  if (GameStore(world()).HasKey(kTakenKey)) gameObject().SetActive(false);
}

void StartCoin::Update() {
  if (take) return;
  const double t = world().time().time;
  // The remainder is taken in double before narrowing, so the angle stays smooth when the time is
  // large. At t = 10 s, 10 / 0.02 is 500, which gives 140 degrees.
  const float angle = static_cast<float>(std::fmod(t / kSpinPeriod, 360.0));
  const float m = static_cast<float>(std::fmod(t, static_cast<double>(kBobPeriod)));
  // A triangle wave: up from 1 to 3 in two seconds, then down again. At m = 3 the height is 4 + 1
  // - 3 = 2, and at m = 4 it meets the starting height without a jump.
  const float height = m <= kBobRise ? kBobLow + m : kBobPeriod + kBobLow - m;
  const engine::quat spin = engine::math::FromEuler(engine::vec3(0.0f, angle, 0.0f));
  for (engine::Transform* coin : transform().children()) {
    coin->SetLocalRotation(spin);
    engine::vec3 at = coin->localPosition();
    at.y = height;
    coin->SetLocalPosition(at);
  }
}

void StartCoin::WasTake() {
  if (take) return;
  if (!PlayerMove::playerMove) {
    world().log().Warning("StartCoin: no player to fly the start money to");
    return;
  }
  take = true;
  const auto& coins = transform().children();
  // The whole heap is the player's from this moment: the wallet and the key change together and
  // go to the disk at once, so no quit, pause or kill during the flights loses a coin or shows the
  // heap again. The flights only show the coins arriving.
  inFlight_ = static_cast<int>(coins.size());
  M_Coin::Credit(world(), inFlight_);
  GameStore(world()).SetInt(kTakenKey, 0);
  Process::SaveProgress(world());
  engine::Ref<StartCoin> heap(*this);
  for (std::size_t i = 0; i < coins.size(); ++i) {
    engine::Transform& coin = *coins[i];
    if (i == 0) {
      Fly(coin, heap);
      continue;
    }
    engine::Ref<engine::Transform> ref(coin);
    world().tweens().Float(coin, 0.0f, 1.0f, kStagger * static_cast<float>(i)).OnComplete([ref, heap] {
      if (engine::Transform* c = ref.get()) Fly(*c, heap);
    });
  }
}

void StartCoin::Fly(engine::Transform& coin, engine::Ref<StartCoin> heap) {
  engine::World& world = coin.gameObject().world();
  // Where the player is as the coin sets off; the coin does not follow it.
  const PlayerMove* player = PlayerMove::playerMove.get();
  const engine::vec3 base = player ? player->transform().position() : coin.position();
  world.tweens().Move(coin, base + engine::vec3(0.0f, kRiseHeight, 0.0f), kFlyTime);
  engine::Ref<engine::Transform> ref(coin);
  world.tweens().Scale(coin, engine::vec3(coin.localScale().x * kShrink), kFlyTime).OnComplete([ref, heap] {
    engine::Transform* c = ref.get();
    if (!c) return;
    engine::World& w = c->gameObject().world();
    StartCoin* start = heap.get();
    const int stillFlying = start ? --start->inFlight_ : 0;
    // The label counts the coins up as they land, although the wallet already holds them all.
    M_Coin::Feedback(w, 1, M_Coin::Coin(w) - stillFlying);
    c->gameObject().SetActive(false);
  });
}

void StartCoin::DumpFields(engine::FieldWriter& out) const {
  out.Bool("take", take);
}

}  // namespace game
