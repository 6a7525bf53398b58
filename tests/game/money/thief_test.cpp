#include <algorithm>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/content/player_template.h"
#include "game/content/thief_templates.h"
#include "game/core/process.h"
#include "game/npc/ai_thief.h"
#include "game/money/money_add_one.h"
#include "game/npc/thief_check.h"
#include "game/player/catch_thief.h"
#include "game/player/player_move.h"
#include "tests/game/money/money_fixture.h"

namespace money_test {
namespace {

using engine::vec3;
using game::AIThief;
using game::MoneyTrigger;
using game::Process;
using game::ThiefCheck;

constexpr std::string_view kTestThief = "TestThief";
constexpr vec3 kIn{15.0f, 0.0f, -15.0f};
constexpr vec3 kTake{0.0f, 0.0f, 0.5f};  // the pile lies at (0, 0, 3)
constexpr vec3 kPlayerAway{-15.0f, 0.0f, 15.0f};

// A level with a walkable solid floor, a desk whose pile is saved under desk number 0, a thief
// spawner and the player template; gravity is on so dropped money lands.
class ThiefTest : public MoneyTest {
 protected:
  void SetUp() override {
    engine::PhysicsWorld::Of(world).SetGravity(vec3(0.0f, -9.81f, 0.0f));
    game::RegisterPlayerTemplate(world.templates());
    game::RegisterThiefTemplates(world.templates());
    world.templates().Register(std::string(kTestThief),
                               [](engine::World& w) { return game::BuildThief(w, kIn, kTake); });
    level = Build([&](engine::World& w) {
      engine::GameObject* root = w.CreateObject("Level");
      engine::GameObject* floor = w.CreateObject("Floor", &root->transform());
      floor->AddComponent<engine::NavSurface>()->size = vec3(40.0f, 0.0f, 40.0f);
      auto* ground = floor->AddComponent<engine::BoxCollider>();
      ground->size = vec3(40.0f, 0.2f, 40.0f);
      ground->center = vec3(0.0f, -0.1f, 0.0f);
      spawner = w.CreateObject("ThiefCheck", &root->transform())->AddComponent<ThiefCheck>();
      spawner->thiefPF = std::string(kTestThief);
      return root;
    });
    player = world.Instantiate(game::kPlayerTemplateName, &level->transform())->GetComponent<game::PlayerMove>();
    player->transform().SetPosition(kPlayerAway);
  }

  MoneyTrigger& SavedPile(int count) {
    Process::normalData->deskCoin[0] = count;
    MoneyTrigger& pile = MakeDesk(0);
    pile.transform().parent()->SetParent(&level->transform(), true);
    StepSeconds(MoneyTrigger::kShowMoneyDelay + 0.1f);
    return pile;
  }

  AIThief& SendThief() {
    engine::GameObject* thief = spawner->InsThief();
    StepSteps(1);
    return *thief->GetComponent<AIThief>();
  }

  // Steps until `done` holds; false after `seconds` without it.
  template <class Pred>
  bool StepUntil(Pred done, float seconds = 30.0f) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      if (done()) return true;
      StepSteps(1);
    }
    return done();
  }

  bool StepUntilStolen(const AIThief& thief) {
    return StepUntil([&] { return thief.takeOver; });
  }

  engine::Transform& Zone() const { return player->catchZone->transform(); }
  bool Chasing() const { return player->anm->GetBool("Catch"); }
  // The chase as the player sees it: "Catch", the prop and the zone.
  void ExpectNoChase() const {
    EXPECT_FALSE(Chasing());
    EXPECT_FALSE(player->wang->activeSelf());
    EXPECT_FALSE(Zone().gameObject().activeSelf());
  }

  std::vector<game::MoneyAddOne*> PickUps() const {
    std::vector<game::MoneyAddOne*> found;
    for (engine::Transform* child : level->transform().children()) {
      if (auto* loose = child->gameObject().GetComponent<game::MoneyAddOne>()) found.push_back(loose);
    }
    return found;
  }

  int ThievesInLevel() const { return spawner->transform().childCount(); }

  engine::GameObject* level = nullptr;
  ThiefCheck* spawner = nullptr;
  game::PlayerMove* player = nullptr;
};

