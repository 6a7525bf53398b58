#pragma once

#include "engine/core/component.h"
#include "game/production/item_type.h"

namespace game {

// A display shelf: its children are the slots, filled from 0 upward and emptied from the top
// filled slot down. Players stock it by standing in it, workers through AIPutDown, customers take
// with CusTake.
class PutDown final : public engine::Component {
 public:
  static constexpr float kMoveTime = 0.5f;
  static constexpr int kSlotItem = 0;  // a filled slot holds its item as child 0

  ItemType finType = ItemType::i11;
  engine::Ref<engine::Transform> carpet;

  int maxCount() const { return transform().childCount(); }
  int count() const { return count_; }
  bool CanPut() const { return count_ < maxCount(); }
  void AIPutDown(engine::GameObject* item);
  // The item in the top filled slot, still there; the customer takes it at once.
  engine::GameObject* CusTake();
  // Switches a placed item to the displayed look of this shelf's kind.
  void ChangeItem(engine::GameObject& item) const;

  std::string TypeName() const override { return "PutDown"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Transform* Slot(int index) const;
  int count_ = 0;
  int waitTime = 0;
  int maxWaitTime = 3;
};

}  // namespace game
