#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class TriggerPhase { Enter, Stay, Exit };

// Two colliders touching in one fixed step. Colliders are named by their physics order (unique,
// given once per collider, so it orders events the same way on every run) and their current slot.
struct TriggerContact {
  std::uint64_t first = 0;  // the lower order of the two
  std::uint64_t second = 0;
  int firstSlot = -1;
  int secondSlot = -1;
};

struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Stay;
  int firstSlot = -1;
  int secondSlot = -1;
};

// Remembers which trigger pairs touched in the last step and turns this step's contacts into
// enter, stay and exit events. Knows nothing of Bullet or components.
class TriggerPairs {
 public:
  // Builds a contact with its two sides in order.
  static TriggerContact MakeContact(std::uint64_t orderA, int slotA, std::uint64_t orderB, int slotB);

  // A step in which every pair was worked out: `touching` holds all that touch now. It may hold
  // duplicates and come in any order (it is sorted in place). Appends to `events`: every exit,
  // then every enter, then a stay for every touching pair (an entering pair gets its stay in the
  // same step), each group sorted by the pair's orders.
  void Update(std::vector<TriggerContact>& touching, std::vector<TriggerEvent>& events);
  // A step in which only the pairs with a side in `retested` (orders, in any order, sorted in
  // place) were worked out again: `fresh` holds those of them that touch now, and every other pair
  // of the last step still touches. The events are those of the full Update.
  void Update(std::vector<TriggerContact>& fresh, std::vector<std::uint64_t>& retested,
              std::vector<TriggerEvent>& events);

  // Drops every pair of a collider that left the simulation; no event is made for them.
  void Forget(std::uint64_t order);

  std::size_t size() const { return pairs_.size(); }

 private:
  template <typename Retested>
  void Merge(std::vector<TriggerContact>& fresh, Retested&& retested, std::vector<TriggerEvent>& events);

  std::vector<TriggerContact> pairs_;  // touching in the last step, sorted, unique
  std::vector<TriggerContact> next_;   // this step's, while they are merged
};

}  // namespace engine
