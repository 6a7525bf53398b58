/*
 * Projects a world point onto the canvas and, when it is out of view, places an arrow on the edge
 * of an inset rectangle along the line from the centre. Toward does the geometry alone; Place
 * feeds it the player's camera and the device's screen size, then applies the result to the two
 * objects. An empty result leaves both objects untouched, so hiding the arrow is left to the
 * caller.
 */
#include "game/core/edge_arrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/core/hud_band.h"
#include "game/player/player_move.h"

namespace game {

using engine::vec2;

std::optional<EdgeArrow> EdgeArrow::Toward(const engine::Camera& camera, const engine::RectTransform& canvas,
                                           vec2 screenSize, engine::vec3 target) {
  const engine::vec3 projected = camera.WorldToScreenPoint(target, screenSize);
  vec2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas, vec2(projected), nullptr, local)) {
    return std::nullopt;
  }
  const vec2 half = canvas.rect().size() * 0.5f;
  const bool inFront = projected.z > 0.0f;
  // The HUD's top band hides nothing, but what is under it is not in view either.
  const bool inView = std::abs(local.x) < half.x - kSeenMargin && local.y > kSeenMargin - half.y &&
                      local.y < half.y - HudBand::kHeight - kSeenMargin;
  if (inFront && inView) {
    return std::nullopt;
  }
  // Behind the camera the projection mirrors through the centre.
  vec2 toward = inFront ? local : -local;
  // A target straight behind the camera gives no direction, so the arrow points down; this also
  // keeps normalize from dividing by zero.
  if (glm::length(toward) < 1e-3f) toward = vec2(0.0f, -1.0f);
  const float side = std::max(half.x - kSideInset, 1.0f);
  const float up = std::max(half.y - (toward.y > 0.0f ? kTopInset : kBottomInset), 1.0f);
  // The smaller factor stops at the edge met first: with side 400, up 700 and toward (800, 350)
  // the factors are 0.5 and 2, so the arrow sits at (400, 175).
  const float reach = std::min(side / std::max(std::abs(toward.x), 1e-6f), up / std::max(std::abs(toward.y), 1e-6f));
  EdgeArrow arrow;
  arrow.at = toward * reach;
  // atan2 measures from +x while the arrow is drawn pointing up, so a target due right gives 0 -
  // 90 = -90.
  arrow.degrees = glm::degrees(std::atan2(toward.y, toward.x)) - 90.0f;
  arrow.inward = -glm::normalize(toward);
  return arrow;
}

std::optional<EdgeArrow> EdgeArrow::Place(engine::World& world, engine::GameObject& arrow, engine::RectTransform& pointer,
                                          const engine::RectTransform& canvas, engine::vec3 target) {
  const PlayerMove* player = PlayerMove::playerMove.get();
  const engine::Camera* camera = player ? player->mainCamera.get() : nullptr;
  if (!camera) return std::nullopt;
  const auto place = Toward(*camera, canvas, vec2(world.device().ScreenSize()), target);
  if (!place) return std::nullopt;
  arrow.transform().SetLocalPosition(engine::vec3(place->at, 0.0f));
  pointer.transform().SetLocalRotation(engine::math::FromEuler(engine::vec3(0.0f, 0.0f, place->degrees)));
  return place;
}

}  // namespace game
