/*
 * Switches what an item shows by activating child objects: one child per kind and, under a made
 * kind's look, a carried and a displayed part. The current type selects the look whose parts are
 * switched, so a change of kind has to come before ShowDisplayed. Position moves go through one
 * stored tween.
 */
#include "game/production/item_control.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/core/parts.h"

namespace game {

void ItemControl::ChangeType(ItemType tarType) {
  type = tarType;
  // The look of kind i is child i.
  int i = 0;
  // Every child is set, so the previous look goes off in the same pass: for i20, index 3, only
  // child 3 stays active.
  for (engine::Transform* look : transform().children()) look->gameObject().SetActive(i++ == ToIndex(tarType));
}

void ItemControl::ChengeShow() {
  ShowDisplayed(false);
}

engine::Transform* ItemControl::LookPart(std::string_view part) const {
  engine::Transform* look = IsMadeKind(type) ? Look(type) : nullptr;
  return look ? look->Find(part) : nullptr;
}

void ItemControl::ShowDisplayed(bool displayed) {
  if (!IsMadeKind(type)) return;
  engine::Transform* shelved = LookPart(kDisplayedName);
  engine::Transform* carried = LookPart(kCarriedName);
  // Both parts must exist before either is switched, so a look lacking one keeps its present
  // state.
  if (!shelved || !carried) {
    LogMissingPart(*this, "carried and displayed look of " + std::string(ItemTypeName(type)),
                   "the look object of its kind, by name");
    return;
  }
  shelved->gameObject().SetActive(displayed);
  carried->gameObject().SetActive(!displayed);
}

void ItemControl::ChangePos(engine::vec3 tarPos, float time, bool islocal) {
  // Killed first, or the old and new tweens would both write the position.
  tweener.Kill();
  engine::TweenManager& tweens = world().tweens();
  tweener = islocal ? tweens.LocalMove(transform(), tarPos, time) : tweens.Move(transform(), tarPos, time);
}

engine::Transform* ItemControl::Look(ItemType kind) const { return transform().GetChild(ToIndex(kind)); }

void ItemControl::DumpFields(engine::FieldWriter& out) const {
  // Not "type": a dump already names each component's class under that key.
  out.String("itemType", ItemTypeName(type));
  if (IsMadeKind(type)) {
    engine::Transform* displayed = LookPart(kDisplayedName);
    out.Bool("displayed", displayed && displayed->gameObject().activeSelf());
  }
}

}  // namespace game
