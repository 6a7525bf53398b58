// The production chain of level 1 played with the joystick: wool from the sheep, yarn from the
// desk, the yarn shelf, and the trash bin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/content/production_test_level.h"
#include "game/production/item_control.h"
#include "game/production/maker_desk.h"
#include "game/production/player_hand.h"
#include "game/production/put_down.h"
#include "game/production/spawn_ori.h"
#include "game/production/trash.h"
#include "tests/scenario/scenario_fixture.h"

namespace scenario {
namespace {

using engine::vec3;
using game::ItemControl;
using game::ItemType;

// Each test walks the player from station to station with WalkTo and then lets frames pass until
// the hand or a station reaches the expected count. Nothing is put into the hand directly, so an
// early step that fails leaves the later ones without goods, which is why those waits are ASSERTs.
class ChainTest : public ScenarioTest {
 protected:
  // The extra frame lets the freshly loaded level run one step before a test looks at it.
  ChainTest() : ScenarioTest(std::string(game::kProductionTestLevel)) { Frame(); }

  // Returns the first spawner of that kind under the level, or null when there is none, so callers
  // assert on the result before using it.
  game::SpawnOri* Spawner(ItemType kind) const {
    for (game::SpawnOri* s : Level().GetComponentsInChildren<game::SpawnOri>()) {
      if (s->spawnType == kind) return s;
    }
    return nullptr;
  }
  // The kinds on the hand, bottom first.
  std::vector<ItemType> Carried() const {
    std::vector<ItemType> kinds;
    // The hand's child order is taken as the stacking order, and children without an ItemControl
    // are skipped.
    for (const engine::Transform* t : Hand().transform().children()) {
      if (const auto* item = t->gameObject().GetComponent<ItemControl>()) kinds.push_back(item->type);
    }
    return kinds;
  }
  // Whether a made item shows its carried (0) or displayed (1) look, and no other kind's look.
  static bool ShowsOnly(const ItemControl& item, int look) {
    const engine::Transform& root = item.transform();
    for (int kind = 0; kind < root.childCount(); ++kind) {
      const bool shown = root.GetChild(kind)->gameObject().activeSelf();
      // The item root has one child per kind, placed at that kind's index, so exactly the child at
      // ToIndex(item.type) may be active. A second active kind fails the check just as a missing
      // one does.
      if (shown != (kind == game::ToIndex(item.type))) return false;
    }
    const engine::Transform* looks = item.Look(item.type);
    // The null and count tests come first because the GetChild calls after them rely on both looks
    // being there. Each look is compared with the request, so for look 0 the carried child must be
    // on and the displayed child off; both on, or both off, gives false.
    return looks && looks->childCount() == 2 &&
           looks->GetChild(ItemControl::kCarriedLook)->gameObject().activeSelf() ==
               (look == ItemControl::kCarriedLook) &&
           looks->GetChild(ItemControl::kDisplayedLook)->gameObject().activeSelf() ==
               (look == ItemControl::kDisplayedLook);
  }
};

// The same number, a full hand, is followed through the whole chain: that many wool go into the
// desk, that many yarn come out, and that many shelf slots end up filled. An item lost or doubled
// on the way breaks one of the counts.
TEST_F(ChainTest, WoolFromTheSheepEndsOnTheShelfAsYarnInItsDisplayedLook) {
  game::SpawnOri* sheep = Spawner(ItemType::i10);
  auto* desk = InLevel<game::MakerDesk>();
  auto* shelf = InLevel<game::PutDown>();
  ASSERT_NE(sheep, nullptr);
  ASSERT_NE(desk, nullptr);
  ASSERT_NE(shelf, nullptr);
  ASSERT_EQ(shelf->finType, ItemType::i11);
  const int full = game::PlayerHand::maxItmeNum();

  ASSERT_TRUE(WalkTo(VolumeCentre(sheep->gameObject())));
  // The frame count is only an upper limit; the wait ends on the first frame the hand is full.
  ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == full; }, 60 * 20));
  EXPECT_EQ(Carried(), std::vector<ItemType>(static_cast<std::size_t>(full), ItemType::i10));
  // "Max" over the full stack, in the label's text.
  ASSERT_TRUE(Hand().maxCvs->activeSelf());
  const auto* maxText = Hand().maxCvs->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(maxText, nullptr);
  EXPECT_EQ(maxText->text, "Max");

  ASSERT_TRUE(WalkTo(VolumeCentre(desk->transform().Find("Zones/InputZone")->gameObject())));
  ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == 0; }, 60 * 3));
  EXPECT_FALSE(Hand().maxCvs->activeSelf());

  ASSERT_TRUE(WalkTo(VolumeCentre(desk->Container(game::MakerDesk::kOutputPile)->gameObject())));
  ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == full; }, 60 * 15));
  EXPECT_EQ(Carried(), std::vector<ItemType>(static_cast<std::size_t>(full), ItemType::i11));
  for (const engine::Transform* t : Hand().transform().children()) {
    EXPECT_TRUE(ShowsOnly(*t->gameObject().GetComponent<ItemControl>(), ItemControl::kCarriedLook));
  }
  // A full hand of wool went in and a full hand of yarn was taken out, so the desk's two counts
  // must add up to 0 and it must have stopped working.
  EXPECT_EQ(desk->putNum() + desk->spawnNum(), 0);
  EXPECT_FALSE(desk->working());

  ASSERT_TRUE(WalkTo(VolumeCentre(shelf->gameObject())));
  ASSERT_TRUE(FramesUntil([&] { return shelf->count() == full; }, 60 * 3));
  Seconds(1.0f);  // the last one lands
  EXPECT_EQ(Hand().handItemNum(), 0);
  // Slots are the shelf's first children and fill from index 0. With a hand of 4 and a shelf of 6,
  // for instance, slots 0 to 3 hold one item each and slots 4 and 5 stay empty.
  for (int i = 0; i < shelf->maxCount(); ++i) {
    SCOPED_TRACE(i);
    const engine::Transform& slot = *shelf->transform().GetChild(i);
    if (i >= full) {
      EXPECT_EQ(slot.childCount(), 0);
      continue;
    }
    ASSERT_EQ(slot.childCount(), 1);
    const auto* item = slot.GetChild(0)->gameObject().GetComponent<ItemControl>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type, ItemType::i11);
    EXPECT_TRUE(ShowsOnly(*item, ItemControl::kDisplayedLook));
    EXPECT_LT(glm::length(item->transform().position() - slot.position()), 1e-3f);
  }
}

