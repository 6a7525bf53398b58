/*
 * Prepares a benchmark by saving a record with its pads paid, starting the game on that save and
 * stepping the world until enough customers and staff have been seen. The record has to be on disk
 * before the game starts, because the setup passes on only the data folder and the level name.
 * Counting goes through the game's global level pointer, so it describes whichever level is loaded
 * at that moment.
 */
#include "bench/shop/finished_shop.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/store/record_file.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/save_records.h"
#include "game/game_start.h"
#include "game/npc/ai_cashier.h"
#include "game/npc/ai_cus.h"
#include "game/npc/ai_worker.h"
#include "game/npc/all_customer.h"
#include "game/unlock/trigger_type.h"

namespace bench {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// Counts steps, not real time: 7200 steps of 1/60 s each.
constexpr int kMaxSettleFrames = 120 * 60;
}  // namespace

bool WriteFinishedShopRecord(const std::string& dataDir) {
  game::NormalData record;
  for (int kind = 0; kind < game::kTriggerTypeCount; ++kind) {
    const auto type = static_cast<game::TriggerType>(kind);
    // The next-level pad keeps the record's default price, since paying it would replay the level.
    if (type == game::TriggerType::nextLevel) continue;
    for (int& price : game::PriceEntries(record, type)) price = 0;
  }
  record.cusNum = kShopCustomers;
  record.itemUnlock = game::NormalData::kMaxItemUnlock;
  const std::filesystem::path folder = std::filesystem::path(dataDir) / "persistent";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string error;
  // The write is tried only if the folder could be made; the caller gets just false, without the
  // error text.
  return !ec && engine::WriteRecordFile(folder / "normal0.json", record, &error);
}

// Gives zeros while no level is loaded. Staff is the sum of workers and cashiers.
ShopCensus CountShop() {
  ShopCensus census;
  const game::M_Level* loader = game::M_Main::level.get();
  const engine::GameObject* level = loader ? loader->insLevel.get() : nullptr;
  if (!level) return census;
  census.customers = static_cast<int>(level->GetComponentsInChildren<game::AICus>().size());
  census.staff = static_cast<int>(level->GetComponentsInChildren<game::AIWorker>().size() +
                                  level->GetComponentsInChildren<game::AICashier>().size());
  return census;
}

bool StartFinishedShop(engine::World& world, const std::string& dataDir, float extraSeconds, std::string& why) {
  if (!WriteFinishedShopRecord(dataDir)) {
    why = "could not write the finished shop's record";
    return false;
  }
  const game::GameSetup setup{.dataDir = dataDir, .levelTemplate = std::string(kShopLevel)};
  if (!game::StartGame(world, setup) || !game::M_Main::level || !game::M_Main::level->insLevel) {
    why = "the game did not start";
    return false;
  }
  // A test level may have no customer door at all; then the staff alone are waited for.
  const int customers =
      game::M_Main::level->insLevel->GetComponentsInChildren<game::AllCustomer>().empty() ? 0 : kShopCustomers;
  // Peaks are kept separately, as the two groups need not be complete in the same frame: 6
  // customers with 3 staff, then 5 with 4, passes as 6 and 4.
  ShopCensus most;
  for (int frame = 0; frame < kMaxSettleFrames; ++frame) {
    world.Step(kFrame);
    const ShopCensus census = CountShop();
    most.customers = std::max(most.customers, census.customers);
    most.staff = std::max(most.staff, census.staff);
    if (most.customers >= customers && most.staff >= kShopStaff) break;
  }
  // Tested again because the loop also ends when its frames run out.
  if (most.customers < customers || most.staff < kShopStaff) {
    why = "the shop came up with at most " + std::to_string(most.customers) + " customers and " +
          std::to_string(most.staff) + " staff";
    return false;
  }
  // The conversion drops a part frame: 0.04 s is 2.4 frames, so 2 steps run. Zero or less runs
  // none.
  for (int i = static_cast<int>(extraSeconds / kFrame); i > 0; --i) world.Step(kFrame);
  return true;
}

}  // namespace bench
