/*
 * Drives whole workers through a stepped test world and checks the round they make: search for a
 * task, walk to a source, load, walk to a shelf or desk, unload, and bin what is left over. Tests
 * build shelves, desks and sources before they call Hire when the worker is meant to find a task
 * at once, because its first search has already run when Hire returns. From there they step time,
 * change the stock or the room under way, and read the worker's state, slot numbers and hand. Two
 * tables pin down the search order of the two worker templates; the later tests cover pace, full
 * destinations, hidden levels and getting stuck.
 */
#include "game/npc/ai_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "game/content/worker_templates.h"
#include "game/npc/ai_all_pos.h"
#include "game/production/maker_desk.h"
#include "game/production/only_take.h"
#include "game/production/put_down.h"
#include "tests/game/npc/worker_fixture.h"

namespace {

using engine::vec3;
using game::AIWorker;

constexpr vec3 kShelfStand{10.0f, 0.0f, 30.0f};
constexpr vec3 kSourceAt{20.0f, 0.0f, 34.0f};
constexpr vec3 kEntryPoint = AIWorker::kEntryPoint;
constexpr vec3 kTrashPoint = AIWorker::kTrashPoint;

// Decides which kind of source Stock builds. The slots outside the three ranges that the tables
// use (4, 5, 6, 11, 12, 17 and 18) become outputs instead.
bool IsSpawnerSlot(int slot) {
  return (slot >= 0 && slot <= 3) || (slot >= 7 && slot <= 10) || (slot >= 13 && slot <= 16);
}

// Every source a little apart, so each is a walk of its own.
vec3 SourcePlace(int slot) {
  // Slot 0 stands at x = -30 and slot 18 at x = 24. No two slots share a place, so comparing
  // tarPos with this value tells which slot was picked.
  return vec3(-30.0f + 3.0f * static_cast<float>(slot), 0.0f, 20.0f);
}

// Distance on the ground plane. Height is left out, so a difference in y between a worker and its
// target does not count against its arrival.
float Flat(vec3 a, vec3 b) {
  return glm::distance(engine::vec2(a.x, a.z), engine::vec2(b.x, b.z));
}

// Lists the hand's children from the first loaded to the last, so the back of the vector is the
// top of the stack. The entries are Refs because tests keep them past the unloading and check
// later whether an item was destroyed: such a Ref then tests false.
std::vector<engine::Ref<engine::GameObject>> Carried(const AIWorker& worker) {
  std::vector<engine::Ref<engine::GameObject>> items;
  const engine::Transform* hand = worker.hand.get();
  for (int i = 0; i < hand->childCount(); ++i) items.emplace_back(hand->GetChild(i)->gameObject());
  return items;
}

class AIWorkerTest : public npc_test::WorkerTest {
 protected:
  // Builds one source with a single item for each listed slot, in the order given. Slots that are
  // not listed get no source at all. Several table rows list slots out of order, so a search that
  // followed creation order would fail them.
  void Stock(const std::vector<int>& slots) {
    for (int slot : slots) {
      if (IsSpawnerSlot(slot)) {
        MakeSpawner(slot, SourcePlace(slot), 1);
      } else {
        MakeOutput(slot, SourcePlace(slot), 1);
      }
    }
  }
};

// --- the two task-search tables -------------------------------------------------------------

struct ShelfCase {
  const char* name;
  // Serves as both the slot the shelf is built at and the drop-off number the worker must report.
  int shelf;
  std::vector<int> stocked;
  int chosen;  // -1: no task
};

// Found by GoogleTest through the argument's namespace. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const ShelfCase& c, std::ostream* os) {
  *os << c.name;
}

class ShelfSearchTest : public AIWorkerTest, public ::testing::WithParamInterface<ShelfCase> {};

