/*
 * Checks the stack a character carries and the bin that empties it. The cases build a hand with
 * MakeHand(), fill it through GetItem() and advance time in steps of 0.02 s. What a hand-over
 * changes at once is read straight away, while restacking, the animator parameter and the item
 * moves need steps first. The capacity comes from the save record, which the cases set through the
 * fixture or write directly.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "game/production/player_hand.h"
#include "game/production/trash.h"
#include "tests/game/production/production_fixture.h"

namespace {

using engine::vec3;
using game::ItemControl;
using game::ItemType;
using game::PlayerHand;

class PlayerHandTest : public production_test::ProductionTest {
 protected:
  ItemControl& Give(PlayerHand& hand, ItemType type) {
    ItemControl& item = MakeItem(type);
    hand.GetItem(&item.gameObject());
    return item;
  }
  static float LocalY(const ItemControl& item) { return item.transform().localPosition().y; }
};

TEST_F(PlayerHandTest, StackRestsAtFixedHeightsAndClosesTheGapAfterAMiddleHandOver) {
  Hand h = MakeHand();
  StepSteps(1);
  ItemControl& bottom = Give(*h.hand, ItemType::i10);
  ItemControl& middle = Give(*h.hand, ItemType::i11);
  ItemControl& top = Give(*h.hand, ItemType::i10);
  // The lowest item rests at 6.75 and the next ones 0.75 higher each, at 7.5 and 8.25; 30 steps
  // give the moves time to finish.
  StepSteps(30);
  EXPECT_NEAR(glm::distance(bottom.transform().localPosition(), vec3(0.0f, 6.75f, 1.5f)), 0.0f, 1e-4f);
  EXPECT_NEAR(LocalY(middle), 7.5f, 1e-4f);
  EXPECT_NEAR(LocalY(top), 8.25f, 1e-4f);

  engine::GameObject* given = h.hand->PutItem(ItemType::i11);
  ASSERT_EQ(given, &middle.gameObject());
  EXPECT_EQ(given->transform().parent(), &h.hand->transform());  // still carried until the caller takes it
  engine::GameObject* station = world.CreateObject("Station");
  // Taken out before the delayed restack, which then finds two items and puts top in the second
  // place, 6.75 + 0.75 = 7.5.
  given->transform().SetParent(&station->transform(), true);

  StepSteps(4);  // 0.08 s: the delayed restack has not run yet
  EXPECT_NEAR(LocalY(top), 8.25f, 1e-4f);
  StepSteps(2);  // the restack at 0.1 s starts the moves
  EXPECT_LT(LocalY(top), 8.25f);
  EXPECT_GT(LocalY(top), 7.5f);
  StepSteps(25);
  EXPECT_NEAR(LocalY(bottom), 6.75f, 1e-4f);
  EXPECT_NEAR(LocalY(top), 7.5f, 1e-4f);
}

TEST_F(PlayerHandTest, PutItemChoosesTheTopmostOfTheKindAndTapsOnlyWhenItFindsOne) {
  Hand h = MakeHand();
  StepSteps(1);
  Give(*h.hand, ItemType::i11);
  Give(*h.hand, ItemType::i12);
  ItemControl& upper = Give(*h.hand, ItemType::i11);
  Give(*h.hand, ItemType::i10);
  // The flag is static, so it is cleared first to make the two checks below depend on PutItem()
  // and not on what ran before.
  game::M_Main::shakeing = false;  // no M_Main here to close the throttle window

  // A search that finds nothing leaves all four items in place, yet both delayed calls are pending
  // afterwards.
  EXPECT_EQ(h.hand->PutItem(ItemType::i20), nullptr);
  EXPECT_FALSE(game::M_Main::shakeing);
  EXPECT_TRUE(h.hand->IsInvoking("Sorting"));
  EXPECT_TRUE(h.hand->IsInvoking("CheckHand"));
  EXPECT_EQ(h.hand->handItemNum(), 4);

  EXPECT_EQ(h.hand->PutItem(ItemType::i11), &upper.gameObject());
  EXPECT_TRUE(game::M_Main::shakeing);
}

// The saved amount picks the capacity: above zero it stays at four, at zero or below it is five,
// so an overpaid -3 counts as paid.
struct CapacityCase {
  const char* name;
  int secondUpgradeOwed;
  int capacity;
};

class HandCapacity : public production_test::ProductionTest,
                     public testing::WithParamInterface<CapacityCase> {};

TEST_P(HandCapacity, FollowsTheSaveRecordAndShowsMaxWhenFull) {
  const CapacityCase& c = GetParam();
  game::Process::normalData->playerLevel[PlayerHand::kCapacityUpgradePad] = c.secondUpgradeOwed;
  Hand h = MakeHand();
  StepSteps(1);
  EXPECT_EQ(PlayerHand::maxItmeNum(), c.capacity);
  EXPECT_FALSE(h.maxCvs->activeSelf());  // hidden from the start with an empty stack
  // With a capacity of 4, CanGet() holds for 0 to 3 items and fails at 4. The label appears with
  // the last GetItem(), without a step in between.
  for (int i = 0; i < c.capacity; ++i) {
    EXPECT_TRUE(h.hand->CanGet());
    EXPECT_FALSE(h.maxCvs->activeSelf());
    h.hand->GetItem(&MakeItem(ItemType::i10).gameObject());
  }
  EXPECT_FALSE(h.hand->CanGet());
  EXPECT_TRUE(h.maxCvs->activeSelf());
  EXPECT_EQ(h.maxCvs->GetComponentInChildren<engine::Text>(true)->text, "Max");
}

INSTANTIATE_TEST_SUITE_P(SaveRecord, HandCapacity,
                         testing::Values(CapacityCase{"UpgradeOwed", 50, 4}, CapacityCase{"UpgradeJustPaid", 0, 5},
                                         CapacityCase{"UpgradeOverpaid", -3, 5}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PlayerHandTest, PayingTheUpgradeRaisesTheCapacityAtTheNextCheck) {
  Hand h = MakeHand();
  StepSteps(1);
  for (int i = 0; i < 4; ++i) Give(*h.hand, ItemType::i10);
  ASSERT_TRUE(h.maxCvs->activeSelf());
  SetSecondPlayerUpgradePaid(true);
  // The capacity is read afresh: four of five places are now used, while the label still shows the
  // result of the last check.
  EXPECT_TRUE(h.hand->CanGet());
  EXPECT_TRUE(h.maxCvs->activeSelf());  // the label follows at the next check, not at once
  h.hand->CheckHand();
  EXPECT_FALSE(h.maxCvs->activeSelf());
}

TEST_F(PlayerHandTest, AHandNotUnderThePlayersBodyNeverTouchesTheLabel) {
  // Passing false gives the body another name, so the hand does not count as the player's, and its
  // label keeps the active state and text it was built with.
  Hand h = MakeHand(false);
  StepSteps(1);
  EXPECT_FALSE(h.hand->isPlayerHand());
  ASSERT_TRUE(h.maxCvs->activeSelf());
  h.hand->ShowNum();
  EXPECT_TRUE(h.maxCvs->activeSelf());
  for (int i = 0; i < 4; ++i) Give(*h.hand, ItemType::i10);
  EXPECT_EQ(h.maxCvs->GetComponentInChildren<engine::Text>(true)->text, "template");
}

TEST_F(PlayerHandTest, HandParameterFollowsTheStackFromTheNextFrame) {
  Hand h = MakeHand();
  StepSteps(1);
  EXPECT_FALSE(h.anm->GetBool("Hand"));
  ItemControl& item = Give(*h.hand, ItemType::i10);
  StepSteps(1);
  EXPECT_TRUE(h.anm->GetBool("Hand"));
  // Detached without PutItem(), so the parameter has to follow the children the hand really has
  // and not the calls made on it.
  item.transform().SetParent(nullptr, true);
  StepSteps(1);
  EXPECT_FALSE(h.anm->GetBool("Hand"));
}

TEST_F(PlayerHandTest, PutFnsItemFindsTheFirstItemWhosePartOfTheFinishedLookIsShown) {
  Hand h = MakeHand();
  StepSteps(1);
  Give(*h.hand, ItemType::i11);
  ItemControl& shirt = Give(*h.hand, ItemType::i12);
  // Being of kind i12 is not enough: the requested part of its look must be active, which the
  // SetActive() call below arranges.
  EXPECT_EQ(h.hand->PutFnsItem(ItemControl::kDisplayedLook), nullptr);
  EXPECT_TRUE(h.hand->IsInvoking("CheckHand"));
  shirt.Look(ItemType::i12)->GetChild(ItemControl::kDisplayedLook)->gameObject().SetActive(true);
  EXPECT_EQ(h.hand->PutFnsItem(ItemControl::kDisplayedLook), &shirt.gameObject());
  EXPECT_EQ(h.hand->handItemNum(), 2);
}

class TrashTest : public production_test::ProductionTest {
 protected:
  void SetUp() override {
    bin = MakeZone("Bin", binPos);
    engine::GameObject* model = world.CreateObject("Model", &bin->transform());
    indicator = world.CreateObject("Indicator", &model->transform());
    indicator->transform().SetLocalScale(vec3(0.0f));
    bin->AddComponent<game::Trash>()->indicator = &indicator->transform();
  }
  const vec3 binPos{10.0f, 0.0f, 0.0f};
  engine::GameObject* bin = nullptr;
  engine::GameObject* indicator = nullptr;
};

TEST_F(TrashTest, WalkingInThrowsTheWholeStackAndTheIndicatorFollowsTheVisit) {
  SetSecondPlayerUpgradePaid(true);
  Hand h = MakeHand();
  StepSteps(1);
  // These references turn false once their object is destroyed, which the last check on the items
  // needs; raw pointers would dangle.
  std::vector<engine::Ref<engine::GameObject>> items;
  for (int i = 0; i < 5; ++i) items.emplace_back(&MakeItem(ItemType::i10).gameObject());
  for (auto& item : items) h.hand->GetItem(item.get());
  StepSteps(30);
  ASSERT_TRUE(h.maxCvs->activeSelf());

  h.body->SetPosition(binPos);
  StepSteps(1);  // enter and first stay
  EXPECT_EQ(h.hand->handItemNum(), 0);
  EXPECT_FALSE(h.maxCvs->activeSelf());
  StepSteps(24);  // 0.5 s after the throw
  for (auto& item : items) {
    ASSERT_TRUE(item);
    EXPECT_NEAR(glm::distance(item->transform().position(), binPos), 0.0f, 1e-3f);
  }
  StepSteps(2);
  for (auto& item : items) EXPECT_FALSE(item);
  EXPECT_NEAR(indicator->transform().localScale().x, 1.0f, 1e-4f);

  h.body->SetPosition(vec3(-10.0f, 0.0f, 0.0f));
  // The indicator needs more than 8 steps (0.16 s) to vanish but no more than 16 (0.32 s).
  StepSteps(8);
  EXPECT_GT(indicator->transform().localScale().x, 0.0f);
  StepSteps(8);
  EXPECT_NEAR(indicator->transform().localScale().x, 0.0f, 1e-4f);
}

TEST_F(TrashTest, AnItemPickedUpInsideTheBinIsThrownInTheNextStep) {
  // The hand starts inside the zone with an empty stack, so the throw has to come from staying
  // inside and not from entering.
  Hand h = MakeHand(true, binPos);
  StepSteps(2);
  ItemControl& item = MakeItem(ItemType::i20);
  h.hand->GetItem(&item.gameObject());
  ASSERT_EQ(h.hand->handItemNum(), 1);
  StepSteps(1);
  EXPECT_EQ(h.hand->handItemNum(), 0);
}

}  // namespace
