/*
 * Checks a customer's life in the shop on a stepped world: which goods it orders, how it takes
 * them from the shelf, what it wears afterwards, and how the spawner paces arrivals. A test builds
 * a shop, sets the unlock value in the save record, spawns a customer and runs one step before
 * reading its order. Goods then reach the shelves through Stock, and the test steps until the
 * customer has arrived or finished its visits. The unlock value has to be set before the spawn,
 * since the order is drawn from it as the customer starts. The spawner tests step by display
 * frames instead, to count its delay exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/prefeb_need.h"
#include "game/core/process.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/production/put_down.h"
#include "tests/game/npc/sale_fixture.h"

namespace {

using engine::vec3;
using game::AICus;
using game::AllCustomer;
using game::ItemType;

class CustomerTest : public npc_test::SaleTest {
 protected:
  void SetItemUnlock(float u) { game::Process::normalData->itemUnlock = u; }

  // Customers born one after the other, each gone before the next starts unless `keep`.
  struct Order {
    int goods;
    // A set drops the order of the visit, so tests can ask which shelves are wanted but not which
    // comes first.
    std::set<int> shelves;
    bool special;
  };
  // The step after each spawn lets the customer draw its order, and the values are copied out
  // before Destroy ends the life of the reference. With `keep` false a second step completes the
  // removal, so each new customer starts without the previous one.
  std::vector<Order> Orders(int count, bool keep) {
    std::vector<Order> orders;
    for (int i = 0; i < count; ++i) {
      AICus& c = SpawnCustomer();
      StepSteps(1);
      const std::vector<int>& visit = c.shelvesToVisit();
      orders.push_back({c.goodsWanted(), std::set<int>(visit.begin(), visit.end()), c.special()});
      if (!keep) {
        world.Destroy(&c.gameObject());
        StepSteps(1);
      }
    }
    return orders;
  }

  // Returns the indices of the active outfit children rather than just one, so that comparing with
  // a single-element list also fails when two outfits show at once or none does.
  static std::vector<int> ShownOutfits(AICus& c) {
    std::vector<int> shown;
    engine::Transform* outfits = c.outfits.get();
    for (int i = 0; i < outfits->childCount(); ++i) {
      if (outfits->GetChild(i)->gameObject().activeSelf()) shown.push_back(i);
    }
    return shown;
  }
  static std::size_t BodyMaterials(AICus& c) { return c.body->materials().size(); }
};
TEST_F(CustomerTest, OrdersFollowTheGoodsOnOffer) {
  BuildShop({ItemType::i11, ItemType::i12});
  struct Case {
    float itemUnlock;
    int maxGoods;
    std::set<int> allowedShelves;
  };
  // Each row gives the unlock value, the largest order and the shelves it may name. At 0 an order
  // is 2 or 3 goods from shelf 0; at 2 it is 2 to 5 goods from shelves 0 and 1.
  const Case cases[] = {{0.0f, 3, {0}}, {1.0f, 4, {0}}, {2.0f, 5, {0, 1}}};
  for (const Case& c : cases) {
    SetItemUnlock(c.itemUnlock);
    std::set<int> goodsSeen;
    // Orders are random, so 40 draws are taken to make it very likely that each allowed count
    // turns up at least once.
    for (const Order& order : Orders(40, false)) {
      EXPECT_GE(order.goods, AICus::kMinGoods) << "itemUnlock " << c.itemUnlock;
      EXPECT_LE(order.goods, c.maxGoods) << "itemUnlock " << c.itemUnlock;
      goodsSeen.insert(order.goods);
      for (int shelf : order.shelves) EXPECT_TRUE(c.allowedShelves.count(shelf)) << "shelf " << shelf;
      EXPECT_FALSE(order.special);
    }
    // Every count from 2 to n + 3 comes up.
    EXPECT_EQ(static_cast<int>(goodsSeen.size()), c.maxGoods - 1) << "itemUnlock " << c.itemUnlock;
  }
}

// At 1.5 ordinary orders stay on shelf 0, while the half lets one living customer be special and
// want shelf 1 as well. All thirty are kept alive so that the first holds that place against the
// other 29.
TEST_F(CustomerTest, AHalfValueMakesExactlyOneSpecialCustomerAtATime) {
  BuildShop({ItemType::i11, ItemType::i12});
  SetItemUnlock(1.5f);
  std::vector<Order> alive = Orders(30, true);
  ASSERT_TRUE(alive.front().special);
  EXPECT_TRUE(AllCustomer::specilCus);
  for (std::size_t i = 1; i < alive.size(); ++i) {
    EXPECT_FALSE(alive[i].special);
    EXPECT_EQ(alive[i].shelves, std::set<int>{0});
  }

  // Once the special one is gone, the next customer to start takes its place.
  engine::Transform* container = spawner->container.get();
  // Child 0 is the special customer, because customers are added to the container in birth order
  // and none has been removed yet. The 29 ordinary ones stay in the shop.
  world.Destroy(&container->GetChild(0)->gameObject());
  StepSteps(1);
  EXPECT_FALSE(AllCustomer::specilCus);
  bool sawShelfOne = false;
  for (const Order& next : Orders(20, false)) {
    EXPECT_TRUE(next.special) << "each one is gone before the next starts";
    if (next.shelves.count(1)) sawShelfOne = true;
  }
  EXPECT_TRUE(sawShelfOne) << "special customers may want the newest shelf";
}

TEST_F(CustomerTest, OrdersStayInsideTheShelfPlacesOfTheLevel) {
  // The record offers nine shelves; the level has places for two.
  BuildShop({ItemType::i11, ItemType::i12}, 2);
  // With two places the limit is 2 + 3 = 5 goods and shelf numbers 0 and 1, although the record
  // alone would allow far more.
  SetItemUnlock(9.0f);
  for (const Order& order : Orders(40, false)) {
    EXPECT_LE(order.goods, 5);
    for (int shelf : order.shelves) EXPECT_LT(shelf, 2);
  }
}

TEST_F(CustomerTest, ShowsTheFirstShelfsCountAndIconAndWalksThere) {
  BuildShop({ItemType::i11, ItemType::i12});
  // An unlock value of 1 keeps the whole order on shelf 0, so the count shown for the first shelf
  // equals the total still wanted.
  SetItemUnlock(1.0f);
  AICus& c = SpawnCustomer();
  StepSteps(1);
  EXPECT_EQ(c.showText->text, std::to_string(c.goodsWanted()));
  // Shelf 0 sells yarn here: the wish shows yarn, whatever the shelf's number.
  EXPECT_EQ(c.image->sprite, game::PrefebNeed::cSprites[game::ToIndex(ItemType::i11)]);
  EXPECT_EQ(c.tarPos, ShelfStand(0));
  // The customer has already lived one step and may have begun to walk, hence the tolerance around
  // the door's z of -14.
  EXPECT_NEAR(c.transform().position().z, -14.0f, 0.3f) << "born at the door";
}

// Every good has a wish icon of its own, in a colour of its own; the last wish, paying, too.
TEST_F(CustomerTest, EveryGoodHasAWishIconAndColourOfItsOwn) {
  const auto& sprites = game::PrefebNeed::cSprites;
  ASSERT_EQ(sprites.size(), static_cast<std::size_t>(AICus::kShelfKinds) + 1);
  std::set<engine::SpriteShape> shapes;
  std::set<std::vector<float>> tints;
  for (const engine::Sprite& s : sprites) {
    shapes.insert(s.shape);
    tints.insert({s.tint.r, s.tint.g, s.tint.b});
  }
  EXPECT_EQ(shapes.size(), sprites.size());
  EXPECT_EQ(tints.size(), sprites.size());
}

TEST_F(CustomerTest, TakesOneGoodEveryElevenArrivalStepsAndWaitsAtAnEmptyShelf) {
  BuildShop({ItemType::i11});
  SetItemUnlock(1.0f);
  AICus& c = SpawnCustomer();
  StepSteps(1);
  const int wanted = c.goodsWanted();
  Stock(0, ItemType::i11, 1);
  ASSERT_TRUE(StepUntil([&] { return c.collect; }));
  // Steps (counted from arrival) in which the customer took a good.
  int step = 0;
  // The step counter lives outside the lambda, so the takes of both watch calls share one time
  // line and can be subtracted from each other.
  std::vector<int> takes;
  auto watch = [&](int steps) {
    // Watching ends early once nothing more is wanted, so the step limit is only an upper bound.
    for (int i = 0; i < steps && c.goodsWanted() > 0; ++i) {
      const int before = c.goodsWanted();
      StepSteps(1);
      ++step;
      if (c.goodsWanted() < before) takes.push_back(step);
    }
  };
  // Eighty steps leave room for about seven attempts, yet just one good is in stock, so exactly
  // one take may be recorded.
  watch(80);
  ASSERT_EQ(takes.size(), 1u);
  EXPECT_LE(takes[0], 11) << "the first attempt comes within 11 arrival steps";
  EXPECT_EQ(c.showText->text, std::to_string(wanted - 1));
  EXPECT_TRUE(c.anm->GetBool(AICus::kHand));
  EXPECT_TRUE(c.collect) << "the empty shelf keeps it waiting";

  Stock(0, ItemType::i11, wanted - 1);
  watch(200);
  ASSERT_EQ(static_cast<int>(takes.size()), wanted);
  // The eleven-step rhythm keeps running while the shelf is empty. If the first take is at step 11
  // and stock returns after step 80, the next attempt is at step 88, and 88 - 11 = 77 is a
  // multiple of 11.
  EXPECT_EQ((takes[1] - takes[0]) % 11, 0);
  for (std::size_t i = 2; i < takes.size(); ++i) EXPECT_EQ(takes[i] - takes[i - 1], 11);
  EXPECT_EQ(shelves[0]->count(), 0);
}

TEST_F(CustomerTest, GoodsLandStackedInTheHandSlotsInCarriedLook) {
  BuildShop({ItemType::i11});
  SetItemUnlock(1.0f);
  AICus& c = SpawnCustomer();
  StepSteps(1);
  const int wanted = c.goodsWanted();
  Stock(0, ItemType::i11, wanted);
  ASSERT_TRUE(StepUntil([&] { return c.shelvesToVisit().empty(); }));
  StepSteps(30);  // the last move into the hand ends
  for (int i = 0; i < wanted; ++i) {
    engine::Transform* slot = c.Hand()->GetChild(i);
    ASSERT_EQ(slot->childCount(), 1) << "slot " << i;
    const engine::Transform* good = slot->GetChild(0);
    // The first good already lies one kStackStep above kStackBase, so slot i is i + 1 steps up.
    EXPECT_NEAR(good->localPosition().y, AICus::kStackBase + AICus::kStackStep * static_cast<float>(i + 1), 1e-3f);
    EXPECT_NEAR(good->localPosition().z, AICus::kStackForward, 1e-3f);
    // A good has one child per kind, found by the kind's index; below it child 0 is the look when
    // carried and child 1 must be hidden.
    const engine::Transform* look = good->GetChild(game::ToIndex(ItemType::i11));
    EXPECT_TRUE(look->GetChild(0)->gameObject().activeSelf()) << "carried look";
    EXPECT_FALSE(look->GetChild(1)->gameObject().activeSelf());
  }
  EXPECT_EQ(c.Hand()->GetChild(wanted)->childCount(), 0);
}

TEST_F(CustomerTest, TheFirstMadeGoodDecidesTheClothes) {
  struct Case {
    ItemType kind;
    int outfit;
    std::size_t materials;
  };
  // Each row gives the kind taken, the index of the one outfit that must show and the number of
  // materials on the body afterwards.
  const Case cases[] = {{ItemType::i11, 3, 1}, {ItemType::i12, 0, 2}, {ItemType::i21, 4, 2},
                        {ItemType::i22, 1, 2}, {ItemType::i31, 2, 1}, {ItemType::i32, 2, 1}};
  BuildShop({ItemType::i11});
  SetItemUnlock(0.0f);  // every order from shelf 0, whatever the goods on it
  for (const Case& c : cases) {
    AICus& customer = SpawnCustomer();
    StepSteps(1);
    // Stocking exactly what is wanted empties the order, so the wait below can end and no good is
    // left over to dress the next customer.
    Stock(0, c.kind, customer.goodsWanted());
    ASSERT_TRUE(StepUntil([&] { return customer.shelvesToVisit().empty(); })) << game::ItemTypeName(c.kind);
    EXPECT_EQ(ShownOutfits(customer), std::vector<int>{c.outfit}) << game::ItemTypeName(c.kind);
    EXPECT_EQ(BodyMaterials(customer), c.materials) << game::ItemTypeName(c.kind);
    EXPECT_FALSE(customer.waitingForClothes());
    world.Destroy(&customer.gameObject());
    StepSteps(1);
  }
}

TEST_F(CustomerTest, RawGoodsKeepTheWishToChange) {
  BuildShop({ItemType::i11});
  SetItemUnlock(0.0f);
  AICus& c = SpawnCustomer();
  StepSteps(1);
  // One raw good is taken and counts towards the order, but it neither changes the outfit nor uses
  // up the wish; the i21 goods that follow still bring outfit 4.
  Stock(0, ItemType::i20, 1);
  ASSERT_TRUE(StepUntil([&] { return shelves[0]->count() == 0; }));
  EXPECT_EQ(ShownOutfits(c), std::vector<int>{AICus::kEverydayOutfit});
  EXPECT_TRUE(c.waitingForClothes());
  Stock(0, ItemType::i21, c.goodsWanted());
  ASSERT_TRUE(StepUntil([&] { return c.shelvesToVisit().empty(); }));
  EXPECT_EQ(ShownOutfits(c), std::vector<int>{4});

  // A customer the spawner did not ask to try clothes on keeps its own.
  AICus& plain = SpawnCustomer(false);
  StepSteps(1);
  // The first customer is still in the shop but has no shelves left to visit, so it cannot take
  // these goods.
  Stock(0, ItemType::i12, plain.goodsWanted());
  ASSERT_TRUE(StepUntil([&] { return plain.shelvesToVisit().empty(); }));
  EXPECT_EQ(ShownOutfits(plain), std::vector<int>{AICus::kEverydayOutfit});
  EXPECT_EQ(BodyMaterials(plain), 1u);
}

// The spawner's frames are frames of a 60 Hz display: at 120 Hz every count takes twice the frames.
class SpawnPaceTest : public CustomerTest, public ::testing::WithParamInterface<int> {
 protected:
  int PerFrame() const { return GetParam() / 60; }  // rendered frames per 60 Hz frame
  // Steps the world by one display frame rather than by the fixture's 0.02 s step, since the
  // spawner's delay is measured against the display rate.
  void Frame() { world.Step(1.0f / static_cast<float>(GetParam())); }
};

INSTANTIATE_TEST_SUITE_P(DisplayRates, SpawnPaceTest, ::testing::Values(60, 120));

TEST_P(SpawnPaceTest, SpawnerWaitsFortyFramesThenSpawnsOneAFrame) {
  BuildShop({ItemType::i11});
  SetItemUnlock(1.0f);
  game::Process::normalData->cusNum = 5;
  const int r = PerFrame();
  std::vector<int> counts;
  for (int frame = 1; frame <= 46 * r; ++frame) {
    Frame();
    // Index n holds the count after frame n + 1. At 120 Hz, r is 2, so the 60 Hz frame 40 ends at
    // index 79.
    counts.push_back(spawner->cusNum());
  }
  EXPECT_EQ(counts[40 * r - 1], 0) << "frame 40";
  EXPECT_EQ(counts[41 * r - 1], 1) << "frame 41";
  EXPECT_EQ(counts[45 * r - 1], 5) << "frame 45";
  EXPECT_EQ(counts.back(), 5) << "the maximum holds";
  EXPECT_EQ(AllCustomer::historyNum, 5);
  for (engine::Transform* c : spawner->container.get()->children()) {
    EXPECT_TRUE(c->gameObject().GetComponent<AICus>()->waitingForClothes());
  }

  // At the maximum the count starts again: a gap is filled 41 frames later.
  world.Destroy(&spawner->container.get()->GetChild(0)->gameObject());
  int frames = 0;
  // The count is still 5 before the first frame because the removal is pending, so the body must
  // run once before the condition is tested. At 120 Hz the gap closes after 1 + 82 = 83 frames,
  // well under the cap of 200.
  do {
    Frame();
    ++frames;
  } while (spawner->cusNum() < 5 && frames < 200);
  // Frame 1 still counts the removed one (it goes at that frame's end); 41 frames follow.
  EXPECT_EQ(frames, 1 + 41 * r);
}

TEST_F(CustomerTest, AMissingCustomerTemplateIsToldOnceAndSpawnsNothing) {
  BuildShop({ItemType::i11});
  spawner->cusPFs = {"NoSuchCustomer"};
  game::Process::normalData->cusNum = 2;
  // A hundred steps are 2 s, or 120 frames at 60 Hz, long past the wait of forty, so the spawner
  // has had time to try more than once while the message may appear only once.
  StepSteps(100);
  EXPECT_EQ(spawner->cusNum(), 0);
  EXPECT_EQ(world.log().Count("no customer template 'NoSuchCustomer'"), 1u);
}

}  // namespace
