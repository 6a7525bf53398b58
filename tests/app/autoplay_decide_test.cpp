// The autoplayer's choices on hand-made shops: what it goes for, in which order, and when it
// keeps at what it started.
#include <gtest/gtest.h>

#include <set>

#include "app/autoplay/decide.h"

namespace {

using app::autoplay::Area;
using app::autoplay::Decide;
using app::autoplay::Goal;
using app::autoplay::Interrupts;
using app::autoplay::Refresh;
using app::autoplay::ShopView;
using app::autoplay::Task;
using engine::vec2;
using engine::vec3;
using game::ItemType;

// The centre lies on the floor at y 0, so the tests can tell which target was chosen by comparing
// `centre` alone.
Area At(float x, float z) {
  return Area{vec3(x, 0.0f, z), vec2(1.0f)};
}

// A player at the origin with an empty hand and `wallet` coins.
ShopView Shop(int wallet) {
  // `player` starts out empty and has to be emplaced before the wallet is set. The shop's lists
  // stay empty, so each test adds just the things it wants the decision to weigh.
  ShopView view;
  view.player.emplace();
  view.player->wallet = wallet;
  return view;
}

// Every call builds a new generator from the seed, so two calls on the same view start from the
// same random state. That lets a test check the task in one call and the area in the next as if
// they were one decision.
Goal DecideOnce(const ShopView& view, std::uint64_t seed = 1) {
  std::mt19937_64 rng(seed);
  return Decide(view, rng);
}

TEST(AutoplayDecide, GoesForMoneyWhenItCannotAffordTheOfferedPad) {
  struct Case {
    int wallet;
    int pileCount;
    bool customerWaiting;
    Task expected;
  };
  const vec3 pad(10, 0, 0), pile(-10, 0, 5), desk(-10, 0, -5);
  const int kPrice = 20;
  // The second and third rows differ only in the wallet: 10 + 12 = 22 covers the price of 20, so
  // the pile is fetched ahead of the customer, while 5 + 12 = 17 does not, so the customer wins.
  const Case cases[] = {
      {5, app::autoplay::kPileWorthAWalk, true, Task::CollectMoney},  // a pile worth the walk
      {10, 12, true, Task::CollectMoney},                             // a pile that pays for the pad
      {5, 12, true, Task::Serve},                                     // neither: the customer first
      {5, 12, false, Task::CollectMoney},                             // and then the small pile
      {kPrice, 12, true, Task::BuyPad},                               // exactly the price: buy
      {kPrice + 5, 12, true, Task::BuyPad},
      {5, 0, false, Task::SaveUp},  // nothing to collect, nothing to do: pay in what there is
  };
  for (const Case& c : cases) {
    ShopView view = Shop(c.wallet);
    view.pads.push_back({At(pad.x, pad.z), game::TriggerType::itemDesk, 1, kPrice, false});
    view.piles.push_back({At(pile.x, pile.z), c.pileCount});
    // The first flag says that a hired cashier runs the desk. It is false here, so a waiting
    // customer needs the player.
    view.desks.push_back({At(desk.x, desk.z), false, c.customerWaiting});
    const Goal g = DecideOnce(view);
    EXPECT_EQ(g.task, c.expected) << "wallet " << c.wallet << ", pile " << c.pileCount;
    // Buying and saving up both send the player to the pad, so `pad` is the right place for either
    // of them.
    const vec3 where = c.expected == Task::CollectMoney ? pile : c.expected == Task::Serve ? desk : pad;
    EXPECT_EQ(g.area.centre, where) << "wallet " << c.wallet << ", pile " << c.pileCount;
  }
}

TEST(AutoplayDecide, BuysStationsAndHiresBeforeUpgradesOfASimilarPrice) {
  // 200 coins cover the upgrade at 180 but not the desk at 300. Buying the upgrade would leave 20
  // and push the desk far off, so the choice is to save.
  ShopView view = Shop(200);
  view.pads.push_back({At(10, 0), game::TriggerType::workerLevel3, 0, 180, false});
  view.pads.push_back({At(-10, 0), game::TriggerType::makerDesk, 4, 300, false});
  Goal g = DecideOnce(view);
  EXPECT_EQ(g.task, Task::SaveUp) << "the upgrade is affordable, the desk is wanted";
  EXPECT_EQ(g.area.centre, vec3(-10, 0, 0));
  // At 50 the upgrade takes a quarter of the wallet, and the same two pads now give the opposite
  // answer.
  view.pads[0].price = 50;
  g = DecideOnce(view);
  EXPECT_EQ(g.task, Task::BuyPad) << "a cheap upgrade is worth it";
  EXPECT_EQ(g.area.centre, vec3(10, 0, 0));
}

TEST(AutoplayDecide, WorksDownThePriorityList) {
  // Each case adds one more pressing thing to the shop of the case before.
  ShopView view = Shop(3);
  view.player->carried = {ItemType::i10};
  view.spawners.push_back({At(0, 10), ItemType::i10, 2});
  // This shelf holds 1 of 6 and the next one 0 of 6. The emptier shelf takes another kind, so the
  // item in the hand settles where to go.
  view.shelves.push_back({At(5, 5), ItemType::i10, 1, 6});
  view.shelves.push_back({At(-5, 5), ItemType::i11, 0, 6});
  view.makers.push_back({At(-8, 8), At(-4, 8), ItemType::i10, ItemType::i11, 0, 4, 1, false});
  EXPECT_EQ(DecideOnce(view).task, Task::Stock) << "carried wool goes to the wool shelf";
  EXPECT_EQ(DecideOnce(view).area.centre, vec3(5, 0, 5));

  // The hand is still loaded, so this shows that a waiting customer outranks stocking.
  view.desks.push_back({At(0, -8), false, true});
  EXPECT_EQ(DecideOnce(view).task, Task::Serve);

  view.piles.push_back({At(2, -8), app::autoplay::kPileWorthAWalk});
  EXPECT_EQ(DecideOnce(view).task, Task::CollectMoney);

  // The price of 3 equals the wallet, which makes the pad affordable without the pile.
  view.pads.push_back({At(10, -10), game::TriggerType::spawner, 0, 3, false});
  EXPECT_EQ(DecideOnce(view).task, Task::BuyPad);

  view.thieves.push_back({vec3(20, 0, 20), true});
  EXPECT_EQ(DecideOnce(view).task, Task::ChaseThief);
  EXPECT_EQ(DecideOnce(view).area.centre, vec3(20, 0, 20));

  // A hired cashier serves alone, a small pile waits, a thief walking in is no chase yet.
  view = Shop(0);
  // `Shop(0)` has dropped everything added above. With a cashier at the desk the waiting customer
  // is no errand, and the pile is one coin short of being worth a walk by itself.
  view.desks.push_back({At(0, -8), true, true});
  view.piles.push_back({At(2, -8), app::autoplay::kPileWorthAWalk - 1});
  view.thieves.push_back({vec3(20, 0, 20), false});
  EXPECT_EQ(DecideOnce(view).task, Task::CollectMoney) << "nothing else to do: the small pile";
  // The pile stays in the list with a count of 0, so an entry alone must not be taken as something
  // to collect.
  view.piles.back().count = 0;
  EXPECT_EQ(DecideOnce(view).task, Task::Wait);
}

TEST(AutoplayDecide, FetchesForTheShortestShelf) {
  ShopView view = Shop(0);
  view.spawners.push_back({At(0, 10), ItemType::i10, 3});
  view.makers.push_back({At(-8, 8), At(-4, 8), ItemType::i10, ItemType::i11, 0, 4, 2, false});
  // This shelf lacks 2 of its 6 and the next one lacks 5, so the goods for the second are fetched
  // first. They lie at the maker's output, not at its input.
  view.shelves.push_back({At(5, 5), ItemType::i10, 4, 6});
  view.shelves.push_back({At(-5, 5), ItemType::i11, 1, 6});
  Goal g = DecideOnce(view);
  EXPECT_EQ(g.task, Task::Fetch);
  EXPECT_EQ(g.kind, ItemType::i11);
  EXPECT_EQ(g.area.centre, vec3(-4, 0, 8)) << "the yarn desk's output";

  // The desk has made nothing yet: fetch what it lacks.
  view.makers[0].outputCount = 0;
  g = DecideOnce(view);
  EXPECT_EQ(g.kind, ItemType::i10);
  EXPECT_EQ(g.area.centre, vec3(0, 0, 10));

  // A full shelf needs nothing, and with nothing anywhere to pick up there is no errand.
  view.shelves[1].count = 6;
  view.shelves[0].count = 6;
  // Only a fetch is ruled out here; any other task passes.
  EXPECT_NE(DecideOnce(view).task, Task::Fetch);
}

TEST(AutoplayDecide, EquallyShortShelvesAreChosenByTheSeed) {
  ShopView view = Shop(0);
  view.spawners.push_back({At(-6, 10), ItemType::i10, 3});
  view.spawners.push_back({At(6, 10), ItemType::i20, 3});
  view.shelves.push_back({At(-6, 5), ItemType::i10, 2, 6});
  view.shelves.push_back({At(6, 5), ItemType::i20, 2, 6});
  // The two shelves both hold 2 of 6, so neither is shorter. Each has its own spawner at x -6 or
  // 6, and x alone tells the picks apart; both values must turn up within 20 seeds.
  std::set<float> picked;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const Goal g = DecideOnce(view, seed);
    EXPECT_EQ(g.area.centre, DecideOnce(view, seed).area.centre) << "a seed decides the same way every time";
    picked.insert(g.area.centre.x);
  }
  EXPECT_EQ(picked, (std::set<float>{-6.0f, 6.0f}));
}

