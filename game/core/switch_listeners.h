#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"

namespace game {

// The widgets told when a player's switch (vibration, sound) changes. Entries only grow; each
// lives as long as its owner, and a destroyed owner's entry is skipped, never called.
class SwitchListeners {
 public:
  using Callback = std::function<void(bool)>;

  void Add(engine::Object& owner, Callback callback) {
    entries_.push_back({engine::Ref<engine::Object>(owner), std::move(callback)});
  }
  // Entries added while this runs are first called by the next Notify.
  void Notify(bool on) const {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
      if (!entries_[i].owner || !entries_[i].call) continue;
      Callback call = entries_[i].call;  // a copy: the call may add entries and move the list
      call(on);
    }
  }
  std::size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    engine::Ref<engine::Object> owner;
    Callback call;
  };
  std::vector<Entry> entries_;
};

}  // namespace game
