/*
 * Checks the unlock tree as pure data, with no world or level: StepAfter is asked what follows
 * each pad of a default record, and the answers are compared as a graph. The first test proves
 * that the offers reach each pad once, the second turns the offers round into parent links to
 * follow the shop settings from the root down, and the last pins single steps. Adding a pad or a
 * setting to the game means updating the totals here.
 */
#include "game/unlock/unlock_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "game/core/save_records.h"

namespace {

using game::PadId;
using game::StepAfter;
using game::TriggerType;

// Lists a pad for each price entry of a default record, so the record's array lengths decide which
// pads exist.
std::vector<PadId> DefaultPads() {
  game::NormalData record;
  std::vector<PadId> pads;
  for (int t = 0; t < game::kTriggerTypeCount; ++t) {
    const auto type = static_cast<TriggerType>(t);
    for (int k = 0; k < static_cast<int>(game::PriceEntries(record, type).size()); ++k) pads.push_back({type, k});
  }
  return pads;
}

int GroupSize(TriggerType type) {
  game::NormalData record;
  return static_cast<int>(game::PriceEntries(record, type).size());
}

TEST(UnlockTreeTest, EveryPadOfTheDefaultRecordIsOfferedExactlyOnce) {
  const std::vector<PadId> pads = DefaultPads();
  ASSERT_EQ(pads.size(), 49u);
  std::map<std::pair<int, int>, int> offers;
  for (const PadId& pad : pads) {
    for (const PadId& offered : StepAfter(pad, GroupSize(pad.type)).offers) {
      ++offers[{static_cast<int>(offered.type), offered.num}];
    }
  }
  // There are 49 pads and the first has no parent, which leaves 48 distinct offers. This has to be
  // checked before the loop below, because indexing the map there adds an entry for a pad that was
  // never offered.
  EXPECT_EQ(offers.size(), 48u);  // nothing outside the record is offered
  for (const PadId& pad : pads) {
    SCOPED_TRACE(std::string(game::TriggerTypeName(pad.type)) + " " + std::to_string(pad.num));
    const bool first = pad == PadId{TriggerType::cashierDesk, 0};  // offered by the builder itself
    EXPECT_EQ((offers[{static_cast<int>(pad.type), pad.num}]), first ? 0 : 1);
  }
}

// Replaying unlocks in any order the tree allows ends with the settings of the last paid pad of
// the chain only if every pad that sets them descends from the previous one, with rising values.
TEST(UnlockTreeTest, TheShopSettingsRiseAlongOneChainOfTheTree) {
  // Maps each pad to the one that offers it. Emplace keeps the first parent found, which loses
  // nothing as long as each pad is offered once, as the test above demands.
  std::map<std::pair<int, int>, PadId> offeredBy;
  for (const PadId& pad : DefaultPads()) {
    for (const PadId& offered : StepAfter(pad, GroupSize(pad.type)).offers) {
      offeredBy.emplace(std::make_pair(static_cast<int>(offered.type), offered.num), pad);
    }
  }
  // Climbs from parent to parent, nearest first, and stops at the pad nobody offers. The length of
  // the path is therefore the pad's depth: 0 for the root, 1 for the pads it offers. A cycle in
  // the offers would keep this loop from ending.
  auto ancestors = [&](PadId pad) {
    std::vector<PadId> path;
    for (auto it = offeredBy.find({static_cast<int>(pad.type), pad.num}); it != offeredBy.end();
         it = offeredBy.find({static_cast<int>(it->second.type), it->second.num})) {
      path.push_back(it->second);
    }
    return path;
  };
  std::vector<std::pair<std::size_t, PadId>> setters;  // by depth in the tree
  for (const PadId& pad : DefaultPads()) {
    const game::UnlockStep step = StepAfter(pad, GroupSize(pad.type));
    if (step.itemUnlock || step.cusNum) setters.emplace_back(ancestors(pad).size(), pad);
  }
  ASSERT_EQ(setters.size(), 17u);
  // Sorting by depth puts a chain in order from the root down. Two setters at equal depth cannot
  // be ancestors of each other, so a setting placed on a side branch fails the ancestor check
  // below.
  std::sort(setters.begin(), setters.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  float itemUnlock = 0.0f;
  int cusNum = 0;
  for (std::size_t i = 0; i < setters.size(); ++i) {
    const PadId pad = setters[i].second;
    SCOPED_TRACE(std::string(game::TriggerTypeName(pad.type)) + " " + std::to_string(pad.num));
    if (i > 0) {
      const std::vector<PadId> above = ancestors(pad);
      EXPECT_NE(std::find(above.begin(), above.end(), setters[i - 1].second), above.end());
    }
    const game::UnlockStep step = StepAfter(pad, GroupSize(pad.type));
    // A pad may set one value and not the other, so each is compared with the last pad that did
    // set it.
    if (step.itemUnlock) {
      EXPECT_GT(*step.itemUnlock, itemUnlock);
      itemUnlock = *step.itemUnlock;
    }
    if (step.cusNum) {
      EXPECT_GT(*step.cusNum, cusNum);
      cusNum = *step.cusNum;
    }
  }
  EXPECT_FLOAT_EQ(itemUnlock, 9.0f);
  EXPECT_EQ(cusNum, 6);
}

TEST(UnlockTreeTest, LeavesAndSpecialStepsAreAsTheTreeSays) {
  for (const PadId leaf :
       {PadId{TriggerType::cashierDesk, 1}, PadId{TriggerType::spawner, 1}, PadId{TriggerType::spawner, 11},
        PadId{TriggerType::playerLevel, 0}, PadId{TriggerType::playerLevel, 1}, PadId{TriggerType::workerLevel1, 5},
        PadId{TriggerType::workerLevel3, 5}}) {
    // The size 6 matters for the worker-upgrade pads: number 5 is the last of six and so offers
    // nothing.
    const game::UnlockStep step = StepAfter(leaf, 6);
    EXPECT_TRUE(step.offers.empty() && !step.cashierDesk && !step.nextLevel && !step.itemUnlock && !step.cusNum);
  }
  // Worker-upgrade groups offer their next pad from their own length.
  EXPECT_EQ(StepAfter({TriggerType::workerLevel3, 2}, 6).offers, (std::vector<PadId>{{TriggerType::workerLevel3, 3}}));
  // The same pad number 5 in a group of eight is no longer the last, so it offers number 6.
  EXPECT_EQ(StepAfter({TriggerType::workerLevel1, 5}, 8).offers, (std::vector<PadId>{{TriggerType::workerLevel1, 6}}));
  EXPECT_EQ(StepAfter({TriggerType::worker, 1}, 4).cashierDesk, 0);
  EXPECT_EQ(StepAfter({TriggerType::worker, 3}, 4).cashierDesk, 1);
  EXPECT_TRUE(StepAfter({TriggerType::nextLevel, 0}, 1).nextLevel);
  EXPECT_EQ(StepAfter({TriggerType::makerDesk, 1}, 7).thiefNum, 1);
}

}  // namespace
