/*
 * Builds the two parallel trees the expansion works from: a holder with one group of markers per
 * trigger kind, and the builder object with one empty group per kind. Both loops run over the same
 * enum order, so group i means the same kind in either tree. The price arrays of a default record
 * decide how many markers a group gets.
 */
#include "game/content/shop_markers.h"

#include <string>

#include "engine/core/world.h"
#include "game/content/pad_template.h"
#include "game/content/shop_layout.h"
#include "game/content/template_parts.h"
#include "game/core/save_records.h"
#include "game/npc/ai_level_control.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger_type.h"

namespace game {

using engine::Transform;
using engine::vec3;

namespace {

void BuildMarkers(engine::World& world, Transform& holder) {
  NormalData defaults;  // one pad per entry of the default price arrays
  for (int i = 0; i < kTriggerTypeCount; ++i) {
    // The cast relies on the kinds being numbered from 0 without gaps.
    const auto type = static_cast<TriggerType>(i);
    Transform& group = AddChild(world, holder, std::string(TriggerTypeName(type)));
    const float size = shop_level::PadSize(type);
    const int count = static_cast<int>(PriceEntries(defaults, type).size());
    for (int k = 0; k < count; ++k) {
      Transform& marker = AddChild(world, group, "Marker" + std::to_string(k), shop_level::PadMarker(type, k));
      // Scale carries the pad's width: a station marker is 4 by 4 on the floor, an upgrade or
      // staff marker 3 by 3, with height left at 1.
      marker.SetLocalScale(vec3(size, 1.0f, size));
    }
  }
}

}  // namespace

AllTrigger& BuildShopBuilder(engine::World& world, Transform& level, AILevelControl& levels) {
  // The markers must be in place before the builder wakes.
  engine::GameObject* markers = world.CreateObject("TriggerPos", &level);
  BuildMarkers(world, markers->transform());
  engine::GameObject* builderObject = world.CreateObject("AllTrigger", &level);
  for (int i = 0; i < kTriggerTypeCount; ++i) {
    AddChild(world, builderObject->transform(), std::string(TriggerTypeName(static_cast<TriggerType>(i))));
  }
  // Added only once its child groups exist, then pointed at the finished markers.
  auto* builder = builderObject->AddComponent<AllTrigger>();
  builder->triggerPF = std::string(kPadTemplate);
  builder->triggerPos = &markers->transform();
  builder->AILevelControl = &levels;
  return *builder;
}

}  // namespace game
