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

  // `touching` may hold duplicates and come in any order (it is sorted in place). Appends to
  // `events`: every exit, then every enter, then a stay for every touching pair (an entering pair
  // gets its stay in the same step), each group sorted by the pair's orders.
  void Update(std::vector<TriggerContact>& touching, std::vector<TriggerEvent>& events);

  // Drops every pair of a collider that left the simulation; no event is made for them.
  void Forget(std::uint64_t order);

  std::size_t size() const { return pairs_.size(); }

 private:
  std::vector<TriggerContact> pairs_;  // touching in the last step, sorted, unique
};

}  // namespace engine
