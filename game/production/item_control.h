#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/production/item_type.h"

namespace game {

// The component on every item: its kind, which of the nine looks it shows, and the one move
// tween an item keeps track of (restacks and shelf placement stop the previous one).
class ItemControl final : public engine::Component {
 public:
  // Children of a made kind's look: found by name here; PlayerHand::PutFnsItem takes their places.
  static constexpr int kCarriedLook = 0;
  static constexpr int kDisplayedLook = 1;
  static constexpr std::string_view kCarriedName = "Carried";
  static constexpr std::string_view kDisplayedName = "Displayed";

  ItemType type = ItemType::i10;

  // Shows exactly the look of `tarType` (child index = kind).
  void ChangeType(ItemType tarType);
  // Back to the carried look, for a made kind.
  void ChengeShow();
  // Stops the tracked move where it is and starts a new one toward `tarPos`.
  void ChangePos(engine::vec3 tarPos, float time, bool islocal);

  // The look object of a kind, or null in a faulty template.
  engine::Transform* Look(ItemType kind) const;
  // The carried or displayed part of the current made kind's look, or null.
  engine::Transform* LookPart(std::string_view part) const;
  // Shows the displayed (shelf) look of a made kind, or its carried look.
  void ShowDisplayed(bool displayed);

  std::string TypeName() const override { return "ItemControl"; }
  void DumpFields(engine::FieldWriter& out) const override;

 private:
  engine::Tween tweener;
};

}  // namespace game
