#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace engine {

// Memory for the small things a busy scene makes and frees all the time: game objects,
// components, life tokens, materials. A freed block waits in the free list of its size and the
// next object of that size takes it, so a shop that keeps making and selling goods stops asking
// the heap for memory once it has reached its peak. Blocks are carved from chunks that are never
// given back; a block above kLargest bytes goes to the heap. Safe to use from several threads.
class BlockPool {
 public:
  static constexpr std::size_t kGranule = 16;  // sizes are rounded up to this; also the alignment
  static constexpr std::size_t kLargest = 1024;
  static constexpr std::size_t kClasses = kLargest / kGranule;
  // Blocks of each size class in use, class c serving sizes up to (c + 1) * kGranule.
  using Usage = std::array<std::size_t, kClasses>;

  static void* Allocate(std::size_t bytes);
  // `bytes` must be the size the block was asked for with.
  static void Free(void* block, std::size_t bytes) noexcept;
  // Free blocks waiting in the list that serves `bytes`.
  static std::size_t FreeBlocks(std::size_t bytes);
  static Usage InUse();

  // Room set aside for something that will grow (the goods of a shop filling up): carved at once,
  // so that growing later asks the heap for nothing. A class whose free list runs dry takes from
  // its reserve before it carves; freed blocks go to the free list as always. Tops each class's
  // reserve up to `blocks`.
  static void Reserve(const Usage& blocks);
  static std::size_t ReservedBlocks(std::size_t bytes);
};

// A standard allocator over the pool, for allocate_shared and containers.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT: rebinding, as allocators do

  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= BlockPool::kGranule, "over-aligned types need the heap");
    return static_cast<T*>(BlockPool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const PoolAllocator<U>&) const { return true; }
};

// A vector whose storage comes from the pool: the lists every object has (its children, its
// components) are made and freed with the objects, so their storage is recycled with them.
template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace engine
