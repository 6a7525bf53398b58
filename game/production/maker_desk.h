#pragma once

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/production/item_type.h"

namespace game {

// A desk that turns items of one kind into its output kind, one at a time: input pile, working
// slot, output pile. The item object stays the same; only its kind changes.
class MakerDesk final : public engine::Component {
 public:
  // The containers, and the marker sets of the piles (a pile's item k moves to marker k of its set).
  static constexpr int kInputPile = 0;
  static constexpr int kWorkingSlot = 1;
  static constexpr int kOutputPile = 2;
  static constexpr int kInputMarkers = 0;
  static constexpr int kOutputMarkers = 2;
  static constexpr int kOutputCap = 3;  // a new conversion starts only while the output holds at most this
  static constexpr float kWorkTime = 2.0f;
  static constexpr float kMoveTime = 0.5f;

  ItemType spawnType = ItemType::i11;
  int putMax = 4;  // every desk has 4, whatever its template says
  engine::Ref<engine::Animator> spawnAnm;
  engine::Ref<engine::Text> text;
  // Handed over by the desk template, by the indices above.
  std::array<engine::Ref<engine::Transform>, 3> containers;
  std::array<engine::Ref<engine::Transform>, 3> markerSets;

  int putNum() const { return Count(kInputPile); }
  int spawnNum() const { return Count(kOutputPile); }
  bool working() const { return Count(kWorkingSlot) > 0; }
  bool canPut() const { return putNum() < putMax; }
  bool canGet() const { return spawnNum() > 0; }

  void PutItem(engine::GameObject* item);
  // The top finished item, still on the output pile; the caller takes it at once.
  engine::GameObject* TakeItem() const;
  void DoWork();

  engine::Transform* Container(int index) const;
  // The desk of a zone: its zones (and drop-off points) sit two levels below it.
  static MakerDesk* OfZone(const engine::Transform& zone);

  std::string TypeName() const override { return "MakerDesk"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  int Count(int container) const;
  engine::Transform* Marker(int group, int index) const;
  void ShowFill();
};

}  // namespace game
