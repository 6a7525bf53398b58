/*
 * An item's kind doubles as the index of the child that shows it, so changing kind means switching
 * children on and off. Made kinds nest a second choice, carried or displayed, inside their look.
 * Position changes go through one stored tween.
 */
#include "game/production/item_control.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"

namespace game {

// The nested carried and displayed parts keep their own state here; ChengeShow sets those.
void ItemControl::ChangeType(ItemType tarType) {
  type = tarType;
  const engine::Transform& root = transform();
  for (int i = 0; i < root.childCount(); ++i) {
    root.GetChild(i)->gameObject().SetActive(i == ToIndex(tarType));
  }
}

void ItemControl::ChengeShow() {
  if (!IsMadeKind(type)) return;
  engine::Transform* look = Look(type);
  if (!look) return;
  if (engine::Transform* displayed = look->GetChild(kDisplayedLook)) displayed->gameObject().SetActive(false);
  if (engine::Transform* carried = look->GetChild(kCarriedLook)) carried->gameObject().SetActive(true);
}

void ItemControl::ChangePos(engine::vec3 tarPos, float time, bool islocal) {
  // Without this, two tweens started here would write the same position. Moves started elsewhere
  // are not tracked.
  tweener.Kill();
  engine::TweenManager& tweens = world().tweens();
  tweener = islocal ? tweens.LocalMove(transform(), tarPos, time) : tweens.Move(transform(), tarPos, time);
}

engine::Transform* ItemControl::Look(ItemType kind) const { return transform().GetChild(ToIndex(kind)); }

void ItemControl::DumpFields(engine::FieldWriter& out) const {
  // Not "type": a dump already names each component's class under that key.
  out.String("itemType", ItemTypeName(type));
  if (IsMadeKind(type)) {
    engine::Transform* look = Look(type);
    engine::Transform* displayed = look ? look->GetChild(kDisplayedLook) : nullptr;
    out.Bool("displayed", displayed && displayed->gameObject().activeSelf());
  }
}

}  // namespace game
