/*
 * Checks what raising a worker level does: the agents of that group speed up, each of its workers
 * old enough is put in the player's cTarTrans list, and an effect object appears under it 1.75 s
 * later. Tests hire workers, step the world to age them, raise a level and read back agent speed,
 * list, log and children. Age at the raise decides whether anything is shown, so the order of
 * these calls matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/nav/nav_agent.h"
#include "game/content/asset_templates.h"
#include "game/content/worker_templates.h"
#include "game/core/prefeb_need.h"
#include "game/npc/ai_level_control.h"
#include "game/npc/ai_worker.h"
#include "game/player/player_move.h"
#include "tests/game/npc/worker_fixture.h"

namespace {

using game::AIWorker;

class WorkerLevelTest : public npc_test::WorkerTest {
 protected:
  WorkerLevelTest() {
    game::RegisterAssetTemplates(world);
    // Effects() counts children by this same template name, so the static has to name that
    // template.
    game::PrefebNeed::LevelUpEffect = std::string(game::kLevelUpEffectTemplate);
    player = world.CreateObject("PlayerRoot")->AddComponent<game::PlayerMove>();
  }

  static float Speed(const AIWorker& worker) { return worker.agent->speed; }

  // Looks for the worker's body, not its root. An entry from an earlier raise still counts until
  // cTarTrans is cleared.
  bool Shown(const AIWorker& worker) const {
    const engine::Transform* body = worker.body.get();
    return std::any_of(player->cTarTrans.begin(), player->cTarTrans.end(),
                       [&](const engine::Ref<engine::Transform>& t) { return t == body; });
  }

  static int Effects(const AIWorker& worker) {
    int found = 0;
    const engine::Transform& root = worker.transform();
    for (int i = 0; i < root.childCount(); ++i) {
      const engine::Transform& child = *root.GetChild(i);
      if (child.gameObject().name() != game::kLevelUpEffectTemplate) continue;
      ++found;
      EXPECT_EQ(child.localScale(), engine::vec3(5.0f));
    }
    return found;
  }

  game::PlayerMove* player = nullptr;
};

TEST_F(WorkerLevelTest, AWorkerLevelPadSpeedsUpOnlyItsGroupAndShowsEachOfItsWorkers) {
  AIWorker& shelfA = Hire(game::kShelfWorkerTemplate);
  AIWorker& shelfB = Hire(game::kShelfWorkerTemplate);
  AIWorker& maker = Hire(game::kMakerWorkerTemplate);
  StepSteps(100);  // workers younger than 100 frames are not shown
  EXPECT_FLOAT_EQ(Speed(shelfA), 4.5f);
  EXPECT_FLOAT_EQ(Speed(maker), 4.5f);

  // Level 1 belongs to the shelf workers, level 3 to the maker. Each level adds 1 to the base
  // speed: 4.5 becomes 5.5 here, and 6.5 after the two level 3 raises.
  levels->RaiseWorkLevel1();
  EXPECT_EQ(levels->workLevel1, 1);
  EXPECT_FLOAT_EQ(Speed(shelfA), 5.5f);
  EXPECT_FLOAT_EQ(Speed(shelfB), 5.5f);
  EXPECT_FLOAT_EQ(Speed(maker), 4.5f);
  EXPECT_TRUE(Shown(shelfA));
  EXPECT_TRUE(Shown(shelfB));
  EXPECT_FALSE(Shown(maker));
  EXPECT_EQ(world.log().Count("+++"), 2u);

  // The effect comes 1.75 s later, on the levelled workers only.
  StepSteps(Steps(1.75f) - 2);
  // Two steps short of the delay; the next four end two steps past it, so the effect must appear
  // in between.
  EXPECT_EQ(Effects(shelfA), 0);
  StepSteps(4);
  EXPECT_EQ(Effects(shelfA), 1);
  EXPECT_EQ(Effects(shelfB), 1);
  EXPECT_EQ(Effects(maker), 0);

  // A refresh that changes nothing shows nobody.
  levels->ReFreshAI();
  EXPECT_EQ(world.log().Count("+++"), 2u);

  levels->RaiseWorkLevel3();
  levels->RaiseWorkLevel3();
  EXPECT_FLOAT_EQ(Speed(maker), 6.5f);
  EXPECT_FLOAT_EQ(Speed(shelfA), 5.5f);
  // One line per worker shown: two shelf workers, then the one maker in each of two raises.
  EXPECT_EQ(world.log().Count("+++"), 4u);
}

// The showcase skips workers younger than 100 frames of a 60 Hz display: the same game time at any
// display rate, so a 120 Hz phone does not show a worker hired 1.5 s ago.
TEST_F(WorkerLevelTest, AWorkerIsOldEnoughToShowAfterTheSameGameTimeAtAnyFrameRate) {
  struct Case {
    float framesPerSecond;
    float seconds;
    bool shown;
  };
  // 100 frames at 60 Hz are about 1.67 s. At 120 Hz, 1.5 s is already 180 frames, so a raw frame
  // count would show that worker.
  const Case cases[] = {{60.0f, 1.5f, false}, {120.0f, 1.5f, false}, {60.0f, 1.8f, true}, {120.0f, 1.8f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.framesPerSecond) + " Hz, " + std::to_string(c.seconds) + " s");
    AIWorker& worker = Hire(game::kShelfWorkerTemplate);
    const int frames = static_cast<int>(std::lround(c.seconds * c.framesPerSecond));
    for (int i = 0; i < frames; ++i) world.Step(1.0f / c.framesPerSecond);
    // Makes Shown() answer for the coming raise alone.
    player->cTarTrans.clear();
    levels->RaiseWorkLevel1();
    EXPECT_EQ(Shown(worker), c.shown);
    world.Destroy(&worker.gameObject());
    StepSteps(1);
  }
}

TEST_F(WorkerLevelTest, LevelsRestoredWhileTheLevelLoadsApplyWithoutShowcaseOrEffect) {
  // Raised before anyone is hired, so the maker takes level 2 as it starts: 4.5 + 2 = 6.5.
  levels->RaiseWorkLevel3();
  levels->RaiseWorkLevel3();
  AIWorker& maker = Hire(game::kMakerWorkerTemplate);
  AIWorker& shelf = Hire(game::kShelfWorkerTemplate);
  EXPECT_FLOAT_EQ(Speed(maker), 6.5f);
  EXPECT_EQ(maker.level(), 2);
  // A pad restored in the first frames of the worker's life.
  StepSteps(10);
  levels->RaiseWorkLevel1();
  EXPECT_FLOAT_EQ(Speed(shelf), 5.5f);

  // Outlasts the 1.75 s effect delay, so a late effect would be counted too.
  StepSteps(Steps(3.0f));
  EXPECT_TRUE(player->cTarTrans.empty());
  EXPECT_EQ(world.log().Count("+++"), 0u);
  EXPECT_EQ(Effects(maker), 0);
  EXPECT_EQ(Effects(shelf), 0);
}

TEST_F(WorkerLevelTest, ARefreshAfterAWorkerIsGoneSkipsItsEntry) {
  AIWorker& gone = Hire(game::kShelfWorkerTemplate);
  AIWorker& kept = Hire(game::kShelfWorkerTemplate);
  world.Destroy(&gone.gameObject());
  StepSteps(1);
  // The raise must meet the destroyed worker's entry, or the test would prove nothing.
  ASSERT_EQ(levels->refreshAI.size(), 2u);  // the list only grows

  levels->RaiseWorkLevel1();
  EXPECT_FLOAT_EQ(Speed(kept), 5.5f);
  EXPECT_EQ(kept.level(), 1);
}

TEST_F(WorkerLevelTest, WithoutALevelControlAWorkerKeepsTheBaseSpeed) {
  game::AILevelControl::aiLevel.Reset();
  AIWorker& worker = Hire(game::kShelfWorkerTemplate);
  EXPECT_FLOAT_EQ(Speed(worker), 4.5f);
  EXPECT_TRUE(world.log().Contains("finds no worker-level control"));
}

}  // namespace
