#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <vector>

namespace engine {

// The storage of emptied vectors, kept to be used again: the children and component lists of
// objects that went, and the world's working lists. A list that must grow takes a kept buffer
// big enough instead of asking the heap, so making and freeing object trees of the same shapes
// over and over reuses the same memory.
template <class T>
class VectorShelf {
 public:
  // Call before adding one element: when `list` is full and a kept buffer of at least twice its
  // capacity is there, the elements move into that buffer and the old one is kept.
  void MakeRoom(std::vector<T>& list) {
    if (list.size() < list.capacity()) return;
    const std::size_t bucket = BucketFor(std::max<std::size_t>(list.capacity() * 2, 1));
    if (bucket >= kBuckets || kept_[bucket].empty()) return;
    std::vector<T> roomier = std::move(kept_[bucket].back());
    kept_[bucket].pop_back();
    for (T& item : list) roomier.push_back(std::move(item));
    Keep(list);
    list.swap(roomier);
  }

  // Keeps `list`'s storage; its elements are dropped and `list` is left without storage.
  void Keep(std::vector<T>& list) {
    list.clear();
    if (list.capacity() == 0) return;
    const std::size_t bucket = static_cast<std::size_t>(std::bit_width(list.capacity()) - 1);
    if (bucket >= kBuckets || kept_[bucket].size() >= kMostPerBucket) {
      std::vector<T>().swap(list);
      return;
    }
    kept_[bucket].emplace_back().swap(list);
  }

  // An empty list with the largest kept storage, or a new one without storage.
  std::vector<T> Take() {
    for (std::size_t bucket = kBuckets; bucket-- > 0;) {
      if (kept_[bucket].empty()) continue;
      std::vector<T> list = std::move(kept_[bucket].back());
      kept_[bucket].pop_back();
      return list;
    }
    return {};
  }

 private:
  static constexpr std::size_t kBuckets = 24;
  static constexpr std::size_t kMostPerBucket = 8192;

  // The bucket whose buffers all hold at least `capacity` elements.
  static std::size_t BucketFor(std::size_t capacity) { return static_cast<std::size_t>(std::bit_width(capacity - 1)); }

  // kept_[b]: buffers of capacity 2^b up to 2^(b+1) - 1.
  std::array<std::vector<std::vector<T>>, kBuckets> kept_;
};

}  // namespace engine
