/*
 * Turns a customer's goods into money and bags at a numbered desk. A customer registers through
 * GetRequest, and a hired cashier or the player's presence raises checkOut; once both hold,
 * FixedUpdate starts the Checkout coroutine. That flies the goods to the counter while adding up
 * prices, sends bags to the customer, pays the money pile and lets the customer go. waitIE is up
 * for the whole run, so a desk serves one customer at a time, and nowCus must be cleared at the
 * end before the next can register.
 */
#include "game/npc/cashier_desk.h"

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/economy.h"
#include "game/money/money_trigger.h"
#include "game/npc/ai_cus.h"
#include "game/production/item_control.h"
#include "game/unlock/all_trigger.h"

namespace game {

std::array<engine::Ref<CashierDesk>, CashierDesk::kDeskCount> CashierDesk::cashierDesk;

const engine::ClassStatics kClassStatics(&CashierDesk::ResetStatics);  // on the list every World resets

void CashierDesk::ResetStatics() {
  for (auto& desk : cashierDesk) desk.Reset();
}

// Null for a number out of range, an empty slot, and also a desk that exists but is inactive in
// the hierarchy.
CashierDesk* CashierDesk::InPlay(int n) {
  if (n < 0 || n >= kDeskCount) return nullptr;
  CashierDesk* desk = cashierDesk[static_cast<std::size_t>(n)].get();
  return desk && desk->gameObject().activeInHierarchy() ? desk : nullptr;
}

void CashierDesk::Awake() {
  // A desk with a bad number stops here: it takes no slot in the array and is not registered for a
  // cashier.
  if (num < 0 || num >= kDeskCount) {
    world().log().Warning("CashierDesk: '" + gameObject().name() + "' has desk number " + std::to_string(num) +
                          "; only 0 and 1 are served");
    return;
  }
  cashierDesk[static_cast<std::size_t>(num)] = this;
  // Before the pile starts, so that it saves its count under this desk's number.
  if (MoneyTrigger* pile = Pile()) pile->num = num;
  // The builder tells every desk which desk's cashier was hired, also one hired before this desk was built.
  AllTrigger::AddCashierDesk(*this, num, [this](int onNum) { WorkOn(onNum); });
  if (!counter || !packing || packing->childCount() < kMinPackingPoints) {
    world().log().Warning("CashierDesk: '" + gameObject().name() + "' lacks its counter or packing points");
  }
}

void CashierDesk::GetRequest(AICus& newCus) {
  // First come, first served: a request made while another customer is held is dropped, not
  // queued. A destroyed customer reads as empty and frees the place.
  if (!nowCus) nowCus = &newCus;
}

void CashierDesk::WorkOn(int onNum) {
  if (onNum != num) return;
  checkOut = true;
  worker = true;
}

void CashierDesk::PlayerCome(bool come) {
  // A hired cashier keeps the desk open when the player goes, since worker stays set once WorkOn
  // has run.
  checkOut = come || worker;
}

void CashierDesk::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() != kPlayerBody) return;
  checkOut = true;
  SwellMat(true);
}

void CashierDesk::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().name() != kPlayerBody) return;
  checkOut = worker;
  SwellMat(false);
}

void CashierDesk::SwellMat(bool swollen) {
  engine::GameObject* mat = floor.get();
  // The mat is told in every step the player stands there; one move toward each size is enough.
  if (!mat || swollen == matSwollen_) return;
  // Holds the size being moved toward, not the one reached, so stepping off mid-swell still starts
  // the shrink; the running tween is killed first so that two don't drive one scale.
  matSwollen_ = swollen;
  matTween_.Kill();
  matTween_ = world().tweens().Scale(mat->transform(), swollen ? kMatSwollen : engine::vec3(1.0f), kMatTime);
}

void CashierDesk::FixedUpdate() {
  // Only the start depends on checkOut; a checkout under way finishes even if the player walks
  // off.
  if (checkOut && nowCus && !waitIE) StartSequence(Checkout(nowCus));
}

// The customer can be destroyed during any wait, so the reference is tested again after each one.
// Every early exit has to go through Abandon, or waitIE would stay set and the desk would never
// serve again.
engine::Sequence CashierDesk::Checkout(engine::Ref<AICus> customer) {
  waitIE = true;
  int money = 0;
  co_await engine::Wait::Frames{1};
  if (!customer) co_return Abandon(customer, money, false);

  int itemNum = 0;
  for (int i = customer->handSlotCount() - 1; i >= 0; --i) {
    if (!customer) co_return Abandon(customer, money, false);
    engine::Transform* good = customer->GoodInSlot(i);
    const ItemControl* control = good ? good->gameObject().GetComponent<ItemControl>() : nullptr;
    // An empty slot costs no wait and counts toward neither the price nor the bags.
    if (!control) continue;
    ++itemNum;
    money += GameEconomy(world()).goodPrice[static_cast<std::size_t>(ToIndex(control->type))];
    FlyToCounter(*good, itemNum);
    co_await engine::Wait::Seconds{kGoodInterval};
  }
  if (!customer) co_return Abandon(customer, money, false);

  ClearCounter();
  co_await engine::Wait::Seconds{kClearDelay};
  if (!customer) co_return Abandon(customer, money, false);

  // Two goods to a bag, rounded up: 5 goods give (5 + 1) / 2 = 3 bags, 0 goods give none.
  const int bags = (itemNum + 1) / 2;
  for (int b = 0; b < bags; ++b) {
    if (engine::Transform* point = PackingPoint(b)) point->gameObject().SetActive(true);
  }
  if (customer->anm) {
    customer->anm->SetBool(AICus::kHand, false);
    customer->anm->SetBool(AICus::kBag, true);
  }
  for (int b = 0; b < bags; ++b) SendBag(*customer, b);

  Pay(money, customer->transform());
  co_await engine::Wait::Seconds{kPaidWait};
  // The pile already has the money, so paid is true here to keep Abandon from paying it a second
  // time.
  if (!customer) co_return Abandon(customer, money, true);

  customer->Leave();
  waitIE = false;
  nowCus.Reset();
}

