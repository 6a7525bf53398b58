/*
 * Keeps a pile of money as a count, onTable, and a limited number of visible units that stand for
 * it. Payments enter through InsMoney, and units leave through TakeTop, for the collecting player
 * or a thief. Each change of the count is copied to the desk's entry in the save record.
 * FixedUpdate counts physics steps, and OnTriggerStay uses them to pace collecting, which speeds
 * up until the player leaves.
 */
#include "game/money/money_trigger.h"

#include <algorithm>
#include <limits>

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/m_coin.h"
#include "game/core/parts.h"
#include "game/core/process.h"

namespace game {

engine::Ref<MoneyTrigger> MoneyTrigger::trigger;

namespace {

constexpr std::string_view kCollector = "PlayerRoot";

// Null when there is no record or num is outside it. The pointer goes into a vector, so fetch it
// afresh instead of keeping it.
int* SavedCount(int num) {
  NormalData* record = Process::normalData.get();
  if (!record || num < 0 || num >= static_cast<int>(record->deskCoin.size())) return nullptr;
  return &record->deskCoin[static_cast<std::size_t>(num)];
}

}  // namespace

const engine::ClassStatics kClassStatics(&MoneyTrigger::ResetStatics);  // on the list every World resets

void MoneyTrigger::ResetStatics() {
  trigger.Reset();
}

void MoneyTrigger::Start() {
  trigger = this;
  const int* saved = SavedCount(num);
  if (!saved) world().log().Warning("MoneyTrigger: desk number " + std::to_string(num) + " has no saved count");
  // Copied now because a payment before ShowMoney runs overwrites the record. With 30 saved and 5
  // paid meanwhile, onTable goes from 5 to 35. A negative saved count is taken as 0.
  savedAtStart_ = saved ? std::max(*saved, 0) : 0;
  Invoke("ShowMoney", kShowMoneyDelay, [this] { ShowMoney(); });
}

void MoneyTrigger::ShowMoney() {
  int placed = 0;
  while (placed < savedAtStart_ && AddShown()) ++placed;
  // Added to what is there: a payment made before the rebuild would otherwise have overwritten
  // the saved pile.
  AddCount(savedAtStart_);
}

void MoneyTrigger::AddCount(int units) {
  // Stops at the largest int instead of overflowing. The test itself needs units to be zero or
  // more.
  onTable = onTable > std::numeric_limits<int>::max() - units ? std::numeric_limits<int>::max() : onTable + units;
  SaveCount();
}

engine::vec3 MoneyTrigger::SlotPosition(int k) const {
  const engine::Transform* markers = slots.get();
  if (!markers || markers->childCount() == 0) {
    if (!warnedNoSlots_) {
      warnedNoSlots_ = true;
      world().log().Warning("MoneyTrigger: pile '" + gameObject().name() + "' has no slot markers");
    }
    return transform().position();
  }
  // Slots repeat when units outnumber markers: with 10 markers, unit 12 goes to marker 2.
  return markers->GetChild(k % markers->childCount())->position();
}

engine::GameObject* MoneyTrigger::AddShown() {
  if (shownCount() >= kMaxShown) return nullptr;
  const int slot = shownCount();
  engine::GameObject* money = world().Instantiate(moneyPF, &transform());
  if (money) money->transform().SetPosition(SlotPosition(slot));
  return money;
}

void MoneyTrigger::InsMoney(int money, const engine::Transform& form) {
  const engine::vec3 from = form.position() + engine::vec3(0.0f, kDropHeight, 0.0f);
  for (int i = 0; i < money; ++i) {
    engine::GameObject* unit = AddShown();
    if (!unit) {
      // With 5 to pay and room for 2, the loop counts 2 and this adds the other 3. A unit that
      // could not be built ends up here as well.
      AddCount(money - i);  // the pile shows its most: the rest is counted only
      return;
    }
    // AddShown has already put the unit in its slot, so the target is read before the unit moves
    // to the drop point.
    const engine::vec3 slot = unit->transform().position();
    unit->transform().SetPosition(from);
    world().tweens().Move(unit->transform(), slot, kFlyTime);
    AddCount(1);
  }
}

engine::GameObject* MoneyTrigger::TakeTop() {
  if (onTable < 1) return nullptr;
  // The count falls before a visible unit is looked for, so a null result can still mean that one
  // was taken.
  --onTable;
  SaveCount();
  engine::Transform* top = TopOf(&transform());
  if (!top) return nullptr;
  top->SetParent(nullptr, true);
  // A unit beyond what the pile shows takes the slot of the one leaving.
  if (onTable > shownCount()) AddShown();
  return &top->gameObject();
}

void MoneyTrigger::ThiefGetMoney(const std::function<void(engine::GameObject&)>& takeMoney) {
  world().log().Info("T money");
  // Fixed before the loop, because TakeTop lowers onTable on each pass.
  const int n = std::min(onTable, kThiefTakes);
  for (int i = 0; i < n; ++i) {
    if (engine::GameObject* money = TakeTop()) takeMoney(*money);
  }
}

void MoneyTrigger::FixedUpdate() {
  if (interval < std::numeric_limits<int>::max()) ++interval;
}

void MoneyTrigger::OnTriggerStay(engine::Collider& other) {
  // The comparison is strict: a needInterval of 3 waits for the fourth step, and 0 allows one unit
  // per step.
  if (!(needInterval < static_cast<float>(interval)) || other.gameObject().name() != kCollector || onTable < 1) return;
  Collect(other.transform());
}

void MoneyTrigger::OnTriggerExit(engine::Collider& other) {
  // Leaving brings back the slow starting pace for the next visit.
  if (other.gameObject().name() == kCollector) needInterval = static_cast<float>(maxInterval);
}

void MoneyTrigger::Collect(engine::Transform& body) {
  interval = 0;
  // Each unit shortens the next wait by one step size; once below 1 it becomes 0, so it settles
  // there.
  needInterval = needInterval < 1.0f ? 0.0f : needInterval - kIntervalStep;
  if (engine::GameObject* money = TakeTop()) {
    engine::Transform& flying = money->transform();
    // Parented to the body first, so the local move follows a player who keeps walking.
    flying.SetParent(&body, true);
    world().tweens().LocalMove(flying, kCollectTarget, kCollectTime);
    world().tweens().Scale(flying, flying.localScale() * kCollectScale, kCollectTime);
    world().Destroy(money, kCollectDestroyDelay);
  }
  // Paid even if no visible unit was found, since TakeTop has lowered the count by one anyway.
  M_Coin::GetCoin(world(), 1);
}

void MoneyTrigger::SaveCount() const {
  if (int* saved = SavedCount(num)) *saved = onTable;
}

void MoneyTrigger::DumpFields(engine::FieldWriter& out) const {
  out.Int("num", num);
  out.Int("onTable", onTable);
  out.Int("shown", shownCount());
  out.Float("needInterval", needInterval);
}

}  // namespace game