// The checks come straight after Hire with no step between, so they see the result of the very
// first search, before any walking.
TEST_P(ShelfSearchTest, TakesTheFirstStockedPickUpSlotOfItsShelf) {
  const ShelfCase& c = GetParam();
  MakeShelf(c.shelf, kShelfStand);
  Stock(c.stocked);
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  // Without a task only the idle state is checked; the slot numbers are left out of the
  // comparison.
  if (c.chosen < 0) {
    EXPECT_EQ(worker.state(), AIWorker::kIdle);
    return;
  }
  EXPECT_EQ(worker.state(), AIWorker::kToSource);
  EXPECT_EQ(worker.forPutNum(), c.shelf);
  EXPECT_EQ(worker.nowGetNum(), c.chosen);
  EXPECT_EQ(worker.nowServe(), c.shelf);
  EXPECT_EQ(worker.tarPos, SourcePlace(c.chosen));
}

// A shelf fed by several spawners takes the lowest stocked slot: with 3, 1 and 2 stocked, shelf 0
// gets 1. The other shelves listed here have a single source slot, such as 4 for shelf 1, so the
// last row, which stocks 0, 5, 6 and 7, leaves the worker idle. The lambda turns each name into
// the test's suffix, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ShelfSearchTest,
    ::testing::Values(ShelfCase{"shelf0_skips_an_empty_spawner", 0, {3, 1, 2}, 1},
                      ShelfCase{"shelf0_first_spawner", 0, {0, 3}, 0}, ShelfCase{"shelf1_output4", 1, {5, 4}, 4},
                      ShelfCase{"shelf2_output5", 2, {4, 5}, 5}, ShelfCase{"shelf3_silk_spawners", 3, {10, 8}, 8},
                      ShelfCase{"shelf4_output11", 4, {12, 11}, 11}, ShelfCase{"shelf5_output12", 5, {11, 12}, 12},
                      ShelfCase{"shelf6_cotton_spawners", 6, {16, 14}, 14},
                      ShelfCase{"shelf7_output17", 7, {18, 17}, 17}, ShelfCase{"shelf8_output18", 8, {17, 18}, 18},
                      ShelfCase{"shelf1_other_shelves_goods_only", 1, {0, 5, 6, 7}, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AIWorkerTest, ShelfSearchSkipsMissingAndFullShelvesAndKeepsServingTheOneItFound) {
  MakeShelf(0, vec3(0.0f, 0.0f, 10.0f), kShelfSlots);  // full
  MakeShelf(2, kShelfStand);                           // shelf 1 is not built
  // Slot 0 holds goods for shelf 0, so passing that shelf over can only come from its being full,
  // not from a lack of stock.
  Stock({0, 5});
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  EXPECT_EQ(worker.state(), AIWorker::kToSource);
  EXPECT_EQ(worker.forPutNum(), 2);
  EXPECT_EQ(worker.nowGetNum(), 5);
  EXPECT_EQ(worker.nowServe(), 2);
}

TEST_F(AIWorkerTest, WithEveryShelfFullTheSearchRepeatsUntilACustomerMakesRoom) {
  game::PutDown& shelf = MakeShelf(1, kShelfStand, kShelfSlots);
  MakeOutput(4, kSourceAt, 3);
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  // Goods are ready from the start and only room is missing. The search must neither start a task
  // nor stop repeating during these steps.
  StepSteps(50);
  EXPECT_EQ(worker.state(), AIWorker::kIdle);
  EXPECT_TRUE(worker.IsInvoking("CheckDesk"));

  engine::GameObject* taken = shelf.CusTake();
  ASSERT_NE(taken, nullptr);
  // Moves the item out of the shelf's hierarchy, so that it no longer hangs there when the worker
  // searches again.
  taken->transform().SetParent(nullptr, true);
  // The next retry comes within 0.1 s.
  EXPECT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kToSource; }, Steps(0.1f) + 1));
  EXPECT_EQ(worker.forPutNum(), 1);
  EXPECT_EQ(worker.nowGetNum(), 4);
}

// One row of the raw-material search. A slot in jammed has an effect only if it is also in desks,
// because the test jams desks while it builds them.
struct MakerCase {
  const char* name;
  std::vector<int> desks;   // drop-off slots with a desk
  std::vector<int> jammed;  // of those, the ones without room
  std::vector<int> stocked;
  int dropOff;  // -1: no task
  int pickUp;
};

void PrintTo(const MakerCase& c, std::ostream* os) {
  *os << c.name;
}

