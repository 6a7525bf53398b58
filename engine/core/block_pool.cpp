/*
 * Serves small blocks from one free list per size class, all under a single mutex, and passes
 * larger requests to the heap. Allocate tries the class's free list, then its reserve, then carves
 * a new chunk; Free puts a block on the free list whichever of these it came from. The counters
 * move together with the lists, so the blocks in use can be derived without tracking them.
 */
#include "engine/core/block_pool.h"

#include <array>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define THREADLINE_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define THREADLINE_POISON 1
#endif
#endif
#ifdef THREADLINE_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

constexpr std::size_t kClasses = BlockPool::kClasses;
// One chunk gives 1024 blocks of the smallest class or 16 of the largest.
constexpr std::size_t kChunkBytes = 16 * 1024;

// A free block holds the link to the next one.
struct FreeBlock {
  FreeBlock* next;
};

// Rounds up to the granule: 1 to 16 bytes give class 0, 17 gives class 1 and 1024 gives class 63.
// Zero is handled apart because bytes - 1 would wrap around.
std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / BlockPool::kGranule; }
std::size_t BlockSize(std::size_t sizeClass) { return (sizeClass + 1) * BlockPool::kGranule; }

// Under AddressSanitizer a free block is poisoned, so touching an object after it was freed is
// still reported (until its memory is taken again).
void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#ifdef THREADLINE_POISON
  ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}
void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#ifdef THREADLINE_POISON
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

struct Lists {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> heads{};
  std::array<std::size_t, kClasses> counts{};
  std::array<FreeBlock*, kClasses> reserveHeads{};
  std::array<std::size_t, kClasses> reserveCounts{};
  std::array<std::size_t, kClasses> carved{};
  std::vector<void*> chunks;  // kept for the life of the process, so leak checks see them held

  // Carves a fresh chunk into blocks of one class, onto the free list or the reserve.
  void Refill(std::size_t sizeClass, bool intoReserve = false) {
    const std::size_t size = BlockSize(sizeClass);
    auto* chunk = static_cast<unsigned char*>(::operator new(kChunkBytes));
    chunks.push_back(chunk);
    FreeBlock*& head = intoReserve ? reserveHeads[sizeClass] : heads[sizeClass];
    std::size_t& count = intoReserve ? reserveCounts[sizeClass] : counts[sizeClass];
    // A tail too short for a whole block stays unused: 48-byte blocks fill 341 * 48 = 16368 of the
    // 16384 bytes.
    for (std::size_t at = 0; at + size <= kChunkBytes; at += size) {
      auto* block = reinterpret_cast<FreeBlock*>(chunk + at);
      block->next = head;
      head = block;
      ++count;
      ++carved[sizeClass];
      Poison(block, size);
    }
  }
};

// Never destroyed: objects freed while the process exits still find their lists.
Lists& Shared() {
  static Lists* lists = new Lists;
  return *lists;
}

}  // namespace

void* BlockPool::Allocate(std::size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  const std::size_t sizeClass = ClassOf(bytes);
  Lists& lists = Shared();
  std::lock_guard lock(lists.mutex);
  if (!lists.heads[sizeClass] && lists.reserveHeads[sizeClass]) {
    FreeBlock* block = lists.reserveHeads[sizeClass];
    // The link to the next block lies inside the poisoned memory, so it can be read only after
    // this.
    Unpoison(block, BlockSize(sizeClass));
    lists.reserveHeads[sizeClass] = block->next;
    --lists.reserveCounts[sizeClass];
    return block;
  }
  if (!lists.heads[sizeClass]) lists.Refill(sizeClass);
  FreeBlock* block = lists.heads[sizeClass];
  Unpoison(block, BlockSize(sizeClass));
  lists.heads[sizeClass] = block->next;
  --lists.counts[sizeClass];
  return block;
}

// The size alone decides between heap and pool and picks the class, so a wrong one would put the
// block on a list of another size.
void BlockPool::Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t sizeClass = ClassOf(bytes);
  Lists& lists = Shared();
  std::lock_guard lock(lists.mutex);
  auto* freed = static_cast<FreeBlock*>(block);
  // The link overwrites the start of the freed memory and has to be written before the block is
  // poisoned below.
  freed->next = lists.heads[sizeClass];
  lists.heads[sizeClass] = freed;
  ++lists.counts[sizeClass];
  Poison(freed, BlockSize(sizeClass));
}

std::size_t BlockPool::FreeBlocks(std::size_t bytes) {
  if (bytes > kLargest) return 0;
  Lists& lists = Shared();
  std::lock_guard lock(lists.mutex);
  return lists.counts[ClassOf(bytes)];
}

// Refill carves whole chunks, so a reserve can end above the request: asking for 10 blocks of 1024
// bytes sets 16 aside. Blocks on the free list do not count towards it.
void BlockPool::Reserve(const Usage& blocks) {
  Lists& lists = Shared();
  std::lock_guard lock(lists.mutex);
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (lists.reserveCounts[c] < blocks[c]) lists.Refill(c, true);
  }
}

std::size_t BlockPool::ReservedBlocks(std::size_t bytes) {
  if (bytes > kLargest) return 0;
  Lists& lists = Shared();
  std::lock_guard lock(lists.mutex);
  return lists.reserveCounts[ClassOf(bytes)];
}

BlockPool::Usage BlockPool::InUse() {
  Lists& lists = Shared();
  std::lock_guard lock(lists.mutex);
  Usage used{};
  // With one chunk of the largest class carved and three blocks handed out, this is 16 - 13 - 0 =
  // 3. Heap blocks above kLargest are not counted.
  for (std::size_t c = 0; c < kClasses; ++c) used[c] = lists.carved[c] - lists.counts[c] - lists.reserveCounts[c];
  return used;
}

}  // namespace engine
