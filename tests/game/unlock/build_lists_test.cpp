/*
 * Builds the prefabs from three of the registry's build lists and compares the kind or worker
 * number each one carries with a fixed table. FillBuildLists supplies the template names, Build
 * instantiates them under a sleeping parent, and the tests search the result for the component
 * that holds the number. The position in a list is the pad's number, so reordering a list breaks
 * these tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "game/content/content_templates.h"
#include "game/content/unlock_build_templates.h"
#include "game/core/prefeb_need.h"
#include "game/game_start.h"
#include "game/npc/ai_get_item.h"
#include "game/npc/ai_put_item.h"
#include "game/production/put_down.h"

namespace {

using game::ItemType;

// What the pads build must match the numbers the workers' tables look for: shelf k shows kind k,
// spawner pads build four stations a line, and each maker desk serves its output and drop-off
// numbers.
class BuildListsTest : public ::testing::Test {
 protected:
  BuildListsTest() {
    game::ResetAllStatics();
    game::RegisterContentTemplates(world);
    asleep_ = world.CreateObject("Asleep");
    asleep_->SetActive(false);  // built asleep: nothing registers anywhere
    registry_ = world.CreateObject("Registry")->AddComponent<game::PrefebNeed>();
    game::FillBuildLists(*registry_);
  }
  ~BuildListsTest() override { game::ResetAllStatics(); }

  engine::GameObject& Build(const std::string& name) {
    engine::GameObject* built = world.Instantiate(name, &asleep_->transform());
    EXPECT_NE(built, nullptr) << name;
    return *built;
  }

  engine::World world;
  engine::GameObject* asleep_ = nullptr;
  game::PrefebNeed* registry_ = nullptr;
};

TEST_F(BuildListsTest, ShelfKShowsKindK) {
  // The size is asserted first because the loop indexes the list by a fixed count.
  ASSERT_EQ(registry_->build1PFs.size(), 9u);
  for (int k = 0; k < 9; ++k) {
    // The search is passed true because the shelf sits under an inactive parent.
    auto* shelf = Build(registry_->build1PFs[k]).GetComponentInChildren<game::PutDown>(true);
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->finType, static_cast<ItemType>(k)) << "shelf " << k;
  }
}

TEST_F(BuildListsTest, SpawnerPadsBuildFourStationsALine) {
  ASSERT_EQ(registry_->build2PFs.size(), 12u);
  // Four neighbouring stations share one pick-up number: spawners 4 to 7 all carry 7, for example.
  const int pickUps[] = {0, 0, 0, 0, 7, 7, 7, 7, 13, 13, 13, 13};
  for (int k = 0; k < 12; ++k) {
    auto* point = Build(registry_->build2PFs[k]).GetComponentInChildren<game::AIGetItem>(true);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->num, pickUps[k]) << "spawner " << k;
  }
}

TEST_F(BuildListsTest, MakerDesksServeTheirOutputAndDropOffNumbers) {
  ASSERT_EQ(registry_->build3PFs.size(), 7u);
  // Both tables are indexed by desk. Desks 0 and 2 make the same output, 4, and share drop-off 0,
  // while desk 3 gives output 11 and takes its input at drop-off 3.
  const int outputs[] = {4, 5, 4, 11, 12, 17, 18};
  const int dropOffs[] = {0, -1, 0, 3, -1, 5, -1};  // -1: fed by hand only
  for (int k = 0; k < 7; ++k) {
    engine::GameObject& desk = Build(registry_->build3PFs[k]);
    auto* output = desk.GetComponentInChildren<game::AIGetItem>(true);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->num, outputs[k]) << "maker desk " << k;
    auto* input = desk.GetComponentInChildren<game::AIPutItem>(true);
    // A desk without an AIPutItem counts as -1, so the test also fails if a hand-fed desk gains a
    // drop-off.
    EXPECT_EQ(input ? input->num : -1, dropOffs[k]) << "maker desk " << k;
  }
}

}  // namespace