// The window opens on the first frame thieves are allowed; every 120 s after it one coin toss may
// send a thief.
TEST_F(ThiefTest, NoThiefBeforeTheSecondMakerDeskThenAChanceEveryHundredTwentySeconds) {
  world.templates().Register("ProbeThief", [](engine::World& w) { return w.CreateObject("ProbeThief"); });
  spawner->thiefPF = "ProbeThief";
  StepSeconds(300.0f);
  EXPECT_EQ(ThievesInLevel(), 0);
  EXPECT_EQ(spawner->lastTime, 0.0f);

  Process::normalData->thiefNum = 1;
  StepSteps(1);
  const float opened = spawner->lastTime;
  EXPECT_NEAR(opened, static_cast<float>(world.time().fixedTime), 1e-4f);
  std::vector<double> arrivals;
  for (int step = 0; step < static_cast<int>(1200.0f / kStep); ++step) {
    const int before = ThievesInLevel();
    StepSteps(1);
    if (ThievesInLevel() > before) arrivals.push_back(world.time().fixedTime - opened);
  }
  ASSERT_FALSE(arrivals.empty());
  EXPECT_LT(arrivals.size(), 10u);  // ten windows, each a coin toss
  for (double at : arrivals) {
    const double windows = at / ThiefCheck::kWindow;
    // Each window restarts one frame after the last one closed.
    EXPECT_NEAR(windows, std::round(windows), 0.001 * std::round(windows) + 1e-3) << at;
    EXPECT_GE(std::round(windows), 1.0);
  }
}

// The thief takes the top ten, or the whole pile when it holds fewer; the saved count drops with
// the pile at once. Only a thief with loot is chased.
TEST_F(ThiefTest, TheftTakesUpToTenAndTheSavedCountFollowsThePile) {
  struct Case {
    int pile, taken, left;
  };
  for (const Case c : {Case{25, 10, 15}, Case{4, 4, 0}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.pile);
    MoneyTrigger& pile = SavedPile(c.pile);
    const std::size_t logged = world.log().Count("T money");
    AIThief& thief = SendThief();
    ASSERT_TRUE(StepUntilStolen(thief));
    EXPECT_EQ(world.log().Count("T money"), logged + 1);
    EXPECT_EQ(thief.lootCount(), c.taken);
    EXPECT_EQ(pile.onTable, c.left);
    EXPECT_EQ(pile.shownCount(), c.left);
    EXPECT_EQ(Process::normalData->deskCoin[0], c.left);
    EXPECT_EQ(Chasing(), c.taken > 0);
    EXPECT_EQ(player->cTarTrans.size(), c.taken > 0 ? 1u : 0u);
    ASSERT_TRUE(StepUntil([&] { return thief.runaway; }));
    ExpectNoChase();
    world.Destroy(&pile.transform().parent()->gameObject());
    StepSeconds(5.0f);  // the camera showcase ends
  }
}

// With both checkouts built the thief walks to the fuller pile (a tie goes to desk 0) and robs
// the pile it stands at: the money leaves that pile, that desk's saved count drops, the other
// pile is left alone.
TEST_F(ThiefTest, WithTwoPilesTheThiefRobsTheFullerOneWhereItStands) {
  struct Case {
    int desk0, desk1, robbed;
  };
  constexpr vec3 kSecondDesk{-12.0f, 0.0f, -12.0f};  // its pile lies at (-12, 0, -9)
  for (const Case c : {Case{12, 5, 0}, Case{0, 15, 1}, Case{7, 7, 0}, Case{3, 4, 1}}) {
    SCOPED_TRACE(testing::Message() << c.desk0 << " and " << c.desk1);
    Process::normalData->deskCoin = {c.desk0, c.desk1};
    MoneyTrigger* piles[] = {&MakeDesk(0), &MakeDesk(1, kSecondDesk)};
    for (MoneyTrigger* pile : piles) pile->transform().parent()->SetParent(&level->transform(), true);
    StepSeconds(MoneyTrigger::kShowMoneyDelay + 0.1f);
    const int counts[] = {c.desk0, c.desk1};

    AIThief& thief = SendThief();
    ASSERT_TRUE(StepUntilStolen(thief));
    MoneyTrigger& robbed = *piles[c.robbed];
    MoneyTrigger& spared = *piles[1 - c.robbed];
    EXPECT_LT(glm::distance(thief.transform().position(), robbed.transform().position()), 3.0f);
    const int taken = std::min(counts[c.robbed], MoneyTrigger::kThiefTakes);
    EXPECT_EQ(thief.lootCount(), taken);
    EXPECT_EQ(robbed.onTable, counts[c.robbed] - taken);
    EXPECT_EQ(Process::normalData->deskCoin[static_cast<std::size_t>(c.robbed)], counts[c.robbed] - taken);
    EXPECT_EQ(spared.onTable, counts[1 - c.robbed]);
    EXPECT_EQ(Process::normalData->deskCoin[static_cast<std::size_t>(1 - c.robbed)], counts[1 - c.robbed]);
    // The loot flies from beside the thief into its bag, not across the shop.
    for (engine::Transform* money : thief.transform().GetChild(AIThief::kBagChild)->children()) {
      EXPECT_LT(glm::distance(money->position(), thief.transform().position()), 8.0f);
    }

    ASSERT_TRUE(StepUntil([&] { return thief.runaway; }));
    for (MoneyTrigger* pile : piles) world.Destroy(&pile->transform().parent()->gameObject());
    StepSeconds(5.0f);  // the camera showcase ends
  }
}

