#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/sequence.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AICus;
class MoneyTrigger;

// A cashier desk: serves the customers that have finished shopping while the player stands at it,
// or at all times once its cashier is hired. Serving is one sequence per customer: the goods fly
// onto the counter and are priced, bags fly into the customer's hands, the total goes onto the
// desk's money pile and the customer leaves.
class CashierDesk final : public engine::Component {
 public:
  static constexpr int kDeskCount = 2;
  static constexpr int kMinPackingPoints = 6;

  static constexpr float kMatTime = 0.1f;
  static constexpr engine::vec3 kMatSwollen{1.2f, 1.0f, 1.2f};
  static constexpr float kGoodFlight = 0.6f;
  static constexpr float kGoodInterval = 0.5f;
  static constexpr float kGoodLift = 5.0f;
  static constexpr float kCounterStep = 0.75f;
  static constexpr float kClearDelay = 0.1f;
  static constexpr float kBagScale = 5.0f;
  static constexpr float kBagLift = 7.0f;
  static constexpr float kBagFlight = 1.0f;
  static constexpr float kPaidWait = 1.0f;
  static constexpr std::string_view kPlayerBody = "PlayerRoot";

  // The built desks by desk number; an entry reads empty once its desk is destroyed.
  static std::array<engine::Ref<CashierDesk>, kDeskCount> cashierDesk;

  std::string bagPF;                      // the bag that flies to the customer
  engine::Ref<AICus> nowCus;              // being served, or next to be served
  engine::Ref<engine::GameObject> floor;  // the mat that swells while the player stands on it
  // Handed over by the desk template.
  engine::Ref<MoneyTrigger> pile;          // the money pile
  engine::Ref<engine::Transform> packing;  // one packing point per bag of a checkout
  engine::Ref<engine::Transform> counter;  // holds the goods being priced
  int num = 0;

  static void ResetStatics();
  // Desk `n` when it is built and in play: a level being replaced hides its desks before they go.
  static CashierDesk* InPlay(int n);

  // A customer at the stand position asks to be served; taken only while the desk is free.
  void GetRequest(AICus& newCus);
  // The cashier of desk `onNum` is hired: this desk, if it is that one, serves for good.
  void WorkOn(int onNum);
  // Nothing in the game calls it; the player's presence is seen through the trigger volume.
  void PlayerCome(bool come);

  bool checkingOut() const { return checkOut; }
  bool hired() const { return worker; }
  bool serving() const { return waitIE; }
  engine::Transform* Counter() const { return counter.get(); }
  MoneyTrigger* Pile() const;

  std::string TypeName() const override { return "CashierDesk"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Sequence Checkout(engine::Ref<AICus> customer);
  engine::Transform* PackingPoint(int b) const;
  // Moves one good from its hand slot onto the counter, as the `itemNum`-th on it.
  void FlyToCounter(engine::Transform& good, int itemNum);
  void ClearCounter();
  // Bag `b` from its packing point to its slot on the customer; none when the customer's template
  // has no such slot.
  void SendBag(AICus& customer, int b);
  void Pay(int money, const engine::Transform& from);
  // The customer being served is gone: what was counted is paid and the desk is free again.
  void Abandon(const engine::Ref<AICus>& customer, int money, bool paid);
  void SwellMat(bool swollen);

  bool checkOut = false;
  bool worker = false;
  bool waitIE = false;
  bool matSwollen_ = false;
  engine::Tween matTween_;
};

}  // namespace game
