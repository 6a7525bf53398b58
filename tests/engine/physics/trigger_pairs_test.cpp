#include "engine/physics/trigger_pairs.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::TriggerContact;
using engine::TriggerEvent;
using engine::TriggerPairs;
using engine::TriggerPhase;

std::vector<std::string> Read(const std::vector<TriggerEvent>& events) {
  std::vector<std::string> out;
  for (const TriggerEvent& e : events) {
    const char* phase = e.phase == TriggerPhase::Enter ? "enter" : e.phase == TriggerPhase::Stay ? "stay" : "exit";
    out.push_back(std::string(phase) + " " + std::to_string(e.firstSlot) + "-" + std::to_string(e.secondSlot));
  }
  return out;
}

// Slots equal orders here, so an event reads back as "enter 1-2".
std::vector<std::string> StepWith(TriggerPairs& pairs, std::vector<TriggerContact> touching) {
  std::vector<TriggerEvent> events;
  pairs.Update(touching, events);
  return Read(events);
}

// A step that worked out again only the pairs of the colliders in `retested`.
std::vector<std::string> StepWith(TriggerPairs& pairs, std::vector<TriggerContact> fresh,
                                  std::vector<std::uint64_t> retested) {
  std::vector<TriggerEvent> events;
  pairs.Update(fresh, retested, events);
  return Read(events);
}

TriggerContact C(int a, int b) {
  return TriggerPairs::MakeContact(static_cast<std::uint64_t>(a), a, static_cast<std::uint64_t>(b), b);
}

TEST(PhysicsTriggerPairs, EnterStayExitAcrossSteps) {
  TriggerPairs pairs;
  EXPECT_EQ(StepWith(pairs, {C(1, 2)}), (std::vector<std::string>{"enter 1-2", "stay 1-2"}));
  EXPECT_EQ(StepWith(pairs, {C(1, 2)}), (std::vector<std::string>{"stay 1-2"}));
  // The exit comes once, on the first step without the contact; the next empty step gives nothing.
  EXPECT_EQ(StepWith(pairs, {}), (std::vector<std::string>{"exit 1-2"}));
  EXPECT_EQ(StepWith(pairs, {}), (std::vector<std::string>{}));
}

// C(5, 3) reads back as 3-5 because the lower order goes first, so five contacts make two pairs.
TEST(PhysicsTriggerPairs, SidesAndDuplicatesFoldIntoOnePairInOrder) {
  TriggerPairs pairs;
  // Found from both triggers, with several contact points each, in no particular order.
  EXPECT_EQ(StepWith(pairs, {C(5, 3), C(2, 9), C(3, 5), C(3, 5), C(9, 2)}),
            (std::vector<std::string>{"enter 2-9", "enter 3-5", "stay 2-9", "stay 3-5"}));
  EXPECT_EQ(pairs.size(), 2u);
}

TEST(PhysicsTriggerPairs, ExitsComeFirstThenEntersThenStays) {
  TriggerPairs pairs;
  StepWith(pairs, {C(1, 2), C(3, 4)});
  // Stays are sorted by pair and not by age: the new 1-5 comes before the older 3-4.
  EXPECT_EQ(StepWith(pairs, {C(3, 4), C(1, 5)}),
            (std::vector<std::string>{"exit 1-2", "enter 1-5", "stay 1-5", "stay 3-4"}));
}

TEST(PhysicsTriggerPairs, ForgottenPairsEndSilentlyAndEnterAgain) {
  TriggerPairs pairs;
  StepWith(pairs, {C(1, 2), C(2, 3)});
  // Slot 2 is the second side of one pair and the first of the other, and both must go.
  pairs.Forget(2);
  EXPECT_EQ(pairs.size(), 0u);
  // Still overlapping when it comes back: a new enter, and no exit was ever made.
  EXPECT_EQ(StepWith(pairs, {C(1, 2)}), (std::vector<std::string>{"enter 1-2", "stay 1-2"}));
}

TEST(PhysicsTriggerPairsRetested, PairsNotWorkedOutAgainStandAndTheOthersComeAndGo) {
  TriggerPairs pairs;
  StepWith(pairs, {C(1, 2), C(3, 4), C(5, 6), C(7, 8)});
  // 3 and 7 were worked out again: 3-4 and 7-8 no longer touch, 3-9 is new; 1-2 and 5-6 stand
  // without being passed again.
  EXPECT_EQ(StepWith(pairs, {C(9, 3)}, {7, 3}),
            (std::vector<std::string>{"exit 3-4", "exit 7-8", "enter 3-9", "stay 1-2", "stay 3-9", "stay 5-6"}));
  // A pair worked out again that still touches is only a stay.
  EXPECT_EQ(StepWith(pairs, {C(5, 6)}, {6}), (std::vector<std::string>{"stay 1-2", "stay 3-9", "stay 5-6"}));
  EXPECT_EQ(StepWith(pairs, {}, {}), (std::vector<std::string>{"stay 1-2", "stay 3-9", "stay 5-6"}));
  EXPECT_EQ(pairs.size(), 3u);
}

// Random steps in which a few colliders change: the pairs worked out again for them alone give
// the events of working out every pair.
TEST(PhysicsTriggerPairsRetested, GivesTheEventsOfAFullPass) {
  std::mt19937 random(7);
  constexpr int kColliders = 9;
  TriggerPairs full;
  TriggerPairs partial;
  std::set<std::pair<int, int>> touching;
  for (int step = 0; step < 400; ++step) {
    std::vector<std::uint64_t> retested;
    std::vector<bool> changed(kColliders, false);
    for (int k = 0; k < kColliders; ++k) {
      if (random() % 4 == 0) {
        changed[static_cast<std::size_t>(k)] = true;
        retested.push_back(static_cast<std::uint64_t>(k));
      }
    }
    // Pairs of unchanged colliders stand; those of changed ones touch or not afresh.
    std::set<std::pair<int, int>> now;
    std::vector<TriggerContact> fresh;
    for (int a = 0; a < kColliders; ++a) {
      for (int b = a + 1; b < kColliders; ++b) {
        const bool worked = changed[static_cast<std::size_t>(a)] || changed[static_cast<std::size_t>(b)];
        const bool touches = worked ? random() % 3 == 0 : touching.count({a, b}) > 0;
        if (!touches) continue;
        now.insert({a, b});
        if (worked) fresh.push_back(random() % 2 ? C(a, b) : C(b, a));
      }
    }
    if (!fresh.empty() && random() % 2) fresh.push_back(fresh.front());  // found from both sides
    std::shuffle(fresh.begin(), fresh.end(), random);
    std::vector<TriggerContact> all;
    for (const auto& [a, b] : now) all.push_back(C(a, b));
    ASSERT_EQ(StepWith(partial, fresh, retested), StepWith(full, all)) << "step " << step;
    touching = now;
  }
}

}  // namespace
