/*
 * Checks a shelf with six slots that takes one kind of item. Items arrive from a player's hand
 * standing in the trigger volume, at most one per four steps, or through AIPutDown without a wait,
 * and CusTake gives them back last in, first out. Shelves also enter themselves in the AIAllPos
 * registry, which SetUp creates first with two places. An item's look changes when it lands on a
 * shelf for finished goods.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/npc/ai_all_pos.h"
#include "game/production/put_down.h"
#include "tests/game/production/production_fixture.h"

namespace {

using engine::vec3;
using game::ItemControl;
using game::ItemType;
using game::PutDown;

const vec3 kAway{0.0f, 0.0f, 40.0f};

class ShelfTest : public production_test::ProductionTest {
 protected:
  void SetUp() override {
    auto* registry = world.CreateObject("Registry")->AddComponent<game::AIAllPos>();
    // Two places, so that a third shelf finds the registry full.
    registry->desks.resize(2);
  }

  PutDown& MakeShelf(ItemType kind, vec3 at = vec3(0.0f)) {
    PutDown* made = nullptr;
    // The builder captures this call's locals by reference, so it may run only before MakeShelf
    // returns. Build instantiates at once, which also sets made.
    Build([&](engine::World& w) {
      engine::GameObject* shelf = w.CreateObject("Shelf");
      shelf->transform().SetPosition(at);
      auto* volume = shelf->AddComponent<engine::BoxCollider>();
      volume->isTrigger = true;
      volume->size = vec3(3.0f);
      // Two rows of three: i % 3 gives x from -1 to 1, and i / 3 gives height 1 or 2. Slot 4, for
      // example, stands at (0, 2, 0).
      for (int i = 0; i < 6; ++i) {
        w.CreateObject("Slot", &shelf->transform())
            ->transform()
            .SetLocalPosition(vec3(-1.0f + static_cast<float>(i % 3), 1.0f + static_cast<float>(i / 3), 0.0f));
      }
      made = shelf->AddComponent<PutDown>();
      made->finType = kind;
      return shelf;
    });
    return *made;
  }

  // True when the displayed part is on and the carried part is off; one of the two alone is not
  // enough.
  static bool Displayed(const ItemControl& item, ItemType look) {
    return item.Look(look)->GetChild(ItemControl::kDisplayedLook)->gameObject().activeSelf() &&
           !item.Look(look)->GetChild(ItemControl::kCarriedLook)->gameObject().activeSelf();
  }
  engine::Transform* Slot(PutDown& shelf, int i) { return shelf.transform().GetChild(i); }
};

TEST_F(ShelfTest, RegistersInCreationOrderAndIsRefusedPastTheLevelsPlaces) {
  PutDown& first = MakeShelf(ItemType::i11);
  PutDown& second = MakeShelf(ItemType::i21);
  MakeShelf(ItemType::i31);
  auto& desks = game::AIAllPos::aipos->desks;
  EXPECT_EQ(desks[0].get(), &first);
  EXPECT_EQ(desks[1].get(), &second);
  // The refused third shelf must not raise the count, and it leaves a message in the log.
  EXPECT_EQ(game::AIAllPos::addNum, 2);
  EXPECT_TRUE(world.log().Contains("not registered"));
}

TEST_F(ShelfTest, PlayerFillsSixSlotsOnePerFourStepsAndKeepsTheSeventh) {
  // Five items have to fit into the hand at once, which needs the upgrade.
  SetSecondPlayerUpgradePaid(true);
  PutDown& shelf = MakeShelf(ItemType::i11);
  Hand h = MakeHand(true, kAway);
  for (int i = 0; i < 5; ++i) h.hand->GetItem(&MakeItem(ItemType::i11).gameObject());
  StepSteps(30);  // the shelf's wait has long run out when the player arrives
  h.body->SetPosition(vec3(0.0f));
  std::vector<int> drops;
  for (int step = 1; step <= 25; ++step) {
    const int before = shelf.count();
    StepSteps(1);
    if (shelf.count() > before) drops.push_back(step);
  }
  EXPECT_EQ(drops, (std::vector<int>{1, 5, 9, 13, 17}));  // the wait had run out before arriving
  // With five on the shelf, two more items leave one slot for the first of them. The second stays
  // in the hand however long the player waits.
  for (int i = 0; i < 2; ++i) h.hand->GetItem(&MakeItem(ItemType::i11).gameObject());
  StepSteps(20);
  EXPECT_EQ(shelf.count(), 6);
  EXPECT_FALSE(shelf.CanPut());
  EXPECT_EQ(h.hand->handItemNum(), 1);
  StepSteps(30);
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(Slot(shelf, i)->childCount(), 1);
    const engine::Transform* item = Slot(shelf, i)->GetChild(0);
    // A local position of zero means the item has arrived at its slot, not merely been parented to
    // it.
    EXPECT_NEAR(glm::length(item->localPosition()), 0.0f, 1e-4f);
    EXPECT_TRUE(Displayed(*item->gameObject().GetComponent<ItemControl>(), ItemType::i11));
  }
}

TEST_F(ShelfTest, TopmostMatchingItemGoesFirstAndOthersStay) {
  PutDown& shelf = MakeShelf(ItemType::i11);
  Hand h = MakeHand(true, kAway);
  ItemControl& bottom = MakeItem(ItemType::i11);
  ItemControl& middle = MakeItem(ItemType::i12);
  ItemControl& top = MakeItem(ItemType::i11);
  for (ItemControl* item : {&bottom, &middle, &top}) h.hand->GetItem(&item->gameObject());
  StepSteps(30);
  h.body->SetPosition(vec3(0.0f));
  // The top i11 goes in the first step and the bottom one four steps later. The i12 between them
  // is passed over and sinks to the lowest place in the hand.
  StepSteps(1);
  EXPECT_EQ(top.transform().parent(), Slot(shelf, 0));
  StepSteps(4);
  EXPECT_EQ(bottom.transform().parent(), Slot(shelf, 1));
  StepSteps(12);
  h.body->SetPosition(kAway);
  StepSteps(40);
  EXPECT_EQ(middle.transform().parent(), &h.hand->transform());
  EXPECT_EQ(shelf.count(), 2);
  EXPECT_NEAR(middle.transform().localPosition().y, 6.75f, 1e-4f);  // restacked to the bottom
}

TEST_F(ShelfTest, CustomersTakeLastInFirstAndTheNextDropRefillsThatSlot) {
  PutDown& shelf = MakeShelf(ItemType::i21);
  ItemControl& a = MakeItem(ItemType::i21);
  ItemControl& b = MakeItem(ItemType::i21);
  shelf.AIPutDown(&a.gameObject());
  shelf.AIPutDown(&b.gameObject());
  EXPECT_TRUE(Displayed(a, ItemType::i21));
  engine::GameObject* taken = shelf.CusTake();
  ASSERT_EQ(taken, &b.gameObject());
  // CusTake only returns the item; the taker moves it out of the slot, and ChengeShow then
  // switches it from the displayed look.
  taken->transform().SetParent(nullptr, true);
  taken->GetComponent<ItemControl>()->ChengeShow();
  EXPECT_FALSE(Displayed(b, ItemType::i21));
  EXPECT_EQ(shelf.count(), 1);
  ItemControl& c = MakeItem(ItemType::i21);
  shelf.AIPutDown(&c.gameObject());
  // Slot 1 is free again after the take, so the new item lands there and becomes the next to
  // leave.
  EXPECT_EQ(c.transform().parent(), Slot(shelf, 1));
  // These calls do not move the items away, so the count falls through CusTake itself and not
  // through the slots' children.
  EXPECT_EQ(shelf.CusTake(), &c.gameObject());
  EXPECT_EQ(shelf.CusTake(), &a.gameObject());
  EXPECT_EQ(shelf.CusTake(), nullptr);
  EXPECT_EQ(shelf.count(), 0);
}

TEST_F(ShelfTest, ARawKindShelfShowsItemsUnchanged) {
  PutDown& shelf = MakeShelf(ItemType::i30);
  ItemControl& boll = MakeItem(ItemType::i30);
  shelf.AIPutDown(&boll.gameObject());
  EXPECT_EQ(ShownLooks(boll), std::vector<int>{game::ToIndex(ItemType::i30)});
  // The look of the finished kind is untouched as well: its carried part is still on, as the
  // template left it.
  EXPECT_TRUE(boll.Look(ItemType::i31)->GetChild(ItemControl::kCarriedLook)->gameObject().activeSelf());
}

TEST_F(ShelfTest, AWorkersDropDoesNotDelayThePlayersNextDrop) {
  PutDown& shelf = MakeShelf(ItemType::i11);
  Hand h = MakeHand(true, kAway);
  for (int i = 0; i < 3; ++i) h.hand->GetItem(&MakeItem(ItemType::i11).gameObject());
  StepSteps(30);
  h.body->SetPosition(vec3(0.0f));
  StepSteps(1);
  ASSERT_EQ(shelf.count(), 1);
  // The player dropped in step 1 and may drop again in step 5. The worker's item arrives after
  // step 3; if it restarted the wait, step 5 would still show two.
  StepSteps(2);
  shelf.AIPutDown(&MakeItem(ItemType::i11).gameObject());
  EXPECT_EQ(shelf.count(), 2);
  StepSteps(1);
  EXPECT_EQ(shelf.count(), 2);
  StepSteps(1);  // four steps after the player's first drop
  EXPECT_EQ(shelf.count(), 3);
}

}  // namespace
