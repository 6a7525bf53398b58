#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/inplace_function.h"
#include "engine/core/object.h"

namespace engine {

class Component;

// Delayed calls by name, run in game time in order of their due time, then of scheduling.
class Scheduler {
 public:
  Scheduler() { entries_.reserve(256); due_.reserve(64); }

  void Schedule(Component& owner, std::string_view name, double dueTime, Callback call);
  // An empty name cancels every call of the owner.
  void Cancel(const Component& owner, std::string_view name);
  bool IsScheduled(const Component& owner, std::string_view name) const;
  // Runs the calls due at `now`; calls scheduled while running wait for the next frame.
  void RunDue(double now);
  std::size_t pending() const { return entries_.size(); }

 private:
  struct Entry {
    Ref<Component> owner;
    const Component* key;  // identity only, never dereferenced
    std::string name;
    double due;
    std::uint64_t order;
    Callback call;
    bool cancelled = false;
  };
  std::vector<Entry> entries_;
  std::vector<Entry> due_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
