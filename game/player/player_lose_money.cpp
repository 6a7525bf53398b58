/*
 * Spawns a coin above the player's root and flies it first towards the camera, then down to a
 * fixed world height, destroying it on arrival. No wallet is touched here.
 */
#include <array>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "game/core/prefeb_need.h"
#include "game/player/player_move.h"

namespace game {

void PlayerMove::OnLoseMoney() {
  engine::GameObject* money = world().Instantiate(PrefebNeed::money);
  if (!money) return;
  const engine::vec3 root = transform().position();
  const engine::vec3 start = root + engine::vec3(0.0f, kPayStartHeight, 0.0f);
  money->transform().SetPosition(start);
  money->transform().SetLocalScale(engine::vec3(kPayScale));

  engine::vec3 towardCamera(0.0f);
  if (const engine::Camera* camera = mainCamera.get()) {
    const engine::vec3 offset = camera->transform().position() - root;
    // Normalising a zero vector would give invalid coordinates; without a direction the coin just
    // drops.
    if (glm::length(offset) > 0.0f) towardCamera = glm::normalize(offset);
  }
  const std::array<engine::vec3, 2> path{start + towardCamera * kPayTowardCamera,
                                         engine::vec3(start.x, kPayEndHeight, start.z)};
  // The callback holds a reference it can test, since the coin may be gone before the flight ends.
  engine::Ref<engine::GameObject> flying(money);
  world().tweens().Path(money->transform(), path, kPayFlightTime).OnComplete([flying] {
    if (engine::GameObject* m = flying.get()) m->world().Destroy(m);
  });
}

}  // namespace game