class MakerSearchTest : public AIWorkerTest, public ::testing::WithParamInterface<MakerCase> {};

// Desks are spread along x, from -20 for slot 0 to 20 for slot 5, away from the row of sources at
// z = 20. They are jammed before Hire because the first search must already see them full.
TEST_P(MakerSearchTest, LowerDropOffSlotsComeFirstAndSpawnersAreTriedFromTheLast) {
  const MakerCase& c = GetParam();
  for (int slot : c.desks) {
    game::MakerDesk& desk = MakeDesk(slot, vec3(-20.0f + 8.0f * static_cast<float>(slot), 0.0f, 0.0f));
    if (std::find(c.jammed.begin(), c.jammed.end(), slot) != c.jammed.end()) Jam(desk);
  }
  Stock(c.stocked);
  AIWorker& worker = Hire(game::kMakerWorkerTemplate);
  if (c.dropOff < 0) {
    EXPECT_EQ(worker.state(), AIWorker::kIdle);
    return;
  }
  EXPECT_EQ(worker.state(), AIWorker::kToSource);
  EXPECT_EQ(worker.forPutNum(), c.dropOff);
  EXPECT_EQ(worker.nowGetNum(), c.pickUp);
}

// Desks 0 and 1 draw on spawners 0 to 3, desk 3 on 7 to 10 and desk 5 on 13 to 16, each from the
// highest slot down, the reverse of the shelf search. The desk decides before the goods do: with
// desks 0, 3 and 5 and stock at 7 and 13, desk 0 finds nothing, desk 3 takes 7, and desk 5 is
// never reached.
INSTANTIATE_TEST_SUITE_P(Table, MakerSearchTest,
                         ::testing::Values(MakerCase{"slot1_tries_3_first", {1}, {}, {0, 2, 3}, 1, 3},
                                           MakerCase{"wool_from_the_last_stocked", {0}, {}, {0, 1}, 0, 1},
                                           MakerCase{"slot0_before_slot1", {0, 1}, {}, {3}, 0, 3},
                                           MakerCase{"a_full_desk_is_passed_over", {0, 1}, {0}, {2}, 1, 2},
                                           MakerCase{"no_wool_goes_on_to_silk", {0, 3, 5}, {}, {7, 13}, 3, 7},
                                           MakerCase{"silk_from_the_last_stocked", {3}, {}, {9, 10, 8}, 3, 10},
                                           MakerCase{"cotton_for_slot5", {5}, {}, {13, 14, 3}, 5, 14},
                                           MakerCase{"outputs_are_not_raw_material", {0}, {}, {4, 5}, -1, -1},
                                           MakerCase{"every_desk_full", {0, 3}, {0, 3}, {0, 7}, -1, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- loading, unloading and the trash walk --------------------------------------------------

struct LoadCase {
  int stocked;
  // The smaller of stocked and the four items a worker can hold.
  int loaded;
};

class LoadingTest : public AIWorkerTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadingTest, LoadsOneItemEvery0_2sUpToFourAndLeavesWhenTheSourceRunsDry) {
  const LoadCase& c = GetParam();
  MakeShelf(1, kShelfStand);
  game::OnlyTake& source = MakeOutput(4, kSourceAt, c.stocked);
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kLoading; }));
  // The worker stops within checkRange of the source instead of on top of it; the 0.05 is slack
  // for the last step of the walk.
  EXPECT_LE(Flat(worker.transform().position(), kSourceAt), worker.checkRange + 0.05f);

  std::vector<int> loadSteps{0};  // the first item comes in the arrival step
  EXPECT_EQ(worker.handItemNum(), 1);
  // The limit of 200 steps makes a worker that never leaves fail the state check below instead of
  // hanging the test.
  for (int step = 1; step < 200 && worker.state() == AIWorker::kLoading; ++step) {
    const int before = worker.handItemNum();
    StepSteps(1);
    if (worker.handItemNum() > before) loadSteps.push_back(step);
  }
  EXPECT_EQ(worker.state(), AIWorker::kToDestination);
  EXPECT_EQ(worker.handItemNum(), c.loaded);
  // Every loaded item has left the source: six stocked and four loaded leave two.
  EXPECT_EQ(source.transform().childCount(), c.stocked - c.loaded);
  // One entry was added for each step in which the count rose. As many entries as items therefore
  // means that no step loaded two at once.
  ASSERT_EQ(static_cast<int>(loadSteps.size()), c.loaded);
  for (std::size_t i = 1; i < loadSteps.size(); ++i) {
    const int gap = loadSteps[i] - loadSteps[i - 1];
    EXPECT_GE(gap, Steps(0.2f));
    EXPECT_LE(gap, Steps(0.2f) + 1);  // a delayed call may land one step late
  }

  StepSteps(Steps(0.5f) + 1);  // the last item's move into the hand
  const engine::Transform* hand = worker.hand.get();
  for (int i = 0; i < hand->childCount(); ++i) {
    const vec3 at = hand->GetChild(i)->localPosition();
    // Items stack upwards in the hand by 0.75 each, so the fourth of a full load rests at 7.25 + 3
    // * 0.75 = 9.5.
    EXPECT_NEAR(at.y, 7.25f + 0.75f * static_cast<float>(i), 1e-3f) << "item " << i;
    EXPECT_NEAR(at.z, 1.5f, 1e-3f);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
  }
}

