/*
 * Keeps delayed calls in `entries_` until RunDue moves the due ones to `due_`, sorts them and runs
 * them. The split lets a running call schedule or cancel others: new calls land in `entries_`, and
 * a cancel only flags those in `due_`, so neither resizes the batch being looped over.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

void Scheduler::Schedule(Component& owner, std::string_view name, double dueTime, Callback call) {
  entries_.push_back(Entry{Ref<Component>(owner), &owner, std::string(name), dueTime, nextOrder_++,
                           std::move(call)});
}

void Scheduler::Cancel(const Component& owner, std::string_view name) {
  auto matches = [&](const Entry& e) { return e.key == &owner && (name.empty() || e.name == name); };
  std::erase_if(entries_, matches);
  // Calls already taken out for this frame may be running: flag them instead of erasing.
  for (Entry& e : due_) {
    if (matches(e)) e.cancelled = true;
  }
}

// Looks at waiting calls only: one already taken out for the current batch is not reported, even
// if it has yet to run.
bool Scheduler::IsScheduled(const Component& owner, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.key == &owner && e.owner && (name.empty() || e.name == name);
  });
}

void Scheduler::RunDue(double now) {
  constexpr double kTolerance = 1e-9;
  due_.clear();
  std::size_t kept = 0;
  for (Entry& e : entries_) {
    if (e.due <= now + kTolerance) {
      due_.push_back(std::move(e));
    } else {
      if (&entries_[kept] != &e) entries_[kept] = std::move(e);
      ++kept;
    }
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
  // `order` differs for each call, so equal due times still run in scheduling order although
  // std::sort is not stable.
  std::sort(due_.begin(), due_.end(), [](const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Entry& e : due_) {
    // A call cancelled by an earlier one in this batch is skipped too.
    if (!e.cancelled && e.owner && e.call) e.call();
  }
  due_.clear();
}

}  // namespace engine
