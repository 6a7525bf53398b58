#pragma once

#include <string_view>

#include "engine/tween/tween.h"

namespace engine {
class World;
}

namespace game {

// The coin wallet: one int in the key-value store. Every change goes through GetCoin, which also
// refreshes the HUD label, requests a haptic tap and pulses the coin icon.
class M_Coin {
 public:
  static constexpr std::string_view kCoinKey = "Coin";
  // Stored once the start money has been collected (its coins are in the wallet from then on).
  static constexpr std::string_view kStartMoneyKey = "StartMoney0";
  static constexpr float kPulseScale = 1.5f;
  static constexpr float kPulseHalfSeconds = 0.2f;

  // The growing half of the latest icon pulse.
  static engine::Tween scale;

  static void ResetStatics();

  // The balance; a missing entry is created as 0 and flushed.
  static int Coin(engine::World& world);
  // Stores the balance (no flush).
  static void SetCoin(engine::World& world, int value);

  // Adds `num` (any sign; the sum saturates at the int limits) and plays the feedback.
  static void GetCoin(engine::World& world, int num);
  // The two halves of GetCoin, for coins that belong to the player before they are seen to arrive
  // (the start money): Credit changes the balance only; Feedback shows `shown` on the label and
  // plays what a change of `num` plays (tap, pulse, a sound by its sign).
  static void Credit(engine::World& world, int num);
  static void Feedback(engine::World& world, int num, int shown);
};

}  // namespace game
