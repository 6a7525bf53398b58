/*
 * Tests unlock nodes that keep their remaining price in the key-value store under a key made of
 * build type and number. MakeNode creates a node with its fields set, and the tests then read or
 * change the store entry and ask the node for its state. The store service must be in the world
 * before the first node is made.
 */
#include "game/unlock/new_trigger.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"
#include "game/game_start.h"

namespace {

using game::BuildType;
using game::NewTrigger;

class NewTriggerTest : public ::testing::Test {
 protected:
  NewTriggerTest() {
    game::ResetAllStatics();
    world.SetService(std::make_unique<engine::KeyValueStore>(world.log()));
  }
  ~NewTriggerTest() override { game::ResetAllStatics(); }

  // Each node gets a template of its own, so its fields are set before Instantiate returns. The
  // tests read the seeded entry straight away, without a step in between.
  NewTrigger& MakeNode(BuildType type, int num, int price) {
    const std::string name = "Node" + std::to_string(made_++);
    world.templates().Register(name, [=](engine::World& w) {
      engine::GameObject* object = w.CreateObject("Node");
      auto* node = object->AddComponent<NewTrigger>();
      node->buildType = type;
      node->typeNum = num;
      node->needMaxNum = price;
      return object;
    });
    return *world.Instantiate(name)->GetComponent<NewTrigger>();
  }
  engine::KeyValueStore& store() { return game::GameStore(world); }

  engine::World world;

 private:
  // Keeps template names unique within a test, even for nodes that share a key.
  int made_ = 0;
};

TEST_F(NewTriggerTest, TheFirstNodeSeedsItsEntryAndLaterOnesKeepIt) {
  NewTrigger& first = MakeNode(BuildType::sec, 3, 50);
  EXPECT_EQ(first.Key(), "sec3");
  EXPECT_EQ(store().GetInt("sec3"), 50);
  // The second node asks for 80 but finds the entry of 50, leaves it alone and takes 50 as its own
  // price.
  NewTrigger& later = MakeNode(BuildType::sec, 3, 80);
  EXPECT_EQ(store().GetInt("sec3"), 50);
  EXPECT_EQ(later.needMoney, 50);
  EXPECT_EQ(MakeNode(BuildType::th, 12, 7).Key(), "th12");
}

TEST_F(NewTriggerTest, ANodeIsUnlockedWhenItsEntryIsZeroOrLessOrMissing) {
  NewTrigger& node = MakeNode(BuildType::first, 0, 1);
  EXPECT_FALSE(node.IsUnlock());
  store().SetInt("first0", 0);
  EXPECT_TRUE(node.IsUnlock());
  store().DeleteKey("first0");
  EXPECT_TRUE(node.IsUnlock());
}

TEST_F(NewTriggerTest, TheCheckListSkipsNodesThatAreGone) {
  NewTrigger& kept = MakeNode(BuildType::first, 1, 5);
  NewTrigger& gone = MakeNode(BuildType::first, 2, 5);
  // kept needs both the node about to be destroyed and itself, so CheckNeed has to get past the
  // missing one.
  kept.topNeed = {&gone, &kept};
  world.Step(0.02f);  // nodes join the list when they start
  ASSERT_EQ(NewTrigger::check.size(), 2u);
  world.Destroy(&gone.gameObject());
  world.Step(0.02f);
  NewTrigger::check.Invoke();  // the gone node's check is not called; the kept one's asks past a gone need
  kept.CheckNeed();
  // A destroyed node is passed over but not removed, so the list still counts two.
  EXPECT_EQ(NewTrigger::check.size(), 2u);
}

}  // namespace
