/*
 * Checks which warnings CheckShopLevel logs for a level with enough parts and for one that is
 * short of them. The fixture registers the content templates and build lists, and each test adds
 * an AI registry of chosen sizes and a list of customer templates before running the check.
 * Results are read back from the world's log as plain lines, so both wording and order matter.
 */
#include "game/content/shop_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/content/content_templates.h"
#include "game/content/unlock_build_templates.h"
#include "game/core/prefeb_need.h"
#include "game/game_start.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"

namespace {

// The look-over of a built level, on a level made by hand that sleeps (nothing in it wakes).
class ShopCheckTest : public ::testing::Test {
 protected:
  ShopCheckTest() {
    // Statics outlive any one world, so values left by an earlier test are cleared before this one
    // fills them.
    game::ResetAllStatics();
    // One above Error is higher than either level used here, so nothing is echoed. The lines are
    // still recorded, which is what Warnings reads.
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    game::RegisterContentTemplates(world);
    auto* registry = world.CreateObject("Registry")->AddComponent<game::PrefebNeed>();
    game::FillBuildLists(*registry);
    // Has to follow FillBuildLists, because it takes the lists from the registry that call was
    // handed.
    game::PrefebNeed::buildPFList = {registry->build0PFs, registry->build1PFs, registry->build2PFs,
                                     registry->build3PFs};
    level = world.CreateObject("Level");
    // Switched off before Registry and Customers add their components, so these are created under
    // a sleeping parent and do not start.
    level->SetActive(false);
  }
  // The destructor body runs before the members are destroyed, so the statics are cleared while
  // the world still exists.
  ~ShopCheckTest() override { game::ResetAllStatics(); }

  std::vector<std::string> Warnings() {
    std::vector<std::string> lines;
    for (const engine::LogLine& line : world.log().Lines()) {
      if (line.level == engine::LogLevel::Warning) lines.push_back(line.text);
    }
    return lines;
  }
  // The shelf count sizes two lists, so one shortage of shelves produces two warnings. The new
  // entries are left empty, as the tests only vary how many there are.
  game::AIAllPos& Registry(int shelves, int pickUps, int dropOffs) {
    auto* registry = world.CreateObject("AIAllPos", &level->transform())->AddComponent<game::AIAllPos>();
    registry->itemDeskPos.resize(static_cast<std::size_t>(shelves));
    registry->desks.resize(static_cast<std::size_t>(shelves));
    registry->aiGet.resize(static_cast<std::size_t>(pickUps));
    registry->aiPut.resize(static_cast<std::size_t>(dropOffs));
    return *registry;
  }
  void Customers(std::vector<std::string> templates) {
    auto* spawner = world.CreateObject("AllCustomer", &level->transform())->AddComponent<game::AllCustomer>();
    spawner->cusPFs = std::move(templates);
  }

  // Owns the objects the fixture makes; level is a plain pointer into it and must not be used
  // after it.
  engine::World world;
  engine::GameObject* level = nullptr;
};

TEST_F(ShopCheckTest, TheShopsOwnPartsLeaveNothingToSay) {
  Registry(9, 19, 6);
  Customers({"Customer0", "Customer1", "Customer2"});
  game::CheckShopLevel(world, level->transform());
  EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

// 7 shelves are short in both lists, 19 pick-ups are enough and stay silent, and 4 drop-offs miss
// two. The customer lines follow in list order: none for Customer0, three for the short one, and
// one for the unknown name.
TEST_F(ShopCheckTest, EachShortageIsOneLineNamingWhatIsShort) {
  Registry(7, 19, 4);
  // A customer with a hand of two slots and no bags.
  world.templates().Register("ShortCustomer", [](engine::World& w) {
    engine::GameObject* root = w.CreateObject("ShortCustomer");
    w.CreateObject("Model", &root->transform());
    engine::GameObject* holder = w.CreateObject("HandHolder", &root->transform());
    engine::GameObject* hand = w.CreateObject("Hand", &holder->transform());
    for (int i = 0; i < 2; ++i) w.CreateObject("Slot", &hand->transform());
    // The hand reference is set, so the shortage reported is the number of slots under it, 2 of
    // 12.
    root->AddComponent<game::AICus>()->hand = &hand->transform();
    return root;
  });
  Customers({"Customer0", "ShortCustomer", "NoSuchCustomer"});
  game::CheckShopLevel(world, level->transform());
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "Shop: the AI registry holds 7 of the 9 shelf stand positions needed",
                            "Shop: the AI registry holds 7 of the 9 shelf places needed",
                            "Shop: the AI registry holds 4 of the 6 drop-off slots needed",
                            "Shop: customer template 'ShortCustomer' holds 2 of the 12 hand slots needed",
                            "Shop: customer template 'ShortCustomer' holds 0 of the 3 left bag slots needed",
                            "Shop: customer template 'ShortCustomer' holds 0 of the 3 right bag slots needed",
                            "Shop: customer template 'NoSuchCustomer' is missing or holds no customer",
                        }));
}

}  // namespace
