#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/vector_shelf.h"
#include "tests/engine/core/probe.h"

using engine::BlockPool;
using engine::GameObject;
using engine::Ref;
using engine::VectorShelf;
using engine::World;
using probe::Journal;
using probe::Of;

namespace {

// A good sold and the next one made: the new object takes the freed memory, and nothing that
// pointed at the old one reaches the new one.
TEST(Recycling, AnObjectInFreedMemoryIsNotReachedThroughTheOldOnesRefs) {
  Journal j;
  World world;
  GameObject* first = world.CreateObject("good");
  auto* firstProbe = first->AddComponent<probe::Probe<0>>(&j, "first");
  const Ref<GameObject> oldObject(first);
  const Ref<engine::Transform> oldTransform(&first->transform());
  const Ref<engine::Component> oldComponent(firstProbe);
  world.Step(0.01f);
  world.Destroy(first);
  world.Step(0.01f);

  GameObject* second = world.CreateObject("good");
  auto* secondProbe = second->AddComponent<probe::Probe<0>>(&j, "second");
  world.Step(0.01f);
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first)) << "the freed memory is taken again";
  ASSERT_EQ(static_cast<void*>(secondProbe), static_cast<void*>(firstProbe));

  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldTransform);
  EXPECT_FALSE(oldComponent);
  EXPECT_FALSE(oldObject == second);
  const Ref<GameObject> newObject(second);
  EXPECT_TRUE(newObject);
  // The new component starts its own life; the old one ended its.
  const Journal began = Of(j, "second");
  ASSERT_GE(began.size(), 3u);
  EXPECT_EQ(Journal(began.begin(), began.begin() + 3), (Journal{"Awake", "OnEnable", "Start"}));
  const Journal ended = Of(j, "first");
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(ended.back(), "OnDestroy");
}

TEST(Recycling, FreedBlocksServeTheNextRequestOfTheirSize) {
  struct Case {
    std::size_t freed;
    std::size_t asked;
    bool sameBlock;
  };
  const Case cases[] = {
      {48, 48, true},    // the same size
      {40, 48, true},    // the same 16-byte class
      {48, 64, false},   // the next class up
  };
  for (const Case& c : cases) {
    void* block = BlockPool::Allocate(c.freed);
    BlockPool::Free(block, c.freed);
    void* next = BlockPool::Allocate(c.asked);
    EXPECT_EQ(next == block, c.sameBlock) << c.freed << " then " << c.asked;
    BlockPool::Free(next, c.asked);
  }
  // Above the largest class the heap serves and nothing waits in a list.
  void* large = BlockPool::Allocate(BlockPool::kLargest + 1);
  ASSERT_NE(large, nullptr);
  BlockPool::Free(large, BlockPool::kLargest + 1);
  EXPECT_EQ(BlockPool::FreeBlocks(BlockPool::kLargest + 1), 0u);
}

TEST(Recycling, AFullListGrowsIntoAKeptBufferWithItsElements) {
  VectorShelf<int> shelf;
  std::vector<int> spare;
  spare.reserve(8);
  const int* spareStorage = spare.data();
  shelf.Keep(spare);
  EXPECT_EQ(spare.capacity(), 0u) << "the storage went to the shelf";

  std::vector<int> roomy;
  roomy.reserve(4);
  roomy.push_back(1);
  const int* roomyStorage = roomy.data();
  shelf.MakeRoom(roomy);
  EXPECT_EQ(roomy.data(), roomyStorage) << "a list with room keeps its own storage";

  std::vector<int> full{1, 2, 3, 4};
  full.shrink_to_fit();
  shelf.MakeRoom(full);
  EXPECT_EQ(full.data(), spareStorage);
  EXPECT_EQ(full, (std::vector<int>{1, 2, 3, 4}));
  full.push_back(5);
  EXPECT_EQ(full.data(), spareStorage) << "no new storage for the next element";

  // The old storage of four waits on the shelf now; nothing kept holds eight for a full list of 8.
  std::vector<int> taken = shelf.Take();
  EXPECT_GE(taken.capacity(), 4u);
  EXPECT_TRUE(taken.empty());
  std::vector<int> eight(8, 0);
  eight.shrink_to_fit();
  const int* eightStorage = eight.data();
  shelf.MakeRoom(eight);
  EXPECT_EQ(eight.data(), eightStorage);
}

}  // namespace
