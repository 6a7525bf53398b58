#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace game {

// A multicast list that only grows: entries are called in order of addition. Each entry holds a
// Ref to its owner and is skipped once the owner is gone, so a replaced level's desks and nodes are
// never called. Entries added while the list runs are first called by its next invocation.
template <class... Args>
class OwnedCallbacks {
 public:
  using Call = std::function<void(Args...)>;

  void Add(engine::Object& owner, Call call) {
    if (call) entries_.push_back({engine::Ref<engine::Object>(owner), std::move(call)});
  }

  void Invoke(Args... args) const {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
      if (!entries_[i].owner) continue;
      Call call = entries_[i].call;  // the list may grow (and move) during the call
      call(args...);
    }
  }

  std::size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    engine::Ref<engine::Object> owner;
    Call call;
  };
  std::vector<Entry> entries_;
};

}  // namespace game