// Six items end the loading at the limit of four with stock left over; two items end it because
// the source has run dry.
INSTANTIATE_TEST_SUITE_P(Sources, LoadingTest, ::testing::Values(LoadCase{6, 4}, LoadCase{2, 2}),
                         [](const auto& p) { return "stocked" + std::to_string(p.param.stocked); });

TEST_F(AIWorkerTest, AnEmptySourceOnArrivalIsWaitedAtUntilAnItemIsReady) {
  MakeShelf(1, kShelfStand);
  game::OnlyTake& source = MakeOutput(4, kSourceAt, 1);
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  ASSERT_EQ(worker.state(), AIWorker::kToSource);
  // Somebody else takes the only item while the worker walks there.
  engine::Transform* item = source.transform().GetChild(0);
  // Detached before the destroy, which takes effect only at the end of the frame; until then the
  // item would still count as a child of the source.
  item->SetParent(nullptr, true);
  world.Destroy(&item->gameObject());
  ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kLoading; }));
  // Longer than the two seconds after which a maker worker gives up at a full desk. Waiting at a
  // source has no such limit within this time.
  StepSteps(Steps(3.0f));
  EXPECT_EQ(worker.state(), AIWorker::kLoading);
  EXPECT_EQ(worker.handItemNum(), 0);

  MakeItem(game::ItemType::i11, &source.transform());
  EXPECT_TRUE(StepUntil([&] { return worker.handItemNum() == 1; }, Steps(0.1f) + 1));
  // The single item empties the source again, so the worker leaves with one instead of waiting for
  // a full load.
  EXPECT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kToDestination; }, 2));
}

struct ShelfRoomCase {
  int filled;
  // The smaller of the three items carried and the free places, kShelfSlots - filled.
  int placed;
};

class ShelfUnloadTest : public AIWorkerTest, public ::testing::WithParamInterface<ShelfRoomCase> {};

