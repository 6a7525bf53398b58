/*
 * Compares this step's touching pairs with those of the step before and reports the differences as
 * events. MakeContact gives a pair the same form whichever side is named first, and Update relies
 * on that: it sorts, drops duplicates, walks both sorted lists side by side and then keeps the new
 * list for the next call.
 */
#include "engine/physics/trigger_pairs.h"

#include <algorithm>

namespace engine {

namespace {
bool Before(const TriggerContact& a, const TriggerContact& b) {
  return a.first != b.first ? a.first < b.first : a.second < b.second;
}
bool Same(const TriggerContact& a, const TriggerContact& b) {
  return a.first == b.first && a.second == b.second;
}
}  // namespace

TriggerContact TriggerPairs::MakeContact(std::uint64_t orderA, int slotA, std::uint64_t orderB, int slotB) {
  if (orderA < orderB) return {orderA, orderB, slotA, slotB};
  return {orderB, orderA, slotB, slotA};
}

void TriggerPairs::Update(std::vector<TriggerContact>& touching, std::vector<TriggerEvent>& events) {
  std::sort(touching.begin(), touching.end(), Before);
  touching.erase(std::unique(touching.begin(), touching.end(), Same), touching.end());

  // Exits: pairs of the last step that no longer touch.
  std::size_t j = 0;
  // With old pairs 1-2 and 1-3 and touching pairs 1-3 and 1-4, this loop exits 1-2 and the next
  // one enters 1-4.
  for (const TriggerContact& old : pairs_) {
    while (j < touching.size() && Before(touching[j], old)) ++j;
    if (j == touching.size() || !Same(touching[j], old)) {
      events.push_back({TriggerPhase::Exit, old.firstSlot, old.secondSlot});
    }
  }
  // Enters: touching pairs the last step did not have.
  std::size_t i = 0;
  for (const TriggerContact& now : touching) {
    while (i < pairs_.size() && Before(pairs_[i], now)) ++i;
    if (i == pairs_.size() || !Same(pairs_[i], now)) {
      events.push_back({TriggerPhase::Enter, now.firstSlot, now.secondSlot});
    }
  }
  for (const TriggerContact& now : touching) events.push_back({TriggerPhase::Stay, now.firstSlot, now.secondSlot});

  pairs_.assign(touching.begin(), touching.end());
}

void TriggerPairs::Forget(std::uint64_t order) {
  // Erasing leaves the other pairs in order, which the walks in Update need.
  std::erase_if(pairs_, [order](const TriggerContact& c) { return c.first == order || c.second == order; });
}

}  // namespace engine
