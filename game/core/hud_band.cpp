#include "game/core/hud_band.h"

#include "engine/core/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/player/player_move.h"

namespace game {

float HudBand::ShareOf(const engine::RectTransform& canvas) {
  const float height = canvas.rect().size().y;
  return height > 0.0f ? kHeight / height : 0.0f;
}

void HudBand::LateUpdate() {
  const engine::RectTransform* area = canvas.get();
  const PlayerMove* player = PlayerMove::playerMove.get();
  engine::Camera* camera = player ? player->mainCamera.get() : nullptr;
  if (!area || !camera) return;
  // Centres the picture in the screen below the band, whatever the window's shape.
  camera->lensShift = ShareOf(*area) * 0.5f;
}

}  // namespace game
