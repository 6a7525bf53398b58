/*
 * Runs the whole wool line with no player in the scene and checks that finished goods reach the
 * shelf. The test places a spawner, a desk and a shelf, hires one worker for each leg, then steps
 * the world while it watches the desk's input and the shelf's count.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/content/maker_desk_templates.h"
#include "game/content/shelf_template.h"
#include "game/content/spawner_templates.h"
#include "game/content/worker_templates.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_worker.h"
#include "game/production/item_control.h"
#include "game/production/maker_desk.h"
#include "game/production/put_down.h"
#include "tests/game/npc/worker_fixture.h"

namespace {

using engine::vec3;

// The wool line from the real station templates, run by a maker worker and a shelf worker alone.
class WorkerChainTest : public npc_test::WorkerTest {
 protected:
  static constexpr vec3 kSheepAt{22.0f, 0.0f, 22.0f};
  static constexpr vec3 kDeskAt{4.0f, 0.0f, 22.0f};
  static constexpr vec3 kShelfAt{-12.0f, 0.0f, 22.0f};
  static constexpr vec3 kShelfStand{-12.0f, 0.0f, 20.0f};  // in front of the shelf, like the levels'
  static constexpr int kYarnShelf = 1;                     // the shelf number stocked from the yarn desk

  engine::GameObject* Place(engine::GameObject* station, vec3 at) {
    EXPECT_NE(station, nullptr);
    station->transform().SetPosition(at);
    return station;
  }
};

TEST_F(WorkerChainTest, WoolFromTheSheepEndsOnTheYarnShelfWithoutThePlayer) {
  Place(Build([](engine::World& w) { return game::BuildSpawnerStation(w, game::ItemType::i10, 0); }), kSheepAt);
  auto* desk = Place(world.Instantiate(game::MakerDeskTemplateName(game::ItemType::i11)), kDeskAt)
                   ->GetComponent<game::MakerDesk>();
  // Must be set before the shelf is instantiated, because the shelf registers under this number as
  // it wakes.
  game::AIAllPos::addNum = kYarnShelf;
  engine::GameObject* shelfStation = Place(world.Instantiate(game::ShelfTemplateName(game::ItemType::i11)), kShelfAt);
  registry->itemDeskPos[kYarnShelf] = kShelfStand;
  auto* shelf = shelfStation->transform().GetChild(0)->gameObject().GetComponent<game::PutDown>();
  ASSERT_NE(shelf, nullptr);
  ASSERT_EQ(registry->desks[kYarnShelf], shelf);

  world.Instantiate(game::kMakerWorkerTemplate);
  world.Instantiate(game::kShelfWorkerTemplate);
  int fedToDesk = 0;
  // Steps(90.0f) is 90 / 0.02 = 4500 steps at most; the loop ends early once three goods are on
  // the shelf.
  for (int step = 0; step < Steps(90.0f) && shelf->count() < 3; ++step) {
    // The item in work is added so that one leaving the input pile as work starts does not lower
    // the sum. A rise then means a delivery: one waiting at an idle desk gives 1, one waiting at a
    // working desk gives 2.
    const int before = desk->putNum() + (desk->working() ? 1 : 0);
    StepSteps(1);
    if (desk->putNum() + (desk->working() ? 1 : 0) > before) ++fedToDesk;
  }
  EXPECT_GE(shelf->count(), 3);
  EXPECT_GE(fedToDesk, 1);
  // Expects the goods in the first count() slots. An i10 carried past the desk straight to the
  // shelf would fail the type check.
  for (int i = 0; i < shelf->count(); ++i) {
    const engine::Transform* item = shelf->transform().GetChild(i)->GetChild(game::PutDown::kSlotItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->gameObject().GetComponent<game::ItemControl>()->type, game::ItemType::i11);
  }
}

}  // namespace