void CashierDesk::FlyToCounter(engine::Transform& good, int itemNum) {
  engine::Transform* counter = Counter();
  if (!counter) {
    world().Destroy(&good.gameObject());
    return;
  }
  world().tweens().KillAll(good);  // the customer's own move into its hand may still run
  good.SetParent(counter, true);
  // Read after the reparenting, so it is relative to the counter. From (4, 2, 0) the third good
  // passes (2, 1 + kGoodLift, 0) and ends at (0, 3 * kCounterStep, 0).
  const engine::vec3 from = good.localPosition();
  const std::array<engine::vec3, 2> path{from * 0.5f + engine::vec3(0.0f, kGoodLift, 0.0f),
                                         engine::vec3(0.0f, kCounterStep * static_cast<float>(itemNum), 0.0f)};
  world().tweens().Path(good, path, kGoodFlight, true);
}

void CashierDesk::ClearCounter() {
  engine::Transform* counter = Counter();
  if (!counter) return;
  for (engine::Transform* good : counter->children()) {
    good->gameObject().SetActive(false);
    world().Destroy(&good->gameObject(), kClearDelay);
  }
}

void CashierDesk::SendBag(AICus& customer, int b) {
  engine::Transform* point = PackingPoint(b);
  if (point) point->gameObject().SetActive(false);
  // Bags alternate between the sides and fill each from slot 0: bags 0 and 1 take slot 0 left and
  // right, bags 2 and 3 take slot 1.
  engine::Transform* side = (b % 2 == 0 ? customer.leftBag : customer.rightBag).get();
  engine::Transform* slot = side ? side->GetChild(b / 2) : nullptr;
  if (!slot) return;  // more bags than the customer's template holds
  engine::GameObject* bag = world().Instantiate(bagPF);
  if (!bag) return;
  engine::Transform& flying = bag->transform();
  flying.SetLocalScale(engine::vec3(kBagScale));
  flying.SetPosition(point ? point->position() : transform().position());
  engine::TweenManager& tweens = world().tweens();
  tweens.Rotate(flying, slot->eulerAngles(), kBagFlight);
  const std::array<engine::vec3, 2> path{flying.position() + engine::vec3(0.0f, kBagLift, 0.0f), slot->position()};
  // Bag and customer may both be gone before the flight ends, so the callback holds references it
  // can test instead of raw pointers.
  engine::Ref<engine::GameObject> bagRef(bag);
  engine::Ref<engine::Transform> slotRef(slot);
  tweens.Path(flying, path, kBagFlight).OnComplete([bagRef, slotRef] {
    // The customer holds the bag now: the flying one is gone for good.
    if (engine::GameObject* landed = bagRef.get()) landed->world().Destroy(landed);
    if (engine::Transform* held = slotRef.get()) held->gameObject().SetActive(true);
  });
}

MoneyTrigger* CashierDesk::Pile() const {
  return pile.get();
}

engine::Transform* CashierDesk::PackingPoint(int b) const {
  // Point b for bag b; a checkout of more bags than points packs the rest out of sight.
  const engine::Transform* points = packing.get();
  return points ? points->GetChild(b) : nullptr;
}

void CashierDesk::Pay(int money, const engine::Transform& from) {
  if (MoneyTrigger* pile = Pile()) {
    pile->InsMoney(money, from);
  } else {
    world().log().Warning("CashierDesk: desk " + std::to_string(num) + " has no money pile; " + std::to_string(money) +
                          " are lost");
  }
}

// Cleans up after a customer that vanished mid-checkout. Goods already taken are still paid for,
// from the counter: two goods priced 5 and 8 put 13 on the pile.
void CashierDesk::Abandon(const engine::Ref<AICus>& customer, int money, bool paid) {
  if (!paid) {
    if (engine::Transform* counter = Counter()) Pay(money, *counter);
  }
  ClearCounter();
  waitIE = false;
  // Another customer may have asked meanwhile; it keeps its place.
  if (nowCus == customer || !nowCus) nowCus.Reset();
  world().log().Info("CashierDesk: desk " + std::to_string(num) + " lost its customer mid-checkout; it was paid " +
                     std::to_string(money));
}

void CashierDesk::DumpFields(engine::FieldWriter& out) const {
  out.Int("num", num);
  out.Bool("checkOut", checkOut);
  out.Bool("worker", worker);
  out.Bool("waitIE", waitIE);
  out.Bool("serving", static_cast<bool>(nowCus));
}

}  // namespace game
