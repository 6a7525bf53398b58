/*
 * Checks the item template and the ItemControl on it: which look is shown for a kind, how a made
 * item returns to its carried look, and how ChangePos moves an item. Each kind has one child of
 * the item as its look, at the index of its ItemType. Items come from the production fixture,
 * which also steps the world for the timed moves.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/content/item_template.h"
#include "game/production/item_control.h"
#include "tests/game/production/production_fixture.h"

namespace {

using engine::vec3;
using game::ItemControl;
using game::ItemType;
using production_test::ProductionTest;

using ItemControlTest = ProductionTest;

TEST_F(ItemControlTest, TemplateHasNineLooksWithCarriedAndDisplayedPairsForMadeKinds) {
  engine::GameObject* item = world.Instantiate(game::kItemTemplate);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->GetComponent<ItemControl>(), nullptr);
  ASSERT_EQ(item->transform().childCount(), game::kItemTypeCount);
  for (int i = 0; i < game::kItemTypeCount; ++i) {
    engine::Transform* look = item->transform().GetChild(i);
    const bool made = game::IsMadeKind(static_cast<ItemType>(i));
    SCOPED_TRACE(look->gameObject().name());
    if (made) {
      // Must stop the test on failure, as the next lines dereference children 0 and 1, the carried
      // and the displayed version.
      ASSERT_GE(look->childCount(), 2);
      EXPECT_TRUE(look->GetChild(0)->gameObject().activeSelf());
      EXPECT_FALSE(look->GetChild(1)->gameObject().activeSelf());
      EXPECT_GT(look->GetChild(0)->childCount(), 0);
      EXPECT_GT(look->GetChild(1)->childCount(), 0);
    } else {
      EXPECT_GT(look->childCount(), 0);
    }
  }
}

TEST_F(ItemControlTest, ChangeTypeShowsExactlyTheLookOfTheKind) {
  ItemControl& item = MakeItem(ItemType::i20);
  // The index of the kind is also the child index of its look: i20 is 3 and i21 is 4.
  EXPECT_EQ(ShownLooks(item), std::vector<int>{3});
  item.ChangeType(ItemType::i21);
  EXPECT_EQ(item.type, ItemType::i21);
  EXPECT_EQ(ShownLooks(item), std::vector<int>{4});
}

TEST_F(ItemControlTest, ChengeShowLeavesRawKindsAloneAndRestoresTheCarriedLook) {
  for (ItemType raw : {ItemType::i10, ItemType::i20, ItemType::i30}) {
    ItemControl& item = MakeItem(raw);
    // Raw kinds have no carried and displayed pair to switch between, so their look has to stay as
    // it was.
    item.ChengeShow();
    EXPECT_EQ(ShownLooks(item), std::vector<int>{game::ToIndex(raw)});
  }
  ItemControl& good = MakeItem(ItemType::i12);
  engine::Transform* look = good.Look(ItemType::i12);
  look->GetChild(0)->gameObject().SetActive(false);  // as a shelf leaves it
  look->GetChild(1)->gameObject().SetActive(true);
  // The second call starts from the carried look and must keep it: the method sets a state and
  // does not toggle.
  for (int call = 0; call < 2; ++call) {
    good.ChengeShow();
    EXPECT_TRUE(look->GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(look->GetChild(1)->gameObject().activeSelf());
  }
}

TEST_F(ItemControlTest, SecondChangePosStartsFromWhereTheFirstStopped) {
  ItemControl& item = MakeItem(ItemType::i10);
  item.ChangePos(vec3(10.0f, 0.0f, 0.0f), 1.0f, false);
  StepSteps(10);  // 0.2 s of a 1 s move
  const vec3 stopped = item.transform().position();
  // These wide bounds only make sure the item is in mid-flight, whatever the easing of the move.
  ASSERT_GT(stopped.x, 0.5f);
  ASSERT_LT(stopped.x, 9.0f);
  item.ChangePos(vec3(0.0f, 0.0f, 10.0f), 0.5f, false);
  // The largest x seen would rise above the stopping point if the first move were still running
  // beside the second.
  float maxX = stopped.x;
  // 30 steps are 0.6 s, just past the 0.5 s move.
  for (int i = 0; i < 30; ++i) {
    StepSteps(1);
    maxX = std::max(maxX, item.transform().position().x);
  }
  EXPECT_FLOAT_EQ(maxX, stopped.x);  // never on toward the first target
  EXPECT_NEAR(item.transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(item.transform().position().z, 10.0f, 1e-4f);
}

TEST_F(ItemControlTest, LocalChangePosTargetsTheNewParentsSpace) {
  ItemControl& item = MakeItem(ItemType::i10);
  engine::GameObject* holder = world.CreateObject("Holder");
  holder->transform().SetPosition(vec3(5.0f, 2.0f, 0.0f));
  item.transform().SetParent(&holder->transform(), true);
  // With true as the last argument the target is in the parent's space: (5, 2, 0) + (0, 1, 0) =
  // (5, 3, 0). Read as a world position it would end at (0, 1, 0).
  item.ChangePos(vec3(0.0f, 1.0f, 0.0f), 0.5f, true);
  StepSteps(30);
  EXPECT_NEAR(glm::distance(item.transform().position(), vec3(5.0f, 3.0f, 0.0f)), 0.0f, 1e-4f);
}

}  // namespace
