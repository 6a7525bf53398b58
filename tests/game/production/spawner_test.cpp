/*
 * Steps a hand-built production station through physics time and checks when items are made, where
 * they land and who may take them. MakeSpawner lays the station out, StepSteps moves the clock,
 * and the tests then read the spawner's counters, its slots and the flyer, leaf and sheep objects.
 * Time is counted in steps of 0.02 s, so results hang on exact step numbers: a spawn starts after
 * a full period, is counted after a short delay, and is ready once its animation ends. Fill
 * bypasses that path when a test needs finished items at once.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/item_template.h"
#include "game/production/sheep_anm.h"
#include "game/production/silkworm.h"
#include "game/production/spawn_ori.h"
#include "tests/game/production/production_fixture.h"

namespace {

using engine::vec3;
using game::ItemType;
using game::SpawnOri;

constexpr int kPeriod = 151;  // physics steps between spawns
// At 0.02 s a step, 0.1 s is 5 steps. Several tests wait one step more, so that the delayed call
// has run by the time they look.
constexpr int kStartDelaySteps = 5;  // "StartSpawn" runs 0.1 s after the spawn starts

class SpawnerTest : public production_test::ProductionTest {
 protected:
  // A station as the templates lay it out: the spawner (slots) at child 0, the regrow flyers at
  // child 1, the appear flyers at child 2, and for silkworms a leaf and an eater per slot.
  SpawnOri& MakeSpawner(ItemType type, int slots = 4, vec3 at = vec3(0.0f), bool sheep = false) {
    // BuildStation sets this through its reference parameter while Build runs the lambda, so the
    // dereference below relies on Build having called it before returning.
    SpawnOri* made = nullptr;
    station = Build([&](engine::World&) { return BuildStation(type, slots, at, sheep, made); });
    return *made;
  }

  // Returns the station root, as Build expects of its callable, and passes the spawner out through
  // made because the tests work on that component.
  engine::GameObject* BuildStation(ItemType type, int slots, vec3 at, bool sheep, SpawnOri*& made) {
    station = world.CreateObject("Station");
    station->transform().SetPosition(at);
    // Must be the first child created under the station. The loop that makes Regrow and Appear
    // follows it, which gives them child indexes 1 and 2; creating anything earlier would shift
    // the groups that GetChild looks up.
    engine::GameObject* spawner = world.CreateObject("Spawner", &station->transform());
    auto* volume = spawner->AddComponent<engine::BoxCollider>();
    // A trigger only reports overlaps and does not push bodies away, so the test hands can stand
    // inside the volume. Hands at x 0.5 and -0.5 have to be within it, and one moved to x 50
    // outside.
    volume->isTrigger = true;
    volume->size = vec3(4.0f);
    for (int i = 0; i < 2; ++i) world.CreateObject(i == 0 ? "Regrow" : "Appear", &station->transform());
    auto* spawn = spawner->AddComponent<SpawnOri>();
    spawn->regrowFlyers = station->transform().GetChild(SpawnOri::kRegrowGroup);
    spawn->appearFlyers = station->transform().GetChild(SpawnOri::kAppearGroup);
    spawn->oriPF = std::string(game::kItemTemplate);
    spawn->spawnType = type;
    // One index ties the parts together: slot i, flyer i of both groups, leaf i and animator i
    // belong to the same item. The tests look them up by that shared number.
    for (int i = 0; i < slots; ++i) {
      // Only slots go under the spawner; flyers and leaves hang from the station. That keeps a
      // child index of the spawner equal to a slot number, which Fill and HasPlaceholder depend
      // on.
      engine::GameObject* slot = world.CreateObject("Slot", &spawner->transform());
      slot->transform().SetLocalPosition(vec3(static_cast<float>(i), 0.0f, 1.0f));
      for (int group = 1; group <= 2; ++group) {
        engine::GameObject* m = world.CreateObject("Flyer", station->transform().GetChild(group));
        m->transform().SetLocalPosition(vec3(static_cast<float>(i), 3.0f, -2.0f));
        // Appear flyers rest at scale 0 and show only during their animation, while regrow flyers
        // rest at full size. The animation tests expect each to be back at its resting scale at
        // the end.
        m->transform().SetLocalScale(vec3(group == SpawnOri::kAppearGroup ? 0.0f : 1.0f));
        // The flight moves this child and the scaling acts on its parent, so a test can measure
        // the distance flown and the size shown separately.
        world.CreateObject("Part", &m->transform());
      }
      // Leaves and their animators are made for each slot whatever the item type, so leafs and
      // canAnms have as many entries as there are slots.
      engine::GameObject* leaf = world.CreateObject("Leaf", &station->transform());
      leaf->AddComponent<engine::MeshRenderer>(engine::MeshKind::Plane, engine::vec4(0.3f, 0.8f, 0.3f, 1.0f));
      spawn->leafs.emplace_back(leaf);
      spawn->canAnms.emplace_back(leaf->AddComponent<engine::Animator>());
    }
    // The sheep's animator sits on the body while SheepAnm sits on the station, so a test reaches
    // the animator through sheepTrans.
    if (sheep) {
      engine::GameObject* body = world.CreateObject("Sheep", &station->transform());
      body->AddComponent<engine::Animator>();
      auto* shearing = station->AddComponent<game::SheepAnm>();
      shearing->sheepTrans = &body->transform();
      spawn->sheepAnm = shearing;
    }
    made = spawn;
    return station;
  }

  // Fills a slot at once with a finished item, as the end of an animation does.
  void Fill(SpawnOri& spawner, int slot, ItemType type) {
    // Parenting the item straight to the slot skips the delay, the placeholder and the animation.
    MakeItem(type, spawner.transform().GetChild(slot));
  }

  // A child named "wait" marks a slot whose item is still on its way. It is how a test tells a
  // reserved slot from an empty one.
  static bool HasPlaceholder(const SpawnOri& spawner, int slot) {
    const engine::Transform* s = spawner.transform().GetChild(slot);
    for (int i = 0; i < s->childCount(); ++i) {
      if (s->GetChild(i)->gameObject().name() == "wait") return true;
    }
    return false;
  }

  engine::GameObject* station = nullptr;
};

// One row per kind of animation. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct AnimationCase {
  const char* name;
  ItemType type;
  float arrival;  // seconds from "StartSpawn" until the item is in its slot
};

class SpawnArrival : public SpawnerTest, public testing::WithParamInterface<AnimationCase> {};

// The interval reads 150 after 150 steps and returns to 0 on step 151, yet the count stays 0 until
// the delayed start has run. From then until the arrival the item is counted but GetItem gives
// null, so callers must handle null even while CanGet is true.
TEST_P(SpawnArrival, FirstItemStartsAfter151StepsAndArrivesAfterItsAnimation) {
  const AnimationCase& c = GetParam();
  SpawnOri& spawner = MakeSpawner(c.type);
  StepSteps(kPeriod - 1);
  EXPECT_EQ(spawner.interval(), kPeriod - 1);
  EXPECT_EQ(spawner.nowNum(), 0);
  StepSteps(1);
  EXPECT_EQ(spawner.interval(), 0);  // the spawn has started
  StepSteps(kStartDelaySteps + 1);
  EXPECT_EQ(spawner.nowNum(), 1);
  EXPECT_TRUE(HasPlaceholder(spawner, 0));
  EXPECT_TRUE(spawner.CanGet());
  EXPECT_EQ(spawner.GetItem(), nullptr);  // on its way: counted, not handed over

  // Adding 0.5 rounds to the nearest step; a float quotient just under 60 would otherwise be cut
  // to 59. The three cases come to 60, 250 and 25 steps.
  const int arrivalSteps = static_cast<int>(c.arrival / kStep + 0.5f);
  // The arrival is pinned to a window: not ready 3 steps early, ready 4 steps later. For wool that
  // means steps 57 and 61 around 60.
  StepSteps(arrivalSteps - 3);
  EXPECT_FALSE(spawner.IsReady(0));
  StepSteps(4);
  ASSERT_TRUE(spawner.IsReady(0));
  engine::GameObject* item = spawner.GetItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetComponent<game::ItemControl>()->type, c.type);
  EXPECT_EQ(ShownLooks(*item->GetComponent<game::ItemControl>()), std::vector<int>{game::ToIndex(c.type)});
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpawnArrival,
                         testing::Values(AnimationCase{"WoolAppearsAndFlies", ItemType::i10, 1.2f},
                                         AnimationCase{"SilkwormsEatALeaf", ItemType::i20, 5.0f},
                                         AnimationCase{"CottonFliesAndRegrows", ItemType::i30, 0.5f}),
                         [](const auto& param) { return std::string(param.param.name); });

// The head start of 6 steps puts each check just after the delayed start: the first at step 157
// for a spawn begun at 151, the fourth at step 610. Three more periods then change nothing,
// because a full station holds its timer at 0 and so never reaches the search that logs a missing
// slot.
TEST_F(SpawnerTest, FillsOneSlotPerPeriodUntilFullThenHoldsItsCount) {
  SpawnOri& spawner = MakeSpawner(ItemType::i30, 4);
  StepSteps(kStartDelaySteps + 1);
  for (int filled = 1; filled <= 4; ++filled) {
    StepSteps(kPeriod);
    EXPECT_EQ(spawner.nowNum(), filled);
  }
  StepSteps(3 * kPeriod);
  EXPECT_EQ(spawner.nowNum(), 4);
  EXPECT_EQ(spawner.interval(), 0);
  EXPECT_FALSE(world.log().Contains("not find empty"));
}

TEST_F(SpawnerTest, TakenSlotZeroIsTheNextToFill) {
  SpawnOri& spawner = MakeSpawner(ItemType::i30, 4);
  Fill(spawner, 0, ItemType::i30);
  Fill(spawner, 1, ItemType::i30);
  Fill(spawner, 2, ItemType::i30);
  StepSteps(1);
  engine::GameObject* taken = spawner.GetItem();
  ASSERT_EQ(taken->transform().parent(), spawner.transform().GetChild(0));
  // GetItem leaves the item parented to its slot, so the taker has to detach it. Until then the
  // slot still counts as occupied.
  taken->transform().SetParent(nullptr, true);
  // Slots 0 and 3 are both empty here, and the lower one is filled. The check falls well before
  // the 25 steps of the cotton animation are over, so the placeholder is still there.
  StepSteps(kPeriod + kStartDelaySteps + 1);
  EXPECT_TRUE(HasPlaceholder(spawner, 0));
  EXPECT_EQ(spawner.transform().GetChild(3)->childCount(), 0);
}

// The wait belongs to the spawner and not to each hand. Adding both hands together shows at most
// one item leaving per step, with four items gone at steps 6, 12, 18 and 24 and nothing left for
// step 30.
TEST_F(SpawnerTest, BodiesInTheVolumeShareOneHandOverEverySixSteps) {
  SpawnOri& spawner = MakeSpawner(ItemType::i10, 4);
  for (int i = 0; i < 4; ++i) Fill(spawner, i, ItemType::i10);
  Hand player = MakeHand(true, vec3(0.5f, 0.0f, 0.0f));
  Hand worker = MakeHand(false, vec3(-0.5f, 0.0f, 0.0f), "Worker");
  std::vector<int> handOverSteps;
  int before = 0;
  for (int step = 1; step <= 30; ++step) {
    StepSteps(1);
    const int now = player.hand->handItemNum() + worker.hand->handItemNum();
    EXPECT_LE(now - before, 1) << "step " << step;
    if (now > before) handOverSteps.push_back(step);
    before = now;
  }
  EXPECT_EQ(handOverSteps, (std::vector<int>{6, 12, 18, 24}));
  EXPECT_GT(player.hand->handItemNum(), 0);
}

TEST_F(SpawnerTest, AFullStackGetsNothingAndLeavesTheWaitRunning) {
  SpawnOri& spawner = MakeSpawner(ItemType::i10, 4);
  Fill(spawner, 0, ItemType::i10);
  Hand h = MakeHand(true, vec3(0.0f));
  // Fills the hand to its limit, which the check below expects to be 4, so the ready item has
  // nowhere to go.
  for (int i = 0; i < game::PlayerHand::maxItmeNum(); ++i) h.hand->GetItem(&MakeItem(ItemType::i30).gameObject());
  StepSteps(20);
  EXPECT_EQ(h.hand->handItemNum(), 4);
  EXPECT_TRUE(spawner.IsReady(0));
  // Only a hand-over restarts the wait. With none made it keeps counting past 6 and reads 20 after
  // 20 steps.
  EXPECT_EQ(spawner.waitTime(), 20);
}

TEST_F(SpawnerTest, OnlyTaggedBodiesWithAStackTakeAndAWorkersGetItemRestartsTheWait) {
  SpawnOri& spawner = MakeSpawner(ItemType::i10, 4);
  for (int i = 0; i < 4; ++i) Fill(spawner, i, ItemType::i10);
  Hand stranger = MakeHand(true, vec3(0.0f), "Customer");
  StepSteps(10);
  EXPECT_EQ(stranger.hand->handItemNum(), 0);
  // Moves the stranger out of the volume so that the farmer is the only body left in it.
  stranger.body->SetPosition(vec3(50.0f));

  Hand farmer = MakeHand(false, vec3(0.0f), "Farmer");
  StepSteps(1);
  EXPECT_EQ(farmer.hand->handItemNum(), 1);  // the wait had long run out
  StepSteps(3);
  // Taking an item by script restarts the same wait the volume uses. Without the restart the
  // farmer would be served within the next 5 steps, since 3 had already passed; instead the item
  // comes on the sixth.
  engine::GameObject* picked = spawner.GetItem();  // a worker at the pick-up point
  ASSERT_NE(picked, nullptr);
  picked->transform().SetParent(nullptr, true);
  StepSteps(5);
  EXPECT_EQ(farmer.hand->handItemNum(), 1);
  StepSteps(1);
  EXPECT_EQ(farmer.hand->handItemNum(), 2);
}

TEST_F(SpawnerTest, NoEmptySlotWhenTheSpawnStartsIsLogged) {
  SpawnOri& spawner = MakeSpawner(ItemType::i30, 1);
  StepSteps(1);
  Fill(spawner, 0, ItemType::i30);
  // Called directly because the timer does not start a spawn on a full station, so this branch
  // cannot be reached by stepping.
  spawner.StartSpawn();
  // Stops the test here if the log is empty, since calling back() on an empty list is undefined.
  ASSERT_FALSE(world.log().Lines().empty());
  EXPECT_EQ(world.log().Lines().back().text, "not find empty to spawn ori");
}

TEST_F(SpawnerTest, AppearAndFlyShowsTheTuftThenFliesItIntoTheSlot) {
  SpawnOri& spawner = MakeSpawner(ItemType::i10, 2);
  engine::Transform& m = *station->transform().GetChild(SpawnOri::kAppearGroup)->GetChild(0);
  engine::Transform& part = *m.GetChild(0);
  StepSteps(kPeriod + kStartDelaySteps);
  StepSteps(36);  // 0.72 s: shown, about to fly
  EXPECT_NEAR(m.localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(glm::length(part.localPosition()), 0.0f, 0.5f);
  StepSteps(20);  // mid-flight
  EXPECT_GT(glm::length(part.localPosition()), 0.5f);
  // 66 steps after the start is 1.32 s, past the 1.2 s arrival. The flyer is hidden and its part
  // is back home, ready for the next spawn.
  StepSteps(10);  // landed
  EXPECT_TRUE(spawner.IsReady(0));
  EXPECT_FLOAT_EQ(m.localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(glm::length(part.localPosition()), 0.0f);
}

TEST_F(SpawnerTest, FlyAndRegrowHidesTheBollOnArrivalAndGrowsItBack) {
  MakeSpawner(ItemType::i30, 2);
  engine::Transform& m = *station->transform().GetChild(SpawnOri::kRegrowGroup)->GetChild(0);
  // 27 steps are 0.54 s, and the 60 that follow bring it to 1.74 s, past the end of the regrowth.
  StepSteps(kPeriod + kStartDelaySteps + 27);  // just past the arrival at 0.5 s
  EXPECT_LT(m.localScale().x, 0.1f);
  StepSteps(60);  // regrown by 1.4 s
  EXPECT_NEAR(m.localScale().x, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(glm::length(m.GetChild(0)->localPosition()), 0.0f);
}

TEST_F(SpawnerTest, LeafAnimationEatsAndDissolvesOnlyItsOwnLeaf) {
  SpawnOri& spawner = MakeSpawner(ItemType::i20, 2);
  auto dissolve = [&](int slot) {
    return spawner.leafs[static_cast<std::size_t>(slot)]->GetComponent<engine::MeshRenderer>()->material().GetFloat(
        engine::Material::kDissolve);
  };
  // The run lasts 568 steps, long enough for three periods, so a free slot would let a second
  // spawn disturb the leaves being measured.
  Fill(spawner, 1, ItemType::i20);  // the spawn goes to slot 0 and the station is then full
  StepSteps(kPeriod + kStartDelaySteps + 1);
  EXPECT_TRUE(spawner.canAnms[0]->GetBool("Eat"));
  // The Eat flag is a short pulse: set when the animation starts and cleared again within 6 steps.
  StepSteps(6);
  EXPECT_FALSE(spawner.canAnms[0]->GetBool("Eat"));
  StepSteps(340);  // about 6.9 s after the start: the leaf is eaten
  EXPECT_GT(dissolve(0), 0.99f);
  EXPECT_FLOAT_EQ(dissolve(1), 0.0f);
  StepSteps(65);  // it grew back from 7 s to 8 s
  EXPECT_NEAR(dissolve(0), 0.0f, 1e-3f);
  EXPECT_TRUE(spawner.IsReady(0));
}

// Unlike the plain station, whose timer rests when full, one with a sheep keeps counting in reSet.
// It raises Finish on step 151, not on 150, and the counter goes back to 0.
TEST_F(SpawnerTest, AFullSheepStationRegrowsItsWoolEvery151Steps) {
  SpawnOri& spawner = MakeSpawner(ItemType::i10, 1, vec3(0.0f), true);
  auto* sheepAnimator = spawner.sheepAnm->sheepTrans->gameObject().GetComponent<engine::Animator>();
  Fill(spawner, 0, ItemType::i10);
  StepSteps(kPeriod - 1);
  EXPECT_FALSE(sheepAnimator->GetBool("Finish"));
  StepSteps(1);
  EXPECT_TRUE(sheepAnimator->GetBool("Finish"));
  EXPECT_EQ(spawner.reSet(), 0);
}

TEST(Silkworm, OnSpawnAnmCountsRoundThree) {
  engine::World world;
  auto* worm = world.CreateObject("Worm")->AddComponent<game::Silkworm>();
  std::vector<int> frames;
  // Four calls are needed: the third shows the wrap to 0 and the fourth that counting resumes from
  // there.
  for (int i = 0; i < 4; ++i) {
    worm->OnSpawnAnm();
    frames.push_back(worm->frame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
}

}  // namespace
