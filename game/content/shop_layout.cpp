/*
 * Looks up where pad k of a trigger kind stands and how wide its floor graphic is. The worker
 * upgrade rows are computed from a start point and a step, the listed kinds read the arrays in the
 * header, and neither lookup keeps state.
 */
#include "game/content/shop_layout.h"

namespace game::shop_level {

using engine::vec3;

namespace {

// Listed markers, or none for a kind whose markers are computed.
std::span<const vec3> Listed(TriggerType type) {
  switch (type) {
    case TriggerType::cashierDesk:
      return kCashierDeskPads;
    case TriggerType::itemDesk:
      return kShelfPads;
    case TriggerType::spawner:
      return kSpawnerPads;
    case TriggerType::makerDesk:
      return kMakerDeskPads;
    case TriggerType::playerLevel:
      return kPlayerLevelPads;
    case TriggerType::worker:
      return kWorkerPads;
    default:
      return {};
  }
}

}  // namespace

vec3 PadMarker(TriggerType type, int k) {
  // Upgrade pads march east along x: k = 2 adds 13, so workerLevel1 gives (58, 0, 35).
  const auto step = vec3(kUpgradeStep * static_cast<float>(k), 0.0f, 0.0f);
  switch (type) {
    case TriggerType::workerLevel1:
      return kWorkerLevel1From + step;
    case TriggerType::workerLevel3:
      return kWorkerLevel3From + step;
    case TriggerType::nextLevel:
      return kNextLevelPad;
    default: {
      const std::span<const vec3> listed = Listed(type);
      // A negative or too large k yields the next-level pad's position, and so does a kind without
      // a list, whose span is empty.
      return k >= 0 && k < static_cast<int>(listed.size()) ? listed[static_cast<std::size_t>(k)] : kNextLevelPad;
    }
  }
}

float PadSize(TriggerType type) {
  switch (type) {
    case TriggerType::playerLevel:
    case TriggerType::worker:
    case TriggerType::workerLevel1:
    case TriggerType::workerLevel3:
      return kSmallPadSize;
    default:
      return kPadSize;
  }
}

}  // namespace game::shop_level