TEST_F(ChainTest, WalkingIntoTheBinEmptiesTheStack) {
  game::SpawnOri* sheep = Spawner(ItemType::i10);
  auto* bin = InLevel<game::Trash>();
  ASSERT_NE(sheep, nullptr);
  ASSERT_NE(bin, nullptr);
  ASSERT_TRUE(WalkTo(VolumeCentre(sheep->gameObject())));
  ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == 2; }, 60 * 15));
  // Taken before the walk, since an emptied hand has no children left to list. A Ref turns false
  // once its object is destroyed, which the last loop relies on.
  std::vector<engine::Ref<engine::GameObject>> thrown;
  for (engine::Transform* t : Hand().transform().children()) thrown.emplace_back(&t->gameObject());

  ASSERT_TRUE(WalkTo(VolumeCentre(bin->gameObject()), 1.0f));  // up against the solid can
  // The hand must be empty as soon as the walk ends, while the thrown objects themselves get
  // another second to disappear.
  EXPECT_EQ(Hand().handItemNum(), 0);
  EXPECT_GT(bin->Indicator()->localScale().x, 0.0f);  // lit while the hand is in it
  Seconds(1.0f);
  for (const auto& item : thrown) EXPECT_FALSE(item) << "a thrown item is still there";
  EXPECT_EQ(Hand().handItemNum(), 0);
}

}  // namespace
}  // namespace scenario
