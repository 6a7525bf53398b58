#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// A cashier desk's money pile (the desk's child 1). Payments land on it as money objects, one
// object per unit; the player standing in it collects them one at a time, faster and faster, one
// coin each. The count is saved in NormalData::deskCoin[num] at every change and rebuilt from
// there shortly after the level starts.
//
// onTable is the true count. The pile shows at most kMaxShown objects (a long session can leave
// thousands of units on a desk); collections keep taking one object and one coin, and the pile is
// topped up from the hidden remainder until fewer units than kMaxShown are left.
class MoneyTrigger final : public engine::Component {
 public:
  static constexpr int kMaxShown = 200;
  static constexpr float kShowMoneyDelay = 0.5f;
  static constexpr float kDropHeight = 4.0f;  // new money appears this far above the payer
  static constexpr float kFlyTime = 0.5f;
  static constexpr engine::vec3 kCollectTarget{0.0f, 6.0f, 0.0f};  // above the collecting body
  static constexpr float kCollectTime = 0.5f;
  static constexpr float kCollectScale = 0.3f;
  static constexpr float kCollectDestroyDelay = 0.51f;
  static constexpr float kIntervalStep = 0.5f;  // each collection comes this many steps sooner
  static constexpr int kThiefTakes = 10;        // most money objects a thief takes at once

  // The pile that started last; thieves steal from it.
  static engine::Ref<MoneyTrigger> trigger;
  static void ResetStatics();

  std::string moneyPF;  // the money object template
  engine::Ref<engine::Transform> slots;  // the slot markers on its desk; handed over by the pile's template
  int onTable = 0;
  int num = 0;  // the desk number; the desk hands it over before the pile starts
  int interval = 0;
  float needInterval = 5.0f;
  int maxInterval = 5;

  // A payment of `money` units, each flying from 4 units above `form` to its own slot.
  void InsMoney(int money, const engine::Transform& form);
  // Rebuilds the saved pile without flights; scheduled once, 0.5 s after the start.
  void ShowMoney();
  // Takes the top unit off the pile (count lowered and saved). Returns its object, detached from
  // the pile for the caller to carry off; null when the pile is empty or shows no object.
  engine::GameObject* TakeTop();
  // A thief at the pile: up to kThiefTakes objects from the top, one by one, go to `takeMoney`
  // (the thief's bag). The lowered count is saved at once, so stolen money never comes back at
  // the next start.
  void ThiefGetMoney(const std::function<void(engine::GameObject&)>& takeMoney);

  int shownCount() const { return transform().childCount(); }
  // World position of money slot k: slot marker k modulo the marker count.
  engine::vec3 SlotPosition(int k) const;

  std::string TypeName() const override { return "MoneyTrigger"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // A money object lying in the next free slot, or null (no template, or the pile shows its most).
  engine::GameObject* AddShown();
  void Collect(engine::Transform& body);
  // Adds to onTable, saturating, and saves it.
  void AddCount(int units);
  void SaveCount() const;

  int savedAtStart_ = 0;
  mutable bool warnedNoSlots_ = false;
};

}  // namespace game
