/*
 * Checks how a desk's money pile grows by payments, empties into the wallet and stays in step with
 * the save record. SavedPile writes a count into the record and waits until the pile has rebuilt
 * itself from it; InsMoney then adds money, and CollectFor stands a body in the pile and notes
 * when coins arrive. Many tests compare three views of one amount: onTable, the desk's deskCoin
 * entry and shownCount, of which only the last is bounded. Time runs in physics steps of 0.02 s,
 * so collection times are exact step numbers.
 */
#include "game/money/money_trigger.h"

#include <limits>
#include <vector>

#include "engine/core/transform.h"
#include "game/content/money_templates.h"
#include "game/content/player_template.h"
#include "game/core/process.h"
#include "tests/game/money/money_fixture.h"

namespace money_test {
namespace {

using engine::vec3;
using game::MoneyTrigger;
using game::NormalData;
using game::Process;

class MoneyTriggerTest : public MoneyTest {
 protected:
  // Steps while `body` stands in the pile; the step numbers (from 1) in which a coin came in.
  std::vector<int> CollectFor(MoneyTrigger& pile, engine::Transform& body, int steps) {
    // The body is left in the pile on return, so a caller that wants collection to end must move
    // it away.
    body.SetPosition(pile.transform().position());
    std::vector<int> paidAt;
    for (int step = 1; step <= steps; ++step) {
      const int before = coins();
      StepSteps(1);
      // A step that brings in several coins is listed once for each, so the size of the result is
      // the number of coins, not of paying steps.
      for (int c = before; c < coins(); ++c) paidAt.push_back(step);
    }
    return paidAt;
  }