// No pile started, or its desk removed: nothing to take, nobody to chase.
TEST_F(ThiefTest, WithoutAPileTheThiefRunsBackEmptyHandedUnchased) {
  MoneyTrigger& pile = SavedPile(25);
  world.Destroy(&pile.transform().parent()->gameObject());
  StepSteps(1);
  AIThief& thief = SendThief();
  ASSERT_TRUE(StepUntilStolen(thief));
  EXPECT_EQ(thief.lootCount(), 0);
  EXPECT_FALSE(Chasing());
  EXPECT_TRUE(player->cTarTrans.empty());
  EXPECT_TRUE(StepUntil([&] { return thief.runaway; }));
}

// Ten objects stack at local heights 3.3 to 6.0 behind the thief, each arriving 0.05 s after the
// one before (0.35 s to 0.8 s).
TEST_F(ThiefTest, LootStacksInTheBagAtRisingHeightsArrivingOneAfterAnother) {
  SavedPile(25);
  AIThief& thief = SendThief();
  ASSERT_TRUE(StepUntilStolen(thief));
  engine::Transform& bag = *thief.transform().GetChild(AIThief::kBagChild);
  ASSERT_EQ(bag.childCount(), 10);
  auto target = [](int n) { return vec3(0.0f, 3.0f + 0.3f * static_cast<float>(n), -2.0f); };
  auto arrived = [&](int n) { return glm::distance(bag.GetChild(n - 1)->localPosition(), target(n)) < 1e-4f; };
  // The theft ran in the step before takeOver was seen: 0.02 s are gone.
  StepSeconds(0.34f);
  EXPECT_TRUE(arrived(1));
  EXPECT_FALSE(arrived(2));
  StepSeconds(0.4f);
  EXPECT_TRUE(arrived(9));
  EXPECT_FALSE(arrived(10));
  StepSteps(4);
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(arrived(n)) << n;
}

