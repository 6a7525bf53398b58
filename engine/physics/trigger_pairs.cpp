/*
 * Compares the last step's touching pairs with this step's and reports the differences as events.
 * Both Update forms end in Merge, which walks two sorted lists side by side and leaves the result
 * in pairs_ for the next step. The forms differ only in which missing pairs count as ended: all of
 * them, or those the caller retested.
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
  // The slots swap together with the orders: order 7 in slot 1 and order 3 in slot 2 give {3, 7,
  // 2, 1}.
  return {orderB, orderA, slotB, slotA};
}

void TriggerPairs::Update(std::vector<TriggerContact>& touching, std::vector<TriggerEvent>& events) {
  Merge(touching, [](const TriggerContact&) { return true; }, events);
}

void TriggerPairs::Update(std::vector<TriggerContact>& fresh, std::vector<std::uint64_t>& retested,
                          std::vector<TriggerEvent>& events) {
  std::sort(retested.begin(), retested.end());
  auto named = [&](std::uint64_t order) { return std::binary_search(retested.begin(), retested.end(), order); };
  Merge(fresh, [&](const TriggerContact& c) { return named(c.first) || named(c.second); }, events);
}

template <typename Retested>
void TriggerPairs::Merge(std::vector<TriggerContact>& fresh, Retested&& retested, std::vector<TriggerEvent>& events) {
  std::sort(fresh.begin(), fresh.end(), Before);
  // unique drops only neighbours, so it relies on the sort above.
  fresh.erase(std::unique(fresh.begin(), fresh.end(), Same), fresh.end());

  // This step's pairs: the last step's that were not worked out again, and the fresh ones.
  // Exits are pairs worked out again that no longer touch, and go before the enters (fresh pairs
  // that are new), which are appended as they are met.
  next_.clear();
  const std::size_t exitsAt = events.size();
  std::size_t exits = 0;
  std::size_t i = 0;
  for (const TriggerContact& old : pairs_) {
    for (; i < fresh.size() && Before(fresh[i], old); ++i) {
      next_.push_back(fresh[i]);
      events.push_back({TriggerPhase::Enter, fresh[i].firstSlot, fresh[i].secondSlot});
    }
    if (i < fresh.size() && Same(fresh[i], old)) {
      // The fresh copy replaces the old one, so a collider whose slot has changed is reported
      // under its current slot.
      next_.push_back(fresh[i++]);
    } else if (retested(old)) {
      // With exitsAt 4 and one exit already placed, this one goes in at 5 and pushes the enters
      // behind it.
      events.insert(events.begin() + static_cast<std::ptrdiff_t>(exitsAt + exits++),
                    {TriggerPhase::Exit, old.firstSlot, old.secondSlot});
    } else {
      next_.push_back(old);
    }
  }
  for (; i < fresh.size(); ++i) {
    next_.push_back(fresh[i]);
    events.push_back({TriggerPhase::Enter, fresh[i].firstSlot, fresh[i].secondSlot});
  }
  for (const TriggerContact& now : next_) events.push_back({TriggerPhase::Stay, now.firstSlot, now.secondSlot});
  pairs_.swap(next_);
}

void TriggerPairs::Forget(std::uint64_t order) {
  // The rest keep their order, which the next Merge needs.
  std::erase_if(pairs_, [order](const TriggerContact& c) { return c.first == order || c.second == order; });
}

}  // namespace engine