TEST_P(ShelfUnloadTest, WhatDoesNotFitIsThrownAwayAtTheTrashPoint) {
  const ShelfRoomCase& c = GetParam();
  constexpr int kCarried = 3;
  game::PutDown& shelf = MakeShelf(1, kShelfStand, c.filled);
  MakeOutput(4, kSourceAt, kCarried);
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kToDestination; }));
  // Taken before unloading starts, while all three items are still in the hand. Index 2 is the top
  // one, which is why the checks below count down from kCarried - 1.
  const auto carried = Carried(worker);
  ASSERT_EQ(static_cast<int>(carried.size()), kCarried);
  EXPECT_TRUE(worker.anm->GetBool(AIWorker::kHand));  // the carrying pose
  ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kUnloading; }));
  EXPECT_LE(Flat(worker.transform().position(), kShelfStand), worker.checkRange + 0.05f);

  ASSERT_TRUE(StepUntil([&] { return worker.state() != AIWorker::kUnloading; }, 200));
  EXPECT_EQ(shelf.count(), c.filled + c.placed);
  EXPECT_EQ(worker.handItemNum(), kCarried - c.placed);
  // The top item goes first.
  for (int i = 0; i < c.placed; ++i) {
    ASSERT_TRUE(carried[static_cast<std::size_t>(kCarried - 1 - i)]);
    // A placed item hangs two levels below the shelf, under one of the shelf's own children, so
    // the grandparent is compared.
    EXPECT_EQ(carried[static_cast<std::size_t>(kCarried - 1 - i)]->transform().parent()->parent(), &shelf.transform());
  }
  // With everything placed there is no walk to the trash point. The worker stays idle because its
  // whole load came from the only source, which is now empty.
  if (c.placed == kCarried) {
    EXPECT_EQ(worker.state(), AIWorker::kIdle);
    EXPECT_FALSE(worker.anm->GetBool(AIWorker::kHand));
    return;
  }
  EXPECT_EQ(worker.state(), AIWorker::kToTrash);
  // Idle is a state the test can wait for here: the shelf is full and the source is empty, so no
  // new task follows at once.
  ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kIdle; }));
  EXPECT_LE(Flat(worker.transform().position(), kTrashPoint), worker.checkRange + 0.05f);
  EXPECT_EQ(worker.handItemNum(), 0);
  StepSteps(1);  // the destroys land at the end of the frame
  for (int i = 0; i < kCarried - c.placed; ++i) EXPECT_FALSE(carried[static_cast<std::size_t>(i)]) << "item " << i;
  EXPECT_EQ(shelf.count(), kShelfSlots);
  EXPECT_FALSE(worker.anm->GetBool(AIWorker::kHand));
}

// A shelf holding five has one place left: the top item goes on it and the other two are thrown
// away.
INSTANTIATE_TEST_SUITE_P(Shelves, ShelfUnloadTest, ::testing::Values(ShelfRoomCase{0, 3}, ShelfRoomCase{5, 1}),
                         [](const auto& p) { return "filled" + std::to_string(p.param.filled); });

struct DeskRoomCase {
  const char* name;
  float roomAfter;  // seconds after the worker arrived at the full desk
  bool fedOne;
};

void PrintTo(const DeskRoomCase& c, std::ostream* os) {
  *os << c.name;
}

class MakerUnloadTest : public AIWorkerTest, public ::testing::WithParamInterface<DeskRoomCase> {};

