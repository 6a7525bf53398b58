/*
 * Tests the cashier desk first by itself and then as part of a whole sale. In the desk tests a
 * customer gets its goods straight into its hand and asks with GetRequest; the desk serves it
 * while the player or a hired cashier is there, moves the goods to the counter one by one, hands
 * out bags and puts the money on the pile. The road tests let the customer shop, choose a desk,
 * queue and walk out by itself. The pile keeps its money between customers, so later sums in a
 * test include the earlier sales.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/cashier_desk_templates.h"
#include "game/core/prefeb_need.h"
#include "game/core/process.h"
#include "game/money/money_trigger.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cashier.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/npc/cashier_desk.h"
#include "game/production/item_control.h"
#include "game/unlock/all_trigger.h"
#include "tests/game/npc/sale_fixture.h"

namespace {

using engine::vec3;
using game::AICus;
using game::CashierDesk;
using game::ItemType;

class CheckoutTest : public npc_test::SaleTest {
 protected:
  void SetUp() override { BuildShop({}); }

  // A customer holding goods of `kinds`, first in slot 0, that has asked desk 0 to serve it.
  AICus& Shopper(const std::vector<ItemType>& kinds) {
    AICus& c = SpawnCustomer();
    StepSteps(1);
    for (std::size_t i = 0; i < kinds.size(); ++i) GiveGood(c, static_cast<int>(i), kinds[i]);
    // Comes last, so the desk finds the hand already filled.
    desk->GetRequest(c);
    return c;
  }

  engine::Transform& BagSlot(AICus& c, bool left, int i) { return *(left ? c.leftBag : c.rightBag)->GetChild(i); }
  std::vector<bool> BagsHeld(AICus& c) {
    std::vector<bool> held;
    for (bool left : {true, false}) {
      for (int i = 0; i < 3; ++i) held.push_back(BagSlot(c, left, i).gameObject().activeSelf());
    }
    return held;  // left 0..2, then right 0..2
  }
  // Looks at the top level of the world only, so an object hanging under another one is not
  // counted.
  int RootsNamed(std::string_view name) {
    int n = 0;
    for (engine::Transform* root : world.roots()) n += root->gameObject().name() == name ? 1 : 0;
    return n;
  }

  // A body named as the player's that the desk's volume sees, moved in and out by the test.
  engine::GameObject& PlayerBody() {
    engine::GameObject* body = world.CreateObject(std::string(CashierDesk::kPlayerBody));
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->center = vec3(0.0f, 1.0f, 0.0f);
    auto* rigidbody = body->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the body stays exactly where the test puts it.
    rigidbody->isKinematic = true;
    rigidbody->useGravity = false;
    // A starting place well away from the mat, so creating the body does not count as arriving.
    body->transform().SetPosition(vec3(0.0f, 0.0f, -25.0f));
    return *body;
  }
  // The desk's own place plus the offset of its mat; it has to change along with the desk's
  // position.
  vec3 OnMat() const { return vec3(22.0f, 0.0f, -10.0f) + game::desk_layout::kMatAt; }
};

// The kinds i10, i11 and i12 bring 1, 2 and 3 coins, which makes 6.
TEST_F(CheckoutTest, GoodsOfKindsZeroOneTwoPaySixForTwoBagsAndTheCustomerLeavesOnTime) {
  AICus& c = Shopper({ItemType::i10, ItemType::i11, ItemType::i12});
  desk->PlayerCome(true);
  ASSERT_TRUE(StepUntil([&] { return desk->serving(); }, 5));
  const double started = world.time().time;
  ASSERT_TRUE(StepUntil([&] { return c.leaving(); }));
  // One frame, half a second per good, then 0.1 s and 1 s; each wait ends on a frame.
  EXPECT_NEAR(world.time().time - started, 0.02 + 3 * 0.5 + 1.1, 0.12);
  EXPECT_FALSE(desk->serving());
  EXPECT_FALSE(desk->nowCus);
  EXPECT_EQ(Pile().onTable, 6);
  // The coins on the table and the amount in the record must agree after a sale.
  EXPECT_EQ(game::Process::normalData->deskCoin[0], 6);
  // Three goods fill two bags, one on each side: the first left slot and the first right slot.
  EXPECT_EQ(BagsHeld(c), (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(RootsNamed(game::kBagTemplate), 0) << "landed bags are destroyed";
  EXPECT_EQ(desk->Counter()->childCount(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Hand()->GetChild(i)->childCount(), 0);
  EXPECT_FALSE(c.anm->GetBool(AICus::kHand));
  EXPECT_TRUE(c.anm->GetBool(AICus::kBag));
}

TEST_F(CheckoutTest, GoodsFlyOntoTheCounterOneByOneStackedUp) {
  AICus& c = Shopper({ItemType::i21, ItemType::i22});
  desk->PlayerCome(true);
  StepSteps(2);
  // The last slot goes first.
  ASSERT_EQ(desk->Counter()->childCount(), 1);
  EXPECT_EQ(desk->Counter()->GetChild(0)->gameObject().GetComponent<game::ItemControl>()->type, ItemType::i22);
  // The good in slot 0 is still in the hand, since one good moves per interval.
  EXPECT_EQ(c.Hand()->GetChild(0)->childCount(), 1);
  const double first = world.time().time;
  ASSERT_TRUE(StepUntil([&] { return desk->Counter()->childCount() == 2; }, 40));
  EXPECT_NEAR(world.time().time - first, CashierDesk::kGoodInterval, 0.04);
  // The second good starts 0.5 s after the first, so about 0.1 s of the first flight is left;
  // eight steps cover it.
  StepSteps(8);  // the first good's 0.6 s flight ends
  // The lowest good rests one full step above the counter's origin, not at zero.
  EXPECT_NEAR(desk->Counter()->GetChild(0)->localPosition().y, CashierDesk::kCounterStep, 1e-3f);
  EXPECT_NEAR(desk->Counter()->GetChild(0)->localPosition().x, 0.0f, 1e-3f);
}

TEST_F(CheckoutTest, FiveGoodsGiveThreeBags) {
  AICus& c = Shopper({ItemType::i10, ItemType::i11, ItemType::i12, ItemType::i31, ItemType::i32});
  desk->PlayerCome(true);
  ASSERT_TRUE(StepUntil([&] { return c.leaving(); }));
  // Compared with three goods, the two more add a single bag, in the second left slot.
  EXPECT_EQ(BagsHeld(c), (std::vector<bool>{true, true, false, true, false, false}));
  EXPECT_EQ(Pile().onTable, 1 + 2 + 3 + 2 + 3);
}

TEST_F(CheckoutTest, ACustomerWithNoGoodsPaysNothingAndLeavesAfterASecond) {
  AICus& c = Shopper({});
  desk->PlayerCome(true);
  ASSERT_TRUE(StepUntil([&] { return desk->serving(); }, 5));
  const double started = world.time().time;
  ASSERT_TRUE(StepUntil([&] { return c.leaving(); }));
  // No half seconds for goods are due here, which leaves one frame and the closing 1.1 s.
  EXPECT_NEAR(world.time().time - started, 0.02 + 1.1, 0.06);
  EXPECT_EQ(Pile().onTable, 0);
  EXPECT_EQ(BagsHeld(c), std::vector<bool>(6, false));
}

TEST_F(CheckoutTest, ServesOnlyWhileThePlayerStandsOnTheMatAndFinishesWhatItStarted) {
  engine::GameObject& player = PlayerBody();
  engine::Transform& mat = desk->floor->transform();
  AICus& first = Shopper({ItemType::i10, ItemType::i10, ItemType::i10});
  // The request is already made, so it is the missing player that holds the desk back.
  StepSteps(20);
  EXPECT_FALSE(desk->serving()) << "no one at the desk";

  player.transform().SetPosition(OnMat());
  ASSERT_TRUE(StepUntil([&] { return desk->serving(); }, 10));
  StepSteps(10);
  EXPECT_NEAR(mat.localScale().x, CashierDesk::kMatSwollen.x, 1e-3f);

  // Walking off mid-checkout: this customer is still served and pays.
  player.transform().SetPosition(vec3(0.0f, 0.0f, -25.0f));
  StepSteps(10);
  EXPECT_NEAR(mat.localScale().x, 1.0f, 1e-3f);
  // The desk is no longer open for checkout, although serving goes on for the customer it has
  // begun with.
  EXPECT_FALSE(desk->checkingOut());
  ASSERT_TRUE(StepUntil([&] { return first.leaving(); }));
  EXPECT_EQ(Pile().onTable, 3);

  // The next one waits until the player is back.
  AICus& second = Shopper({ItemType::i11});
  StepSteps(60);
  EXPECT_FALSE(desk->serving());
  // The waiting customer already holds the desk's place; it is the service that has not begun.
  EXPECT_EQ(desk->nowCus.get(), &second);
  player.transform().SetPosition(OnMat());
  ASSERT_TRUE(StepUntil([&] { return second.leaving(); }));
  // 3 from the first customer and 2 for the i11 of the second.
  EXPECT_EQ(Pile().onTable, 5);
}

TEST_F(CheckoutTest, AHiredCashierServesItsOwnDeskAlone) {
  desk->WorkOn(1);
  AICus& c = Shopper({ItemType::i11});
  StepSteps(30);
  EXPECT_FALSE(desk->serving()) << "desk 1's cashier is not desk 0's";
  desk->WorkOn(0);
  ASSERT_TRUE(StepUntil([&] { return c.leaving(); }));
  // The player coming and going changes nothing any more.
  desk->PlayerCome(false);
  // Once a cashier is hired the player's leaving no longer closes the desk.
  EXPECT_TRUE(desk->checkingOut());
  AICus& next = Shopper({ItemType::i12});
  ASSERT_TRUE(StepUntil([&] { return next.leaving(); }));
  // The i11 of the first customer and the i12 of the next, both served without the player.
  EXPECT_EQ(Pile().onTable, 2 + 3);
}

TEST_F(CheckoutTest, TheBuildersCashierAnnouncementReachesTheDesk) {
  // The event carries a desk number, so desk 0 must ignore the call for desk 1 just as it does
  // with WorkOn.
  game::AllTrigger::aiOpen.Invoke(1);
  EXPECT_FALSE(desk->hired());
  game::AllTrigger::aiOpen.Invoke(0);
  EXPECT_TRUE(desk->hired());
  EXPECT_TRUE(desk->checkingOut());
}

TEST_F(CheckoutTest, ACustomerDestroyedMidCheckoutPaysWhatWasCountedAndTheDeskServesTheNext) {
  AICus& gone = Shopper({ItemType::i10, ItemType::i11, ItemType::i12});
  desk->PlayerCome(true);
  // Past the first two goods (slots 2 and 1): 3 + 2 counted.
  ASSERT_TRUE(StepUntil([&] { return desk->Counter()->childCount() == 2; }, 40));
  world.Destroy(&gone.gameObject());
  // The desk sees it at the end of the good's half second.
  ASSERT_TRUE(StepUntil([&] { return !desk->serving(); }, 30));
  EXPECT_FALSE(desk->nowCus);
  // Only the goods that reached the counter are paid; the i10 left in slot 0 adds nothing.
  EXPECT_EQ(Pile().onTable, 5);
  StepSteps(8);
  EXPECT_EQ(desk->Counter()->childCount(), 0) << "the counter is emptied";

  AICus& next = Shopper({ItemType::i10});
  ASSERT_TRUE(StepUntil([&] { return next.leaving(); }));
  // The 5 already on the pile and 1 for the new i10.
  EXPECT_EQ(Pile().onTable, 6);
}

TEST_F(CheckoutTest, TheFirstToAskIsServedAndTheOtherWaitsItsTurn) {
  AICus& first = Shopper({ItemType::i10});
  AICus& second = Shopper({ItemType::i11});
  // The second request came while the place was taken and did not replace the first customer, so
  // it has to be made again later.
  EXPECT_EQ(desk->nowCus.get(), &first);
  desk->PlayerCome(true);
  ASSERT_TRUE(StepUntil([&] { return first.leaving(); }));
  EXPECT_FALSE(second.leaving());
  desk->GetRequest(second);  // it asks again in its next arrival step
  ASSERT_TRUE(StepUntil([&] { return second.leaving(); }));
}

TEST_F(CheckoutTest, DeskReferencesReadEmptyOnceTheDeskIsDestroyed) {
  ASSERT_TRUE(CashierDesk::cashierDesk[0]);
  EXPECT_FALSE(CashierDesk::cashierDesk[1]);
  world.Destroy(&desk->gameObject());
  // The destroy takes effect during this step, after which the static table must read empty.
  StepSteps(1);
  EXPECT_FALSE(CashierDesk::cashierDesk[0]);
}

// The whole road through a shop with one shelf: walk in, shop, queue, be served, walk out.
class SaleRoadTest : public npc_test::SaleTest {
 protected:
  void SetUp() override {
    BuildShop({ItemType::i11});
    // At this value customers order from shelf 0, the one shelf built here.
    game::Process::normalData->itemUnlock = 1.0f;
  }
};

TEST_F(SaleRoadTest, ACustomerShopsPaysAndWalksOutThroughTheLevel) {
  AICus& c = SpawnCustomer();
  StepSteps(1);
  // Kept now because goodsWanted counts down with each good taken, and the payment is checked
  // against the full order.
  const int wanted = c.goodsWanted();
  Stock(0, ItemType::i11, wanted);
  ASSERT_TRUE(StepUntil([&] { return c.shelvesToVisit().empty(); }));
  EXPECT_EQ(c.tarPos, game::AIAllPos::aipos->cashierDesk[0]);
  EXPECT_TRUE(c.final) << "it will face the desk";
  EXPECT_FALSE(c.showText->gameObject().activeSelf());
  // The last sprite is the sign for the cash desk, shown once the count is hidden.
  EXPECT_EQ(c.image->sprite, game::PrefebNeed::cSprites.back());

  ASSERT_TRUE(StepUntil([&] { return desk->nowCus.get() == &c; }));
  EXPECT_FLOAT_EQ(c.checkRange, AICus::kCheckoutRange);
  // The customer holds the desk's place all this time, and time alone must not start the service.
  StepSteps(100);
  EXPECT_FALSE(desk->serving()) << "nobody serves without the player";

  desk->PlayerCome(true);
  ASSERT_TRUE(StepUntil([&] { return c.leaving(); }));
  // From the moment it leaves it no longer counts, but it stays inside the level.
  EXPECT_EQ(spawner->cusNum(), 0);
  EXPECT_EQ(c.transform().parent(), &level->transform());
  EXPECT_FALSE(c.transform().GetChild(2)->gameObject().activeSelf()) << "the need bubble is hidden";
  // Each i11 costs 2 coins.
  EXPECT_EQ(Pile().onTable, 2 * wanted);

  // The customer is destroyed at the end of its walk, after which `c` must not be touched; the Ref
  // turns empty and shows that moment.
  engine::Ref<AICus> leaving(&c);
  ASSERT_TRUE(StepUntil([&] { return !leaving; }));
  EXPECT_FALSE(game::AllCustomer::specilCus);
}

TEST_F(SaleRoadTest, ADoneCustomerGoesToTheNearerDesk) {
  // Shelf 0 stands at x = -8: desk 1 on the left is nearer than desk 0 on the right.
  engine::GameObject* left = world.Instantiate(game::kCashierDeskTemplates[1], &level->transform());
  // Along x that is 14 units from the shelf, against 30 to desk 0 at x = 22.
  left->transform().SetLocalPosition(vec3(-22.0f, 0.0f, -10.0f));
  StepSteps(1);
  ASSERT_TRUE(CashierDesk::cashierDesk[1]);
  AICus& c = SpawnCustomer();
  StepSteps(1);
  Stock(0, ItemType::i11, c.goodsWanted());
  ASSERT_TRUE(StepUntil([&] { return c.shelvesToVisit().empty(); }));
  EXPECT_EQ(c.chosenDesk(), 1);
  EXPECT_EQ(c.tarPos, game::AIAllPos::aipos->cashierDesk[1]);
  ASSERT_TRUE(StepUntil([&] { return CashierDesk::cashierDesk[1]->nowCus.get() == &c; }));
  EXPECT_FALSE(desk->nowCus);
}

TEST_F(SaleRoadTest, AHiddenDeskIsPassedOver) {
  // Desk 0 belongs to a level on its way out; desk 1, far away, is the one in play.
  engine::GameObject* far = world.Instantiate(game::kCashierDeskTemplates[1], &level->transform());
  far->transform().SetLocalPosition(vec3(30.0f, 0.0f, 30.0f));
  // The desk is hidden, not destroyed, so the choice has to ask for more than whether a desk
  // exists.
  desk->gameObject().SetActive(false);
  StepSteps(1);
  AICus& c = SpawnCustomer();
  StepSteps(1);
  Stock(0, ItemType::i11, c.goodsWanted());
  ASSERT_TRUE(StepUntil([&] { return c.shelvesToVisit().empty(); }));
  EXPECT_EQ(c.chosenDesk(), 1);
}

TEST_F(SaleRoadTest, WithNoDeskBuiltADoneCustomerWaitsAtTheStand) {
  world.Destroy(&desk->gameObject());
  AICus& c = SpawnCustomer();
  StepSteps(1);
  Stock(0, ItemType::i11, c.goodsWanted());
  ASSERT_TRUE(StepUntil([&] { return c.shelvesToVisit().empty(); }));
  // The change of range marks the arrival at the checkout stand, as it does when there is a desk.
  ASSERT_TRUE(StepUntil([&] { return c.checkRange == AICus::kCheckoutRange; }));
  StepSteps(200);
  EXPECT_FALSE(c.leaving());
  // It goes on waiting in its arrived state instead of walking out with unpaid goods.
  EXPECT_TRUE(c.collect);
}

}  // namespace
