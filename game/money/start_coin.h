#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "game/core/m_coin.h"

namespace game {

// The start money: a small heap on the floor, one coin per child, spinning and bobbing until the
// player collects it. Collecting credits the whole heap at once; the coins then fly to the player
// one after another. Once collected it stays hidden for the rest of the level (the key-value store
// is wiped when the next level begins).
class StartCoin final : public engine::Component {
 public:
  static constexpr std::string_view kTakenKey = M_Coin::kStartMoneyKey;
  static constexpr float kStagger = 0.1f;
  static constexpr float kRiseHeight = 5.0f;  // above the player
  static constexpr float kFlyTime = 0.3f;
  static constexpr float kShrink = 0.3f;
  static constexpr float kSpinPeriod = 0.02f;  // seconds per degree: 50 degrees a second
  static constexpr float kBobPeriod = 4.0f;
  static constexpr float kBobLow = 1.0f;
  static constexpr float kBobRise = 2.0f;

  bool take = false;

  // Collects the heap, once: credits every coin and stores the key as one save, then flies the
  // coins to the player in turn.
  void WasTake();

  std::string TypeName() const override { return "StartCoin"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  static void Fly(engine::Transform& coin, engine::Ref<StartCoin> heap);

  int inFlight_ = 0;  // coins credited but not yet seen to land
};

}  // namespace game
