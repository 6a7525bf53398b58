#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/scene_dump.h"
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

// A part of a size nothing else in these tests has, so the pool's list of its size holds only
// what the test puts there.
class Bulky final : public engine::Component {
 public:
  std::array<std::byte, 700> payload{};

 protected:
  bool TakesFrameCalls() const override { return false; }
};

// Blocks of Bulky's size the pool has carved so far: in use, free or reserved.
std::size_t BulkyBlocksCarved() {
  const std::size_t sizeClass = (sizeof(Bulky) - 1) / BlockPool::kGranule;
  return BlockPool::InUse()[sizeClass] + BlockPool::FreeBlocks(sizeof(Bulky)) +
         BlockPool::ReservedBlocks(sizeof(Bulky));
}

TEST(Recycling, TreesMadeIntoReservedRoomAskTheHeapForNothing) {
  World world;
  world.templates().Register("crate", [](World& w) {
    GameObject* root = w.CreateObject("crate");
    for (int i = 0; i < 3; ++i) w.CreateObject("board", &root->transform())->AddComponent<Bulky>();
    return root;
  });
  constexpr int kReserved = 30;
  ASSERT_TRUE(world.Reserve("crate", kReserved));
  EXPECT_GE(BlockPool::ReservedBlocks(sizeof(Bulky)), 3u * kReserved);
  const std::size_t carved = BulkyBlocksCarved();
  for (int i = 0; i < kReserved; ++i) ASSERT_NE(world.Instantiate("crate"), nullptr);
  EXPECT_EQ(BulkyBlocksCarved(), carved) << "every crate fitted in the reserved room";
  // Topped up again, the room holds the next crates too; beyond it the pool carves again.
  ASSERT_TRUE(world.Reserve("crate", kReserved));
  EXPECT_GE(BlockPool::ReservedBlocks(sizeof(Bulky)), 3u * kReserved);
  const std::size_t toppedUp = BulkyBlocksCarved();
  for (int i = 0; i < 2 * kReserved; ++i) world.Instantiate("crate");
  EXPECT_GT(BulkyBlocksCarved(), toppedUp);
  EXPECT_FALSE(world.Reserve("no such template", 1));
}

// A reservation is invisible to the game: the scene, the lifecycle calls and their order come
// out the same as without it, whether it runs between frames or inside another template's build
// (as a level reserving its goods does).
TEST(Recycling, AReservationLeavesTheSceneAndTheLifecycleAsTheyWere) {
  enum class When { Never, BetweenFrames, InsideABuild };
  struct Outcome {
    Journal journal;
    std::string dump;
    std::size_t objects;
  };
  const auto play = [](When when) {
    Journal j;
    World world;
    world.templates().Register("probed", [&j](World& w) {
      GameObject* root = w.CreateObject("probed");
      root->AddComponent<probe::Probe<0>>(&j, "reserved-or-made");
      w.CreateObject("part", &root->transform())->AddComponent<probe::Probe<-1>>(&j, "part");
      return root;
    });
    world.templates().Register("level", [&j, when](World& w) {
      GameObject* root = w.CreateObject("level");
      root->AddComponent<probe::Probe<0>>(&j, "level");
      if (when == When::InsideABuild) w.Reserve("probed", 4);
      w.CreateObject("station", &root->transform())->AddComponent<probe::Probe<0>>(&j, "station");
      return root;
    });
    world.CreateObject("first")->AddComponent<probe::Probe<0>>(&j, "first");
    world.Step(0.01f);
    if (when == When::BetweenFrames) world.Reserve("probed", 4);
    world.Instantiate("level");
    world.Instantiate("probed");
    world.CreateObject("last")->AddComponent<probe::Probe<0>>(&j, "last");
    world.Step(0.01f);
    world.Step(0.01f);
    return Outcome{j, engine::DumpScene(world), world.objectCount()};
  };
  const Outcome plain = play(When::Never);
  for (When when : {When::BetweenFrames, When::InsideABuild}) {
    const Outcome reserved = play(when);
    EXPECT_EQ(reserved.journal, plain.journal) << static_cast<int>(when);
    EXPECT_EQ(reserved.dump, plain.dump) << static_cast<int>(when);
    EXPECT_EQ(reserved.objects, plain.objects) << static_cast<int>(when);
  }
  // The one made tree woke once; the reserved ones never did.
  EXPECT_EQ(Of(plain.journal, "reserved-or-made").front(), "Awake");
  EXPECT_EQ(std::count(plain.journal.begin(), plain.journal.end(), "reserved-or-made.Awake"), 1);
}

}  // namespace