TEST_P(MakerUnloadTest, AMakerWorkerWaitsTwoSecondsForRoomAtAFullDesk) {
  const DeskRoomCase& c = GetParam();
  game::MakerDesk& desk = MakeDesk(0, kShelfStand);
  MakeSpawner(0, kSourceAt, 3);
  AIWorker& worker = Hire(game::kMakerWorkerTemplate);
  ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kToDestination; }));
  const auto carried = Carried(worker);
  // Jammed only once the worker is loaded and on its way. A desk that was full at the start would
  // be passed over by the search, and the worker would never come.
  Jam(desk);
  ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kUnloading; }));

  int waited = 0;
  int fedAt = -1;
  engine::Transform* input = desk.Container(game::MakerDesk::kInputPile);
  // Counts steps from the arrival. The five-second limit ends the loop if the worker never gives
  // up, and the state check after it then fails.
  for (; waited < Steps(5.0f) && worker.state() == AIWorker::kUnloading; ++waited) {
    // Makes room for one item by removing the last one from the input pile. In the 2.3 s row the
    // worker has already given up, so this never runs.
    if (waited == Steps(c.roomAfter)) {
      engine::Transform* made = input->GetChild(input->childCount() - 1);
      made->SetParent(nullptr, true);
      world.Destroy(&made->gameObject());
    }
    const int before = worker.handItemNum();
    StepSteps(1);
    if (worker.handItemNum() < before) fedAt = waited;
  }
  int fed = 0;
  // Counts the carried items that now lie in the desk's input pile. The Ref is tested first
  // because it is empty once its item is destroyed.
  for (const auto& item : carried) fed += item && item->transform().parent() == input ? 1 : 0;
  EXPECT_EQ(fed, c.fedOne ? 1 : 0);
  EXPECT_EQ(worker.state(), AIWorker::kToTrash);
  EXPECT_EQ(worker.handItemNum(), static_cast<int>(carried.size()) - fed);
  // From the arrival, ten waits of 0.2 s; an item put in restarts the count, so one more call
  // follows it. A delayed call may land one step late.
  const int gaveUpAfter = c.fedOne ? waited - fedAt : waited;
  const float waits = c.fedOne ? 2.2f : 2.0f;
  EXPECT_GE(gaveUpAfter, Steps(waits));
  // Each 0.2 s wait may run one step over, and two steps more are allowed. Ten waits thus permit
  // twelve steps beyond two seconds.
  EXPECT_LE(gaveUpAfter, Steps(waits) + Steps(waits) / Steps(0.2f) + 2);
  if (c.fedOne) {
    // The worker looks for room only once every 0.2 s, so it may notice the new place that much
    // after it appears.
    EXPECT_LE(fedAt, Steps(c.roomAfter + 0.2f) + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Desks, MakerUnloadTest,
                         ::testing::Values(DeskRoomCase{"room_after_1s", 1.0f, true},
                                           DeskRoomCase{"room_after_2_3s", 2.3f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- a hidden level ------------------------------------------------------------------------

// A replay hides the old level, its workers with it, for a while before removing it. A hidden
// worker's pending calls (searching, loading, unloading) touch nothing any more, whatever the
// registry they would read now holds.
TEST_F(AIWorkerTest, AWorkerOfAHiddenLevelDoesNothingMore) {
  enum class Moment { kSearching, kWaitingAtAnEmptySource, kUnloading };
  // The three moments run one after another in the same world, so each pass has to remove its
  // level, shelf and source before the next builds its own in the same slots.
  for (const Moment moment : {Moment::kSearching, Moment::kWaitingAtAnEmptySource, Moment::kUnloading}) {
    SCOPED_TRACE(static_cast<int>(moment));
    engine::GameObject* level = world.CreateObject("OldLevel");
    game::PutDown& shelf = MakeShelf(1, kShelfStand, moment == Moment::kSearching ? kShelfSlots : 0);
    game::OnlyTake& source = MakeOutput(4, kSourceAt, moment == Moment::kUnloading ? 3 : 0);
    AIWorker& worker = Hire(game::kShelfWorkerTemplate);
    // Only the worker goes under the level. The shelf and source stay active when it is hidden, so
    // they could still be used if a pending call went through.
    worker.transform().SetParent(&level->transform(), true);
    if (moment == Moment::kWaitingAtAnEmptySource) {
      MakeItem(game::ItemType::i11, &source.transform());
      ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kToSource; }));
      source.transform().GetChild(0)->SetParent(nullptr, true);  // taken by somebody else
      ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kLoading; }));
    }
    if (moment == Moment::kUnloading) {
      ASSERT_TRUE(StepUntil([&] { return worker.state() == AIWorker::kUnloading; }));
    }
    StepSteps(1);
    const int onShelf = shelf.count();
    const int carried = worker.handItemNum();
    const int state = worker.state();

    level->SetActive(false);
    // What the worker is waiting for turns up.
    if (moment == Moment::kSearching) {
      engine::GameObject* taken = shelf.CusTake();
      ASSERT_NE(taken, nullptr);
      taken->transform().SetParent(nullptr, true);
      // The search lacked both room and goods, so both are supplied. Either one alone would leave
      // the worker idle even if it were still searching.
      MakeItem(game::ItemType::i11, &source.transform());
    }
    if (moment == Moment::kWaitingAtAnEmptySource) MakeItem(game::ItemType::i11, &source.transform());
    // Read after the new item is in place, so any later drop can only be the worker's doing.
    const int atSource = source.transform().childCount();
    StepSteps(Steps(2.0f));
    EXPECT_EQ(source.transform().childCount(), atSource);
    EXPECT_EQ(shelf.count(), moment == Moment::kSearching ? onShelf - 1 : onShelf);
    EXPECT_EQ(worker.handItemNum(), carried);
    EXPECT_EQ(worker.state(), state);  // no new task taken up either

    world.Destroy(level);
    world.Destroy(&shelf.gameObject());
    world.Destroy(&source.gameObject());
    // Lets the destroys take effect before the next pass builds on the same slots.
    StepSteps(1);
  }
}