  // Steps between neighbouring coins: {1, 6, 11} gives {5, 5}, and fewer than two coins give an
  // empty list.
  static std::vector<int> Gaps(const std::vector<int>& at) {
    std::vector<int> gaps;
    for (std::size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
    return gaps;
  }

  // The count has to be in the record before the rebuild reads it, and the wait runs 0.1 s past
  // the delay so that the rebuild is over on return. The index is unchecked, so `num` must be an
  // existing entry; the default record has two.
  MoneyTrigger& SavedPile(int count, int num = 0) {
    Process::normalData->deskCoin[static_cast<std::size_t>(num)] = count;
    MoneyTrigger& pile = MakeDesk(num);
    StepSeconds(MoneyTrigger::kShowMoneyDelay + 0.1f);
    return pile;
  }
};

TEST_F(MoneyTriggerTest, PaymentOfThreeOntoTwoFliesFromAbovePayerToSlotsTwoToFourAndSavesFive) {
  MoneyTrigger& pile = SavedPile(2);
  engine::Transform& payer = MakeBody("Customer");
  payer.SetPosition(vec3(-3.0f, 0.0f, 8.0f));

  pile.InsMoney(3, payer);

  EXPECT_EQ(pile.onTable, 5);
  EXPECT_EQ(Process::normalData->deskCoin, (std::vector<int>{5, 0}));
  ASSERT_EQ(pile.shownCount(), 5);
  // No step has run since the payment, so the three new objects, children 2 to 4, are still at
  // their starting point 4 above the payer.
  for (int k = 2; k < 5; ++k) {
    EXPECT_EQ(pile.transform().GetChild(k)->position(), payer.position() + vec3(0.0f, 4.0f, 0.0f)) << k;
  }
  StepSeconds(MoneyTrigger::kFlyTime + 0.05f);
  for (int k = 0; k < 5; ++k) {
    const vec3 at = pile.transform().GetChild(k)->position();
    EXPECT_NEAR(glm::distance(at, pile.SlotPosition(k)), 0.0f, 1e-4f) << k;
  }
  // Slot k is the desk's slot marker k.
  const engine::Transform& markers = *pile.slots;
  EXPECT_EQ(pile.SlotPosition(3), markers.GetChild(3)->position());

  // A payment of zero or less must change neither the count nor the objects.
  for (int nothing : {0, -4}) {
    pile.InsMoney(nothing, payer);
    EXPECT_EQ(pile.onTable, 5);
    EXPECT_EQ(pile.shownCount(), 5);
  }
}

TEST_F(MoneyTriggerTest, MoneyBeyondTheMarkersLiesOnTheFirstOnesAgainAndLeavesNewestFirst) {
  MoneyTrigger& pile = SavedPile(0);
  const engine::Transform& markers = *pile.slots;
  const int slots = markers.childCount();
  // Two more than there are markers: with n markers, objects n and n + 1 share markers 0 and 1
  // with the first two.
  pile.InsMoney(slots + 2, pile.transform());
  StepSeconds(MoneyTrigger::kFlyTime + 0.05f);
  EXPECT_NEAR(glm::distance(pile.transform().GetChild(slots)->position(), markers.GetChild(0)->position()), 0.0f,
              1e-4f);
  EXPECT_NEAR(glm::distance(pile.transform().GetChild(slots + 1)->position(), markers.GetChild(1)->position()), 0.0f,
              1e-4f);

  engine::Transform& player = MakeBody("PlayerRoot", "Player");
  // Taken before the collection, because the object then leaves the pile for the player and can no
  // longer be found by its index here.
  engine::GameObject* newest = &pile.transform().GetChild(slots + 1)->gameObject();
  CollectFor(pile, player, 1);
  EXPECT_EQ(newest->transform().parent(), &player);
  EXPECT_EQ(pile.shownCount(), slots + 1);
}

TEST_F(MoneyTriggerTest, CollectionSpeedsUpByTheTableAndPaysOneCoinPerObject) {
  MoneyTrigger& pile = SavedPile(20);
  engine::Transform& player = MakeBody("PlayerRoot", "Player");
  StepSteps(10);  // a long idle time before the player arrives

  const std::vector<int> paidAt = CollectFor(pile, player, 60);

  ASSERT_EQ(paidAt.size(), 20u);
  EXPECT_EQ(paidAt.front(), 1);  // at once
  // Twenty coins leave 19 gaps. They add up to 39 steps, so the last coin comes at step 40 and the
  // remaining 20 of the 60 steps must pay nothing.
  const std::vector<int> expected{5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(Gaps(paidAt), expected);
  EXPECT_EQ(coins(), 20);
  EXPECT_EQ(pile.onTable, 0);
  EXPECT_EQ(Process::normalData->deskCoin[0], 0);

  // The collected objects fly up to the player, shrink and are gone shortly after.
  StepSeconds(MoneyTrigger::kCollectDestroyDelay + 0.05f);
  EXPECT_EQ(pile.shownCount(), 0);
  EXPECT_EQ(player.childCount(), 0);

  // An empty pile ignores the player.
  StepSteps(20);
  EXPECT_EQ(coins(), 20);
  EXPECT_EQ(pile.onTable, 0);
}

TEST_F(MoneyTriggerTest, CollectedMoneyRisesAboveTheBodyAndShrinks) {
  MoneyTrigger& pile = SavedPile(1);
  engine::Transform& player = MakeBody("PlayerRoot", "Player");
  StepSteps(10);
  // World scale, so the value can still be compared after the object has changed its parent.
  const float scale = pile.transform().GetChild(0)->lossyScale().x;
  CollectFor(pile, player, 1);
  ASSERT_EQ(player.childCount(), 1);
  engine::Transform& flying = *player.GetChild(0);
  // This stops at the end of the flight. The object is destroyed after kCollectDestroyDelay, and
  // the reference to it must not be used beyond that.
  StepSeconds(MoneyTrigger::kCollectTime);
  EXPECT_NEAR(glm::distance(flying.localPosition(), MoneyTrigger::kCollectTarget), 0.0f, 1e-3f);
  EXPECT_NEAR(flying.lossyScale().x, scale * MoneyTrigger::kCollectScale, 1e-3f);
}

TEST_F(MoneyTriggerTest, SteppingOutAndBackInRestartsTheSlowRhythm) {
  MoneyTrigger& pile = SavedPile(12);
  engine::Transform& player = MakeBody("PlayerRoot", "Player");
  StepSteps(10);
  // Fourteen steps end just before the fourth coin, which would come at step 15 after a gap of 4.
  const std::vector<int> first = CollectFor(pile, player, 14);  // collections at 1, 6, 11
  ASSERT_EQ(first.size(), 3u);
  EXPECT_FLOAT_EQ(pile.needInterval, 3.5f);

  player.SetPosition(kAway);
  StepSteps(3);
  // Leaving the pile puts the interval back to its maximum, so the next visit does not carry on
  // from 3.5.
  EXPECT_FLOAT_EQ(pile.needInterval, static_cast<float>(pile.maxInterval));

  const std::vector<int> again = CollectFor(pile, player, 12);
  // Had the faster rhythm been kept, the gaps would start at 4 instead of 5. Two visits of three
  // coins take 6 of the 12.
  EXPECT_EQ(again, (std::vector<int>{1, 6, 11}));
  EXPECT_EQ(coins(), 6);
  EXPECT_EQ(Process::normalData->deskCoin[0], 6);
}

TEST_F(MoneyTriggerTest, ThePlayerTemplateCollectsThroughItsRootBody) {
  game::RegisterPlayerTemplate(world.templates());
  MoneyTrigger& pile = SavedPile(3);
  engine::GameObject* player = world.Instantiate(game::kPlayerTemplateName);
  ASSERT_NE(player, nullptr);
  // Parked away from the pile during the wait, so that step 1 of the collection is the first
  // contact.
  player->transform().SetPosition(kAway);
  StepSteps(10);
  EXPECT_EQ(CollectFor(pile, player->transform(), 12), (std::vector<int>{1, 6, 11}));
  EXPECT_EQ(pile.onTable, 0);
}

TEST_F(MoneyTriggerTest, OnlyThePlayersRootBodyCollects) {
  MoneyTrigger& pile = SavedPile(5);
  struct Visitor {
    const char* name;
    const char* tag;
  };
  // The last two visitors carry the "Player" tag but not the name "PlayerRoot", which shows that
  // the tag alone is not enough.
  for (const Visitor& v : {Visitor{"Worker", "Worker"}, Visitor{"Customer", "Untagged"},
                           Visitor{"PlayerHand", "Player"}, Visitor{"Player", "Player"}}) {
    engine::Transform& body = MakeBody(v.name, v.tag);
    // Thirty steps are ample, since the player's first coin comes at step 1.
    EXPECT_TRUE(CollectFor(pile, body, 30).empty()) << v.name;
    // Moved out so that the next visitor stands in the pile alone.
    body.SetPosition(kAway);
  }
  EXPECT_EQ(pile.onTable, 5);
  EXPECT_EQ(pile.shownCount(), 5);
  EXPECT_EQ(coins(), 0);
}

TEST_F(MoneyTriggerTest, SavedPileOfSevenIsRebuiltHalfASecondAfterTheStart) {
  Process::normalData->deskCoin = {3, 7};
  MoneyTrigger& pile = MakeDesk(1);
  // Two steps short of the delay: the saved 7 must not be on the table yet. The five steps that
  // follow carry the pile past it.
  StepSeconds(MoneyTrigger::kShowMoneyDelay - 0.04f);
  EXPECT_EQ(pile.onTable, 0);
  EXPECT_EQ(pile.shownCount(), 0);

  StepSeconds(0.1f);
  EXPECT_EQ(pile.onTable, 7);
  ASSERT_EQ(pile.shownCount(), 7);
  // Exact equality, with no tolerance: rebuilt money is placed on its slots and does not fly there
  // as a payment does.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(pile.transform().GetChild(k)->position(), pile.SlotPosition(k)) << k;
  // Showing the saved money is not a payment, so it must not be added to the record again, and the
  // other desk's entry stays as it was.
  EXPECT_EQ(Process::normalData->deskCoin, (std::vector<int>{3, 7}));
}

// Mend: the rebuild adds to what is already there, and a payment made before it no longer
// overwrites the saved count.
TEST_F(MoneyTriggerTest, PaymentBeforeTheRebuildKeepsTheSavedPile) {
  Process::normalData->deskCoin = {7, 0};
  MoneyTrigger& pile = MakeDesk(0);
  // Still before the rebuild, so the payment of 3 lands on an empty table. At 0.6 s in all, the
  // saved 7 have joined it.
  StepSeconds(0.2f);
  pile.InsMoney(3, pile.transform());
  StepSeconds(0.4f);
  EXPECT_EQ(pile.onTable, 10);
  EXPECT_EQ(pile.shownCount(), 10);
  EXPECT_EQ(Process::normalData->deskCoin[0], 10);
}

// Mend: a pile keeps its true count however large, shows a bounded number of objects and is
// topped up from the rest as it is collected.
TEST_F(MoneyTriggerTest, BigPileKeepsItsCountAndShowsABoundedNumberOfObjects) {
  const int big = 12345;
  MoneyTrigger& pile = SavedPile(big);
  EXPECT_EQ(pile.onTable, big);
  EXPECT_EQ(pile.shownCount(), MoneyTrigger::kMaxShown);

  pile.InsMoney(5, pile.transform());
  EXPECT_EQ(pile.onTable, big + 5);
  EXPECT_EQ(pile.shownCount(), MoneyTrigger::kMaxShown);
  EXPECT_EQ(Process::normalData->deskCoin[0], big + 5);

  engine::Transform& player = MakeBody("PlayerRoot", "Player");
  StepSteps(10);
  // The gaps 5, 5, 4 and 4 lead to step 19; the next gap of 3 would put the sixth coin at step 22,
  // outside the 20.
  EXPECT_EQ(CollectFor(pile, player, 20).size(), 5u);  // at steps 1, 6, 11, 15 and 19
  EXPECT_EQ(coins(), 5);
  EXPECT_EQ(pile.onTable, big);
  EXPECT_EQ(Process::normalData->deskCoin[0], big);
  // Each object taken was replaced from the hidden units, so the number shown has not dropped.
  EXPECT_EQ(pile.shownCount(), MoneyTrigger::kMaxShown);
  EXPECT_EQ(player.childCount(), 5);  // one object flew for each coin

  // Counts saturate rather than wrap.
  pile.InsMoney(std::numeric_limits<int>::max(), pile.transform());
  EXPECT_EQ(pile.onTable, std::numeric_limits<int>::max());
  EXPECT_EQ(Process::normalData->deskCoin[0], std::numeric_limits<int>::max());
  EXPECT_EQ(pile.shownCount(), MoneyTrigger::kMaxShown);
}

TEST_F(MoneyTriggerTest, PileJustOverTheBoundShrinksOnceTheHiddenUnitsAreGone) {
  // One unit is hidden. The first take uses it to refill the pile, so the number shown holds once
  // and then falls by one with each take.
  MoneyTrigger& pile = SavedPile(MoneyTrigger::kMaxShown + 1);
  std::vector<int> shown;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(pile.TakeTop(), nullptr);
    shown.push_back(pile.shownCount());
  }
  EXPECT_EQ(shown,
            (std::vector<int>{MoneyTrigger::kMaxShown, MoneyTrigger::kMaxShown - 1, MoneyTrigger::kMaxShown - 2}));
  EXPECT_EQ(pile.onTable, MoneyTrigger::kMaxShown - 2);
}

TEST_F(MoneyTriggerTest, AnEmptyPileGivesNothingAndNeverCountsBelowZero) {
  MoneyTrigger& pile = SavedPile(0);
  // With nothing to take the result is null, and neither the table nor the record may go to -1.
  EXPECT_EQ(pile.TakeTop(), nullptr);
  EXPECT_EQ(pile.onTable, 0);
  EXPECT_EQ(Process::normalData->deskCoin[0], 0);
}

TEST_F(MoneyTriggerTest, PileWithoutASavedEntryStillTakesPaymentsAndSaysSo) {
  // Built directly and not through SavedPile, which would write to entry 2 of a record that holds
  // only entries 0 and 1.
  MoneyTrigger& pile = MakeDesk(2);
  StepSeconds(MoneyTrigger::kShowMoneyDelay + 0.1f);
  EXPECT_EQ(world.log().Count("desk number 2 has no saved count"), 1u);
  pile.InsMoney(4, pile.transform());
  EXPECT_EQ(pile.onTable, 4);
  EXPECT_EQ(pile.shownCount(), 4);
  // The payment counts on the table only: the record is not extended for an unknown desk, and the
  // other desks' entries are untouched.
  EXPECT_EQ(Process::normalData->deskCoin, (std::vector<int>{0, 0}));
}

// Mend: the save repair takes only absurd counts as damage; play can leave thousands on a desk.
TEST_F(MoneyTriggerTest, SaveRepairKeepsLargePilesAndBoundsAbsurdOnes) {
  struct Case {
    std::vector<int> saved;
    std::vector<int> repaired;
    bool noted;
  };
  // The cases sit on both sides of the limit: the limit itself is kept without a note, one more is
  // cut back to it, and a negative count becomes 0. The last case repairs two entries but still
  // yields a single note.
  for (const Case& c : {Case{{6000, 250000}, {6000, 250000}, false},
                        Case{{NormalData::kMaxDeskCoin, 0}, {NormalData::kMaxDeskCoin, 0}, false},
                        Case{{NormalData::kMaxDeskCoin + 1, 3}, {NormalData::kMaxDeskCoin, 3}, true},
                        Case{{-5, 2147483647}, {0, NormalData::kMaxDeskCoin}, true}}) {
    NormalData record;
    record.deskCoin = c.saved;
    const std::vector<std::string> notes = record.Repair();
    EXPECT_EQ(record.deskCoin, c.repaired);
    EXPECT_EQ(notes.size(), c.noted ? 1u : 0u);
  }
  // Pins the limit itself, because the cases above are written in terms of it and would pass with
  // another value.
  EXPECT_EQ(NormalData::kMaxDeskCoin, 1000000);
}

// Mend: the class-wide pile reads empty once its desk is gone.
TEST_F(MoneyTriggerTest, TheLatestPileIsClassWideAndReadsEmptyOnceDestroyed) {
  MoneyTrigger& first = MakeDesk(0);
  StepSteps(1);
  EXPECT_EQ(MoneyTrigger::trigger.get(), &first);
  MoneyTrigger& second = MakeDesk(1, vec3(20.0f, 0.0f, 0.0f));
  StepSteps(1);
  EXPECT_EQ(MoneyTrigger::trigger.get(), &second);

  // Destroying the desk takes its pile along, so `second` must not be used from here on.
  world.Destroy(&second.transform().parent()->gameObject());
  StepSteps(1);
  // The first desk still stands, yet the class-wide pile does not fall back to it.
  EXPECT_FALSE(MoneyTrigger::trigger);
  EXPECT_EQ(MoneyTrigger::trigger.get(), nullptr);
}

}  // namespace
}  // namespace money_test
