// The sale test level, headless: six customers shopping and paying and one hired cashier serving
// desk 0, the shelves kept stocked. What one frame of it costs as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/core/alloc_counter.h"
#include "engine/store/scratch_folder.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/content/cashier_desk_templates.h"
#include "game/content/item_template.h"
#include "game/content/sale_test_level.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "game/game_start.h"
#include "game/npc/all_customer.h"
#include "game/npc/cashier_desk.h"
#include "game/production/item_control.h"
#include "game/production/put_down.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCustomers = 6;
// Thirty seconds: every customer is under way and the first ones have paid and gone.
constexpr int kSettleFrames = 1800;

// Tops every shelf up by one good a frame, as a busy worker would.
void Restock(engine::World& world, engine::GameObject& level) {
  for (game::PutDown* shelf : level.GetComponentsInChildren<game::PutDown>()) {
    if (!shelf->CanPut()) continue;
    engine::GameObject* item = world.Instantiate(game::kItemTemplate);
    item->GetComponent<game::ItemControl>()->ChangeType(shelf->finType);
    shelf->AIPutDown(item);
  }
}

void BM_SaleLevelSixCustomersOneCashier(benchmark::State& state) {
  engine::ScratchFolder data("threadline-bench");
  {
    engine::World world;
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    const game::GameSetup setup{.dataDir = data.path(), .levelTemplate = std::string(game::kSaleTestLevel)};
    if (data.path().empty() || !game::StartGame(world, setup) || !game::M_Main::level) {
      state.SkipWithError("the game did not start");
      return;
    }
    engine::GameObject* level = game::M_Main::level->insLevel.get();
    game::Process::normalData->cusNum = kCustomers;
    world.Instantiate(game::kCashierTemplates[0], &level->transform());
    game::CashierDesk::cashierDesk[0]->WorkOn(0);
    for (int i = 0; i < kSettleFrames; ++i) {
      Restock(world, *level);
      world.Step(kFrame);
    }

    long frames = 0;
    double seconds = 0.0;
    const std::size_t allocsBefore = AllocationCount();
    for (auto _ : state) {
      Restock(world, *level);
      const auto started = std::chrono::steady_clock::now();
      world.Step(kFrame);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      ++frames;
    }
    // Read before the counters are written: each new counter is a map node of the bench's own.
    const std::size_t allocations = AllocationCount() - allocsBefore;
    const auto counted = static_cast<double>(frames);
    // Wall time of one frame (restocking left out) as a share of a 60 Hz frame's budget.
    state.counters["share_of_60hz"] = seconds / counted / kFrame;
    // Restocking included: every new good is an item tree of its own.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / counted;
    state.counters["customers"] = game::AllCustomer::historyNum;
    state.counters["desk_coin"] = game::Process::normalData->deskCoin[0];
  }
  game::ResetAllStatics();
}
BENCHMARK(BM_SaleLevelSixCustomersOneCashier)->Unit(benchmark::kMicrosecond);

}  // namespace