// --- arriving and getting stuck -------------------------------------------------------------

TEST_F(AIWorkerTest, AHiredWorkerAppearsAtTheStaffEntryAndWaitsThereWithoutATask) {
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  EXPECT_LE(Flat(worker.transform().position(), kEntryPoint), 0.01f);
  EXPECT_FLOAT_EQ(worker.checkRange, 2.5f);
  StepSteps(Steps(2.0f));
  EXPECT_EQ(worker.state(), AIWorker::kIdle);
  EXPECT_LE(Flat(worker.transform().position(), kEntryPoint), 0.01f);
  EXPECT_TRUE(worker.IsInvoking("CheckDesk"));
}

// A level being replaced is hidden until it goes, and its workers' retries still run; the registry
// they would read belongs to the new level by then.
TEST_F(AIWorkerTest, AHiddenWorkerTakesNoTaskFromTheRegistryOfTheLevelInPlay) {
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  ASSERT_EQ(worker.state(), AIWorker::kIdle);  // nothing to carry yet: it retries every 0.1 s
  // Here the worker itself is switched off, not a parent above it, and the shelf and goods appear
  // only afterwards.
  worker.gameObject().SetActive(false);
  MakeShelf(1, kShelfStand);
  game::OnlyTake& source = MakeOutput(4, vec3(-40.0f, 0.0f, -40.0f), 1);
  StepSteps(Steps(1.0f));
  EXPECT_EQ(worker.state(), AIWorker::kIdle);
  EXPECT_EQ(source.transform().childCount(), 1);
  EXPECT_FALSE(worker.IsInvoking("CheckDesk"));  // its retries end with it
}

// The stuck check's frames are frames of a 60 Hz display: the same game time at 120 Hz.
class StuckPaceTest : public AIWorkerTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(DisplayRates, StuckPaceTest, ::testing::Values(60, 120));

// The loop steps the world at the display rate under test. Two nudges must lie 201 frames apart at
// 60 Hz and 402 at 120 Hz, which is 3.35 s of game time in both.
TEST_P(StuckPaceTest, AWalkingWorkerStuckOnOneSpotIsNudgedForwardEvery201Frames) {
  const int r = GetParam() / 60;  // rendered frames per 60 Hz frame
  MakeShelf(1, kShelfStand);
  MakeOutput(4, vec3(-40.0f, 0.0f, -40.0f), 1);
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  ASSERT_EQ(worker.state(), AIWorker::kToSource);
  StepSteps(60);
  worker.agent->Stop();  // held in place while it still means to walk
  StepSteps(60);
  // The nudge is for a worker that means to walk, so the walk flag must still be set although the
  // agent is stopped.
  ASSERT_TRUE(worker.anm->GetBool(game::AINormal::kWalk));

  std::vector<int> nudges;
  vec3 last = worker.transform().position();
  // Leaves room for two nudges wherever the count stands when the loop begins, as 2 * 201 is below
  // 500.
  for (int frame = 0; frame < 500 * r; ++frame) {
    const vec3 forward = worker.transform().forward();
    world.Step(1.0f / static_cast<float>(GetParam()));
    const vec3 now = worker.transform().position();
    // Between standing still and the nudge of 0.5, so small drift is not recorded.
    if (Flat(now, last) > 0.2f) {
      nudges.push_back(frame);
      EXPECT_NEAR(Flat(now, last), 0.5f, 0.05f);
      EXPECT_GT(glm::dot(now - last, forward), 0.45f);
    }
    last = now;
  }
  ASSERT_GE(nudges.size(), 2u);
  // Only the gap is exact. The first nudge depends on how far the count had run before the loop.
  EXPECT_EQ(nudges[1] - nudges[0], 201 * r);
}

}  // namespace
