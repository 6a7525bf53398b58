#pragma once

#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/production/item_type.h"

namespace game {

// The carried stack of a character: the items are the hand object's children, bottom first.
class PlayerHand final : public engine::Component {
 public:
  // Stations recognise the player's hand by its object name; it is the player's when its
  // parent's parent is the turning body.
  static constexpr std::string_view kObjectName = "PlayerHand";
  static constexpr std::string_view kRotateBodyName = "PlayerRotateBody";
  static constexpr int kBaseCapacity = 4;
  static constexpr int kUpgradedCapacity = 5;
  static constexpr int kCapacityUpgradePad = 1;  // entry of NormalData::playerLevel
  static constexpr float kMoveTime = 0.5f;
  static constexpr float kCheckDelay = 0.1f;

  engine::Ref<engine::Animator> anm;
  engine::Ref<engine::GameObject> maxCvs;  // the "Max" label; the hand writes into its one Text

  // 4 while the second player upgrade is still owed in the save record, 5 once it is paid.
  static int maxItmeNum();
  int handItemNum() const { return transform().childCount(); }

  void GetItem(engine::GameObject* item);
  // The topmost carried item of that kind, still parented here; the caller takes it at once.
  engine::GameObject* PutItem(ItemType type);
  void Sorting();
  void CheckHand();
  void ShowNum();
  bool CanGet() const { return handItemNum() < maxItmeNum(); }
  bool CanPut() const { return handItemNum() > 0; }
  engine::GameObject* PutFnsItem(int type);
  // Throws every carried item to the world position `pos`.
  void Trash(engine::vec3 pos);

  // Local position of stack slot `index` (0 = bottom).
  engine::vec3 SlotPosition(int index) const;
  bool isPlayerHand() const { return isPlayer; }

  std::string TypeName() const override { return "PlayerHand"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  float handInterval = 0.75f;
  bool isPlayer = false;
};

}  // namespace game
