/*
 * Plays the production chain in the assembled test level instead of on single stations. The
 * player's hand is set down at the sheep, the desk's input, its output and the shelf in turn, and
 * at each stop the test steps the world until the expected count is reached or a step limit runs
 * out. A second test carries a stack to the bin. The stations work through their trigger volumes,
 * so placing the hand is all the tests do to operate them.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/content/production_test_level.h"
#include "game/content/shelf_template.h"
#include "game/npc/ai_all_pos.h"
#include "game/production/maker_desk.h"
#include "game/production/put_down.h"
#include "game/production/spawn_ori.h"
#include "tests/game/production/production_fixture.h"

namespace {

using engine::vec3;
using game::ItemType;

// Plays the wool line of the test level by walking the player's hand from station to station.
class ProductionLevelTest : public production_test::ProductionTest {
 protected:
  // Fatal assertions end SetUp at the first missing piece, since the tests use these pointers
  // without checking them again.
  void SetUp() override {
    game::RegisterProductionTemplates(world.templates());
    level = world.Instantiate(game::kProductionTestLevel);
    ASSERT_NE(level, nullptr);
    root = world.Find("PlayerRoot");
    ASSERT_NE(root, nullptr);
    hand = root->GetComponentInChildren<game::PlayerHand>();
    ASSERT_NE(hand, nullptr);
  }

  // Moves the player so that its hand stands at `target`.
  void WalkHandTo(vec3 target) {
    // The hand sits away from the root, so the root is placed short by that offset. With the hand
    // 1 above the root and a target at height 0, the root goes to -1.
    const vec3 offset = hand->transform().position() - root->transform().position();
    root->transform().SetPosition(target - offset);
  }
  // The world centre of a trigger volume on `object`.
  static vec3 VolumeCentre(const engine::GameObject& object) {
    const auto* volume = object.GetComponent<engine::BoxCollider>();
    // The collider's centre is given in the object's own space and has to be converted. The object
    // itself must carry a BoxCollider.
    return object.transform().TransformPoint(volume->center);
  }
  template <class T>
  T* Find() const {
    return level->GetComponentInChildren<T>();
  }
  // Checks before each step, so a condition that already holds costs no time, and once more after
  // the last step, so one met just at the limit still counts.
  bool StepUntil(const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      StepSteps(1);
    }
    return done();
  }

  engine::GameObject* level = nullptr;
  engine::GameObject* root = nullptr;
  game::PlayerHand* hand = nullptr;
};

TEST_F(ProductionLevelTest, WoolBecomesYarnOnTheShelf) {
  std::vector<game::SpawnOri*> spawners = level->GetComponentsInChildren<game::SpawnOri>();
  game::SpawnOri* sheep = nullptr;
  // The level has more than one kind of spawner, so the one for i10 is picked by its kind and not
  // by its position in the list.
  for (auto* s : spawners) {
    if (s->spawnType == ItemType::i10) sheep = s;
  }
  ASSERT_NE(sheep, nullptr);
  auto* desk = Find<game::MakerDesk>();
  auto* shelf = Find<game::PutDown>();
  ASSERT_NE(desk, nullptr);
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(game::AIAllPos::aipos->desks[0].get(), shelf);

  WalkHandTo(VolumeCentre(sheep->gameObject()));
  // The limit is 804 steps, about 16 s. It is an upper bound only, as StepUntil returns as soon as
  // the third item is in hand.
  ASSERT_TRUE(StepUntil([&] { return hand->handItemNum() == 3; }, 4 * 151 + 200));

  WalkHandTo(VolumeCentre(desk->transform().Find("Zones/InputZone")->gameObject()));
  ASSERT_TRUE(StepUntil([&] { return hand->handItemNum() == 0; }, 100));

  // Moves the hand clear of the stations while the desk works. In the output zone it would drain
  // the pile, and spawnNum might not reach 3. Three conversions of about 2 s each fit into the 400
  // steps, which are 8 s.
  WalkHandTo(vec3(0.0f, 0.0f, -30.0f));
  ASSERT_TRUE(StepUntil([&] { return desk->spawnNum() == 3; }, 400));

  WalkHandTo(VolumeCentre(desk->Container(game::MakerDesk::kOutputPile)->gameObject()));
  ASSERT_TRUE(StepUntil([&] { return hand->handItemNum() == 3; }, 100));

  WalkHandTo(VolumeCentre(shelf->gameObject()));
  ASSERT_TRUE(StepUntil([&] { return shelf->count() == 3; }, 100));
  // Lets the last item finish its move before the slots are read.
  StepSteps(30);
  for (int i = 0; i < 3; ++i) {
    // The first three children of the shelf are its first slots, filled in order with one item
    // each.
    const engine::Transform* slot = shelf->transform().GetChild(i);
    ASSERT_EQ(slot->childCount(), 1);
    const auto* item = slot->GetChild(0)->gameObject().GetComponent<game::ItemControl>();
    EXPECT_EQ(item->type, ItemType::i11);
    EXPECT_EQ(ShownLooks(*item), std::vector<int>{game::ToIndex(ItemType::i11)});
  }
}

TEST_F(ProductionLevelTest, TheBinEmptiesTheStack) {
  for (int i = 0; i < 3; ++i) hand->GetItem(&MakeItem(ItemType::i30).gameObject());
  StepSteps(2);
  engine::GameObject* bin = world.Find(game::kTrashBinTemplate);
  ASSERT_NE(bin, nullptr);
  WalkHandTo(VolumeCentre(*bin));
  StepSteps(2);
  EXPECT_EQ(hand->handItemNum(), 0);
  StepSteps(30);
  // Looks through the whole world by name, so the check holds only if no item at all is left,
  // thrown or otherwise.
  EXPECT_EQ(world.Find("Item"), nullptr);
}

}  // namespace
