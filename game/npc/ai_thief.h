#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "game/money/money_trigger.h"
#include "game/npc/ai_normal.h"

namespace game {

// A thief: walks in from insPos to the fuller money pile of its level, steals from that pile, runs
// back 1.5 times faster with the loot stacked in its bag and vanishes there, unless the player
// catches it first; then it falls and its loot scatters on the floor as loose pick-ups.
class AIThief final : public AINormal {
 public:
  static constexpr int kBagChild = 1;         // holds the stolen money objects and nothing else
  static constexpr float kStartTurn = 90.0f;  // degrees about the vertical, when it starts
  static constexpr float kRunFactor = 1.5f;   // agent speed after the theft
  // Loot n (counting from 1) sits at kLootBase + n * kLootStep up, reached in kLootTime + n * kLootTimeStep.
  static constexpr engine::vec3 kLootBase{0.0f, 3.0f, -2.0f};
  static constexpr float kLootStep = 0.3f;
  static constexpr float kLootTime = 0.3f;
  static constexpr float kLootTimeStep = 0.05f;
  static constexpr float kFallDelay = 0.5f;  // from the catch to the fall
  static constexpr float kRemoveAfterFall = 2.0f;
  static constexpr float kRemoveAfterEscape = 1.0f;
  static constexpr engine::vec3 kDropBody{0.1f, 0.05f, 0.2f};   // a dropped money object's solid box
  static constexpr engine::vec3 kDropPickUp{0.2f, 0.1f, 0.4f};  // and the box it is taken through
  static constexpr float kDropUp = 5.0f;                        // impulse up
  static constexpr float kDropSpread = 2.0f;                    // impulse sideways, at most, on x and z
  static constexpr float kEffectHeight = 3.0f;
  static constexpr float kEffectLifetime = 1.0f;
  static constexpr std::string_view kStartParam = "T";
  static constexpr std::string_view kDieParam = "Die";

  engine::vec3 insPos{0.0f};   // where it enters and escapes
  engine::vec3 takePos{0.0f};  // where it walks when its level has no money pile
  std::string dieEffect;       // shown where it disappears
  bool first = false;          // the first arrival report has been seen
  bool takeOver = false;       // stolen; running back
  bool runaway = false;        // escaped

  void Arrived() override;
  // Puts one stolen money object into the bag, stacked on the ones before it.
  void TakeMoney(engine::GameObject& money);
  // The catch zone reached it: it falls 0.5 s later.
  void OnCatch();
  // Stops, falls and drops its loot as loose pick-ups; removed 2 s later.
  void WaitDie();

  int lootCount() const;
  // The pile it is heading for and steals from; null when its level has none.
  MoneyTrigger* pile() const { return pile_.get(); }
  bool caught() const { return caught_; }

  std::string TypeName() const override { return "AIThief"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;

 private:
  void Steal();
  void Escape();
  void ShowDieEffect();
  engine::Transform& LootHolder();
  // The pile with the most money in the thief's own level (a tie goes to desk 0); null if none.
  MoneyTrigger* FullestPile();

  engine::Ref<MoneyTrigger> pile_;
  bool caught_ = false;
  bool warnedNoBag_ = false;
};

}  // namespace game
