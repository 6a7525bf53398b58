/*
 * Checks how the pad builder lays out, offers and restores unlock pads. Pads are addressed by kind
 * and number, and the same pair picks the marker a pad is placed on. A test loads a fresh, saved
 * or deliberately broken level, then compares the pads made and shown with the player record and
 * the log. Saved prices have to be written before Load, because paid pads are rebuilt during it,
 * whereas offers made later in the run pass through the player's camera queue.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/core/world.h"
#include "game/content/pad_template.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "game/player/player_move.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger.h"
#include "tests/game/unlock/unlock_fixture.h"

namespace {

using engine::vec3;
using game::Trigger;
using game::TriggerType;

class BuilderTest : public unlock_test::UnlockTest {
 protected:
  // Relies on the marker groups standing in the order of the TriggerType values and on the markers
  // in each group standing in pad number order.
  engine::Transform& Marker(TriggerType type, int num) const {
    return *Builder().triggerPos->GetChild(static_cast<int>(type))->GetChild(num);
  }
  // Every pad of the level, as (kind, number).
  std::vector<std::pair<TriggerType, int>> AllPads() const {
    std::vector<std::pair<TriggerType, int>> pads;
    for (int t = 0; t < game::kTriggerTypeCount; ++t) {
      const auto type = static_cast<TriggerType>(t);
      // Counts the pads actually made under the group, not the number expected, so callers that
      // need a full set must check the size themselves.
      for (int k = 0; k < Builder().Group(type)->childCount(); ++k) pads.emplace_back(type, k);
    }
    return pads;
  }
};

TEST_F(BuilderTest, AFreshLevelLaysOutEveryPadOnItsMarkerAndShowsOnlyTheFirstCashierDesk) {
  Load();
  const auto pads = AllPads();
  // Without this a builder that made no pads would pass, as the loop below would have nothing to
  // check.
  ASSERT_EQ(pads.size(), 49u);
  for (const auto& [type, num] : pads) {
    SCOPED_TRACE(std::string(game::TriggerTypeName(type)) + " " + std::to_string(num));
    const engine::Transform& marker = Marker(type, num);
    const engine::Transform& root = *Pad(type, num).PadRoot();
    EXPECT_NEAR(glm::distance(root.position(), marker.position()), 0.0f, 1e-4f);
    EXPECT_EQ(root.localScale(), vec3(10.0f));
    const vec3 m = marker.localScale();
    // The floor swaps the marker's axes: its x comes from the marker's z and its y from the
    // marker's x. A marker scaled 20 in x and 40 in z gives a floor of 2 by 1, with a fixed 0.05
    // in the third axis.
    EXPECT_EQ(Pad(type, num).floor->localScale(), vec3(m.z * 0.05f, m.x * 0.05f, 0.05f));
    EXPECT_EQ(Shown(type, num), type == TriggerType::cashierDesk && num == 0);
  }
}

TEST_F(BuilderTest, MakerDeskOneAllowsThievesAndOffersFourPadsShownOneAfterAnother) {
  Load();
  // The speed upgrade is put on offer first, so that the capacity upgrade offered further down has
  // something to wait behind.
  Builder().Offer(TriggerType::playerLevel, 0);
  StepSteps(1);
  game::M_Main::runTime = 5.0f;  // later in the run: new pads fly in with the camera
  // Runs the follow-up of a maker desk unlock without paying for it. Three of the pads it offers
  // join the camera queue; the fourth, the capacity upgrade, does not.
  Builder().CheckNew(TriggerType::makerDesk, 1);
  StepSteps(1);
  EXPECT_EQ(Record().thiefNum, 1);
  EXPECT_FLOAT_EQ(Record().itemUnlock, 3.0f);
  // Pads offered together start, and so fly in, in the builder's layout order: by kind, then number.
  const std::pair<TriggerType, int> flying[] = {
      {TriggerType::itemDesk, 3}, {TriggerType::makerDesk, 2}, {TriggerType::worker, 1}};
  const auto& queue = game::PlayerMove::playerMove->cTarTrans;
  // Stops the test on a short queue, since the loop below indexes three entries.
  ASSERT_EQ(queue.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(queue[i] == &Pad(flying[i].first, flying[i].second).transform());
    EXPECT_FALSE(Shown(flying[i].first, flying[i].second));
  }
  // The capacity upgrade neither flies in nor shows while the speed upgrade is on offer.
  EXPECT_TRUE(Pad(TriggerType::playerLevel, 1).PadRoot()->gameObject().activeSelf());
  EXPECT_FALSE(Shown(TriggerType::playerLevel, 1));
  std::vector<int> shownAt;
  // 700 steps are 14 s, a ceiling for three fly-ins 3.5 s apart. The loop ends as soon as the
  // third pad shows.
  for (int step = 0; step < 700 && shownAt.size() < 3; ++step) {
    StepSteps(1);
    // Watches only the next pad expected, so a pad shown out of order would be recorded late and
    // upset the gaps below. The index stays within flying because the loop stops at three.
    if (Shown(flying[shownAt.size()].first, flying[shownAt.size()].second)) shownAt.push_back(step);
  }
  ASSERT_EQ(shownAt.size(), 3u);
  EXPECT_NEAR(shownAt[1] - shownAt[0], 175, 3);  // 3.5 s each, give or take a step or two
  EXPECT_NEAR(shownAt[2] - shownAt[1], 175, 3);
}

TEST_F(BuilderTest, ASavedShopIsRebuiltPadByPadAtLoad) {
  // The chain up to itemDesk 4, with a few side pads; the rest unpaid.
  const std::pair<TriggerType, int> paid[] = {
      {TriggerType::cashierDesk, 0}, {TriggerType::itemDesk, 0},  {TriggerType::spawner, 0},
      {TriggerType::itemDesk, 1},    {TriggerType::makerDesk, 0}, {TriggerType::worker, 0},
      {TriggerType::itemDesk, 2},    {TriggerType::makerDesk, 1}, {TriggerType::itemDesk, 3},
      {TriggerType::spawner, 4},     {TriggerType::itemDesk, 4},  {TriggerType::spawner, 1},
      {TriggerType::playerLevel, 0},
  };
  WriteRecord([&](game::NormalData& r) {
    // A price of 0 is how the record says a pad is paid.
    for (const auto& [type, num] : paid) game::PriceEntries(r, type)[static_cast<std::size_t>(num)] = 0;
  });
  Load();
  // The test saved nothing but prices, so these figures show that loading applies the effects of
  // the paid pads again.
  EXPECT_FLOAT_EQ(Record().itemUnlock, 4.5f);
  EXPECT_EQ(Record().cusNum, 6);
  EXPECT_EQ(Record().thiefNum, 1);
  std::set<std::pair<TriggerType, int>> paidSet(std::begin(paid), std::end(paid));
  const std::set<std::pair<TriggerType, int>> offered = {
      {TriggerType::spawner, 5}, {TriggerType::makerDesk, 3}, {TriggerType::playerLevel, 1},
      {TriggerType::worker, 1},  {TriggerType::makerDesk, 2}, {TriggerType::workerLevel1, 0},
  };
  for (const auto& [type, num] : AllPads()) {
    SCOPED_TRACE(std::string(game::TriggerTypeName(type)) + " " + std::to_string(num));
    const bool isPaid = paidSet.contains({type, num});
    EXPECT_EQ(Pad(type, num).unlock, isPaid);
    // Only unpaid pads on offer are visible; paid ones are hidden, and so are those the chain has
    // not reached.
    EXPECT_EQ(Shown(type, num), offered.contains({type, num}));
    // A paid pad holds exactly one station, and only if its kind builds one. A count of 2 would
    // mean that loading built it twice.
    const int built = Pad(type, num).build->childCount();
    EXPECT_EQ(built, isPaid && game::BuildsStation(type) ? 1 : 0);
  }
  EXPECT_EQ(CountInLevel("ShelfWorker"), 1);
}

TEST_F(BuilderTest, ABrokenLayoutIsLoggedAndBuildsWhatItCan) {
  struct Case {
    const char* name;
    std::vector<std::string> groups;
    int markers;  // per group
    const char* line;
    int pads;
  };
  // In the second case 5 pads are 2 cashier desks plus 3 of the 9 item desks, one per marker. The
  // 2 in the first case are therefore the cashier desks alone: the spawner group that follows the
  // unknown one gets no pads.
  const Case cases[] = {
      {"a group that is no pad kind",
       {"cashierDesk", "shelves", "spawner"},
       20,
       "group 'shelves' is not a pad kind",
       2},
      {"too few markers", {"cashierDesk", "itemDesk"}, 3, "group 'itemDesk' has 3 markers for 9 pads", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The message is counted per case, so lines from the case before must not remain.
    world().log().Clear();
    // Gives each case a fresh record, so that no prices or progress carry over from the previous
    // one.
    game::Process::normalData = std::make_shared<game::NormalData>();
    const std::string name = std::string("Broken") + c.name;
    // The lambda stays registered after this pass of the loop. Its reference is to an element of
    // cases, which lives until the test ends, so the template must not be built after that.
    world().templates().Register(name, [&c](engine::World& w) {
      engine::GameObject* root = w.CreateObject("Level");
      engine::GameObject* markers = w.CreateObject("TriggerPos", &root->transform());
      engine::GameObject* builderObject = w.CreateObject("AllTrigger", &root->transform());
      for (const std::string& group : c.groups) {
        w.CreateObject(group, &builderObject->transform());
        // Each marker group is created in the same pass as the builder group of the same name, so
        // the two sides keep matching names and positions.
        engine::GameObject* holder = w.CreateObject(group, &markers->transform());
        for (int k = 0; k < c.markers; ++k) w.CreateObject("Marker", &holder->transform());
      }
      auto* builder = builderObject->AddComponent<game::AllTrigger>();
      builder->triggerPF = std::string(game::kPadTemplate);
      builder->triggerPos = &markers->transform();
      return root;
    });
    engine::GameObject* level = world().Instantiate(name);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(world().log().Count(c.line), 1u);
    EXPECT_EQ(static_cast<int>(level->GetComponentsInChildren<Trigger>(true).size()), c.pads);
  }
}

}  // namespace