// Caught within 3 units, it runs on for 0.5 s, then stops and falls; its ten objects scatter in the
// level as pick-ups worth one coin each, once.
TEST_F(ThiefTest, ACaughtThiefFallsHalfASecondLaterAndDropsTenPickUps) {
  // Caught beside the pile it robbed, it drops its loot there: with the pile emptied, every coin
  // the player gains below comes from a pick-up.
  SavedPile(10);
  AIThief& thief = SendThief();
  ASSERT_TRUE(StepUntilStolen(thief));
  const vec3 zoneOffset = Zone().position() - player->transform().position();
  ASSERT_TRUE(StepUntil(
      [&] {
        player->transform().SetPosition(thief.transform().position() + vec3(2.5f, 0.0f, 0.0f) - zoneOffset);
        return thief.caught();
      },
      1.0f));
  EXPECT_TRUE(player->anm->GetBool("Suc"));
  player->transform().SetPosition(kPlayerAway);  // out of the way of the falling money
  const vec3 caughtAt = thief.transform().position();
  StepSeconds(0.46f);
  EXPECT_FALSE(thief.anm->GetBool(AIThief::kDieParam));
  EXPECT_GT(glm::distance(thief.transform().position(), caughtAt), 0.5f);  // still running
  StepSeconds(0.06f);
  EXPECT_TRUE(thief.anm->GetBool(AIThief::kDieParam));
  EXPECT_TRUE(thief.agent->isStopped());
  EXPECT_EQ(thief.lootCount(), 0);
  EXPECT_EQ(PickUps().size(), 10u);
  for (game::MoneyAddOne* loose : PickUps()) EXPECT_NE(loose->GetComponent<engine::Rigidbody>(), nullptr);

  engine::Ref<engine::GameObject> gone(thief.gameObject());
  StepSeconds(2.1f);
  EXPECT_FALSE(gone);
  EXPECT_EQ(PickUps().size(), 10u);  // the loot outlives the thief

  const int before = coins();
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<game::MoneyAddOne*> lying = PickUps();
    std::vector<engine::Ref<game::MoneyAddOne>> loot(lying.begin(), lying.end());
    for (engine::Ref<game::MoneyAddOne>& money : loot) {
      // One taken in passing is gone already.
      if (!money) continue;
      player->transform().SetPosition(money->transform().position());
      StepSteps(3);
    }
    StepSeconds(0.5f);
  }
  EXPECT_EQ(coins(), before + 10);
  EXPECT_TRUE(PickUps().empty());
}

// An escaped thief vanishes with its loot; the stolen money stays out of the pile across a
// restart.
TEST_F(ThiefTest, AnEscapeEndsTheChaseAndTheStolenMoneyNeverComesBack) {
  MoneyTrigger& pile = SavedPile(25);
  AIThief& thief = SendThief();
  ASSERT_TRUE(StepUntilStolen(thief));
  ASSERT_TRUE(Chasing());
  engine::Ref<engine::GameObject> gone(thief.gameObject());
  ASSERT_TRUE(StepUntil([&] { return thief.runaway; }));
  EXPECT_FALSE(thief.gameObject().activeSelf());
  EXPECT_LT(glm::distance(thief.transform().position(), kIn), 2.0f);
  ExpectNoChase();
  StepSeconds(1.1f);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(PickUps().empty());

  // The next start rebuilds the pile from the saved count.
  world.Destroy(&pile.transform().parent()->gameObject());
  StepSteps(1);
  MoneyTrigger& again = SavedPile(Process::normalData->deskCoin[0]);
  EXPECT_EQ(again.onTable, 15);
  EXPECT_EQ(again.shownCount(), 15);
}

// The zone follows the thief spotted last; the first one getting away leaves that chase running.
TEST_F(ThiefTest, TwoThievesAtOnceTheChaseFollowsTheLaterOne) {
  MoneyTrigger& pile = SavedPile(25);
  AIThief& first = SendThief();
  StepSeconds(1.0f);
  AIThief& second = SendThief();
  ASSERT_TRUE(StepUntilStolen(second));
  ASSERT_TRUE(first.takeOver);
  ASSERT_FALSE(first.runaway);
  EXPECT_EQ(pile.onTable, 5);
  EXPECT_EQ(second.lootCount(), 10);
  auto* zone = Zone().gameObject().GetComponent<game::CatchThief>();
  EXPECT_TRUE(zone->IsChasing(second));

  ASSERT_TRUE(StepUntil([&] { return first.runaway; }));
  EXPECT_TRUE(Chasing());
  EXPECT_TRUE(zone->IsChasing(second));
  ASSERT_TRUE(StepUntil([&] { return second.runaway; }));
  ExpectNoChase();
}

// Money that falls out of the level is paid out rather than lost.
TEST_F(ThiefTest, MoneyFallingOutOfTheLevelIsPaidOut) {
  engine::GameObject* money = world.Instantiate("Money", &level->transform());
  money->transform().SetPosition(vec3(100.0f, 5.0f, 0.0f));  // beyond the floor
  game::MoneyAddOne::MakeLoose(*money);
  engine::Ref<engine::GameObject> falling(money);
  const int before = coins();
  ASSERT_TRUE(StepUntil([&] { return !falling; }, 10.0f));
  EXPECT_EQ(coins(), before + 1);
  EXPECT_TRUE(world.log().Contains("fell out of the level"));
}

}  // namespace
}  // namespace money_test
