/*
 * Checks the pair bookkeeping alone, without a world or shapes. Each update takes the contacts of
 * one step, compares them with the pairs kept from the step before and yields events, which
 * StepWith turns into short strings. The pairs carry over from call to call, so the order of steps
 * within a test matters.
 */
#include "engine/physics/trigger_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::TriggerContact;
using engine::TriggerEvent;
using engine::TriggerPairs;
using engine::TriggerPhase;

// Slots equal orders here, so an event reads back as "enter 1-2".
std::vector<std::string> StepWith(TriggerPairs& pairs, std::vector<TriggerContact> touching) {
  std::vector<TriggerEvent> events;
  pairs.Update(touching, events);
  std::vector<std::string> out;
  for (const TriggerEvent& e : events) {
    const char* phase = e.phase == TriggerPhase::Enter ? "enter" : e.phase == TriggerPhase::Stay ? "stay" : "exit";
    out.push_back(std::string(phase) + " " + std::to_string(e.firstSlot) + "-" + std::to_string(e.secondSlot));
  }
  return out;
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

}  // namespace
