/*
 * Spawns one money object at the player, tweens it towards the camera and then down below the
 * start point, and destroys it when the tween completes.
 */
#include "game/unlock/pad_coin_flight.h"

#include <array>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "game/core/prefeb_need.h"
#include "game/player/player_move.h"

namespace game {

namespace {
constexpr float kRise = 3.0f;
constexpr float kScale = 10.0f;
constexpr float kTowardCamera = 5.0f;
constexpr float kDropHeight = -1.0f;
constexpr float kSeconds = 0.5f;
}  // namespace

void ShowPadCoinFlight(engine::World& world, engine::Transform& level) {
  PlayerMove* player = PlayerMove::playerMove.get();
  if (!player || PrefebNeed::money.empty() || !world.templates().Has(PrefebNeed::money)) return;
  engine::GameObject* money = world.Instantiate(PrefebNeed::money, &level);
  if (!money) return;
  const engine::vec3 root = player->transform().position();
  const engine::vec3 start = root + engine::vec3(0.0f, kRise, 0.0f);
  engine::Transform& flight = money->transform();
  flight.SetPosition(start);
  flight.SetLocalScale(engine::vec3(kScale));

  // Straight up is the fallback when there is no camera or it sits exactly at the player, where a
  // zero vector has no direction.
  engine::vec3 towardCamera(0.0f, 1.0f, 0.0f);
  if (engine::Camera* camera = player->mainCamera.get()) {
    const engine::vec3 d = camera->transform().position() - root;
    if (glm::length(d) > 0.0f) towardCamera = glm::normalize(d);
  }
  // The drop height is absolute, not relative: a player at (2, 0, 4) gives a start of (2, 3, 4)
  // and an end of (2, -1, 4).
  const std::array<engine::vec3, 3> path = {start, start + towardCamera * kTowardCamera,
                                            engine::vec3(start.x, kDropHeight, start.z)};
  // Captured as a Ref because the object can go with its level before the tween ends.
  engine::Ref<engine::GameObject> ref(money);
  world.tweens().Path(flight, path, kSeconds).OnComplete([ref] {
    if (engine::GameObject* done = ref.get()) done->world().Destroy(done);
  });
}

}  // namespace game