TEST(AutoplayDecide, FinishesAnErrandUnlessSomethingUrgentComesUp) {
  ShopView view = Shop(0);
  view.player->capacity = 4;
  view.player->carried = {ItemType::i10};
  view.spawners.push_back({At(0, 10), ItemType::i10, 2});
  view.shelves.push_back({At(5, 5), ItemType::i10, 0, 6});
  // This goal is built by hand to stand for an errand already under way, since `Decide` knows only
  // the shop and would not choose it here.
  Goal fetch;
  fetch.task = Task::Fetch;
  fetch.kind = ItemType::i10;
  fetch.area = At(0, 10);

  // Stocking waits until the hand is full or the spawner empty.
  const Goal next = DecideOnce(view);
  ASSERT_EQ(next.task, Task::Stock);
  // The result may be empty, so it is asserted before the next line dereferences it. With 1 of 4
  // carried and 2 ready, the fetch still holds.
  ASSERT_TRUE(Refresh(fetch, view));
  EXPECT_FALSE(Interrupts(next, *Refresh(fetch, view)));

  view.player->carried.assign(4, ItemType::i10);
  EXPECT_FALSE(Refresh(fetch, view)) << "a full hand ends the fetch";
  // The hand goes back to one item so that the empty spawner alone can end the fetch.
  view.player->carried = {ItemType::i10};
  view.spawners[0].ready = 0;
  EXPECT_FALSE(Refresh(fetch, view)) << "so does an empty spawner";

  view.spawners[0].ready = 2;
  view.thieves.push_back({vec3(3, 0, 3), true});
  EXPECT_TRUE(Interrupts(DecideOnce(view), fetch)) << "a thief does not wait";
}

TEST(AutoplayDecide, KeepsPayingAPadUntilItIsPaidOrTheWalletIsEmpty) {
  ShopView view = Shop(4);
  view.pads.push_back({At(10, 0), game::TriggerType::makerDesk, 0, 20, false});
  // Only `Refresh` is exercised here. The wallet of 4 is far below the price of 20, yet a payment
  // already begun goes on.
  Goal pay;
  pay.task = Task::BuyPad;
  pay.area = At(10, 0);
  EXPECT_TRUE(Refresh(pay, view)) << "once on the pad it pays what it has";
  view.pads[0].locked = true;
  ASSERT_TRUE(Refresh(pay, view));
  EXPECT_TRUE(Refresh(pay, view)->locked) << "a locked pad asks for a step off and on";
  view.player->wallet = 0;
  EXPECT_FALSE(Refresh(pay, view));
  // The coins are restored so that the missing pad, not an empty wallet, is what ends the goal.
  view.player->wallet = 4;
  view.pads.clear();
  EXPECT_FALSE(Refresh(pay, view)) << "paid pads are no longer offered";
}

}  // namespace
