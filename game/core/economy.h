#pragma once

#include <array>
#include <vector>

namespace engine {
class World;
}

namespace game {

// What each pad costs in a fresh record, by the save record's price members.
struct PadPrices {
  std::vector<int> cashierDesk{4, 540};
  std::vector<int> itemDesk{3, 10, 15, 60, 70, 230, 415, 455, 495};
  std::vector<int> spawner{3, 10, 120, 200, 65, 75, 85, 95, 325, 355, 385, 415};
  std::vector<int> makerDesk{20, 25, 50, 160, 300, 400, 500};
  std::vector<int> playerLevel{15, 50};
  std::vector<int> worker{30, 40, 270, 310};
  std::vector<int> workerLevel1{15, 30, 50, 70, 100, 130};
  std::vector<int> workerLevel3{180, 200, 220, 240, 260, 280};
  int nextLevel = 1200;

  bool operator==(const PadPrices&) const = default;
};

// The shop's numbers a designer tunes, in one place. The game plays with these defaults; a run
// may be handed another economy at start (GameSetup), which the stations read through the world.
struct Economy {
  static constexpr int kItemKinds = 9;
  static constexpr int kCustomerSpawnFrames = 40;
  // The most customers the grown shop holds at once; the unlock steps raise it 2, 3, 4, 5, 6.
  static constexpr int kCustomerMax = 6;
  static constexpr float kWorkerSpeed = 4.5f;
  static constexpr int kStartMoney = 10;  // 4 + 3 + 3: the first three pads

  PadPrices prices;
  // Coins one good pays at the checkout, by item kind (i10, i11, i12, i20, ... i32): a raw good 1,
  // the made ones 2 and 3.
  std::array<int, kItemKinds> goodPrice{1, 2, 3, 1, 2, 3, 1, 2, 3};
  int customerSpawnFrames = kCustomerSpawnFrames;  // frames the shop waits below its count
  int customerMax = kCustomerMax;
  float workerSpeed = kWorkerSpeed;  // before worker-level upgrades
  int startMoney = kStartMoney;      // coins in the heap waiting at the level start

  // The customers allowed at once for the count the unlock steps set: scaled so the grown shop
  // holds customerMax, and never 0 where the steps allow some.
  int CustomersAtOnce(int stepCount) const;

  bool operator==(const Economy&) const = default;
};

// The economy the world was started with; the defaults when it was given none.
const Economy& GameEconomy(const engine::World& world);

}  // namespace game
