// The road of one sale on the sale test level: a shelf stocked through its own stations, the player
// serving at the desk, the pile turned into coins; and a hired cashier serving alone.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/scene_dump.h"
#include "engine/ui/rect_transform.h"
#include "game/content/cashier_desk_templates.h"
#include "game/content/item_template.h"
#include "game/content/sale_test_level.h"
#include "game/core/m_coin.h"
#include "game/core/process.h"
#include "game/money/money_trigger.h"
#include "game/npc/ai_cashier.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/npc/cashier_desk.h"
#include "game/player/player_move.h"
#include "game/production/item_control.h"
#include "game/production/maker_desk.h"
#include "game/production/player_hand.h"
#include "game/production/put_down.h"
#include "game/production/spawn_ori.h"
#include "tests/scenario/scenario_fixture.h"

namespace scenario {
namespace {

using engine::vec3;
using game::ItemType;

class SaleScenarioTest : public ScenarioTest {
 protected:
  SaleScenarioTest() : ScenarioTest(std::string(game::kSaleTestLevel)) {
    // Only the first shelf's goods on offer, so every customer can be served from it.
    if (game::Process::normalData) game::Process::normalData->itemUnlock = 1.0f;
    Frame();
  }

  // The player put down on the floor inside a volume, as if it had walked there.
  void StandIn(const engine::GameObject& volume) {
    vec3 at = VolumeCentre(volume);
    at.y = 0.0f;
    PlayerRoot().transform().SetPosition(at);
  }
  game::CashierDesk& Desk() { return *game::CashierDesk::cashierDesk[0]; }
  game::MoneyTrigger& Pile() { return *Desk().Pile(); }
  game::PutDown& Shelf(ItemType kind) {
    for (game::PutDown* shelf : Level().GetComponentsInChildren<game::PutDown>()) {
      if (shelf->finType == kind) return *shelf;
    }
    throw std::runtime_error("no shelf");
  }
};

TEST_F(SaleScenarioTest, AShelfStockedFromTheSheepSellsAndThePileBecomesCoins) {
  const int startCoins = game::M_Coin::Coin(*world);
  game::SpawnOri* sheep = nullptr;
  for (game::SpawnOri* s : Level().GetComponentsInChildren<game::SpawnOri>()) {
    if (s->spawnType == ItemType::i10) sheep = s;
  }
  game::MakerDesk* yarnDesk = nullptr;
  for (game::MakerDesk* d : Level().GetComponentsInChildren<game::MakerDesk>()) {
    if (d->transform().position().x == Shelf(ItemType::i11).transform().position().x) yarnDesk = d;
  }
  ASSERT_NE(sheep, nullptr);
  ASSERT_NE(yarnDesk, nullptr);
  game::PutDown& shelf = Shelf(ItemType::i11);

  // Rounds of wool to yarn to the shelf, each followed by a wait at the desk, until a customer
  // has everything it wants and is served: the goods are shared out among the customers taking
  // turns at the shelf.
  bool sold = false;
  for (int round = 0; round < 6 && !sold; ++round) {
    StandIn(sheep->gameObject());
    ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == game::PlayerHand::maxItmeNum(); }, 60 * 20));
    StandIn(yarnDesk->transform().Find("Zones/InputZone")->gameObject());
    ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == 0; }, 60 * 5));
    StandIn(yarnDesk->Container(game::MakerDesk::kOutputPile)->gameObject());
    ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == game::PlayerHand::maxItmeNum(); }, 60 * 20));
    StandIn(shelf.gameObject());
    ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == 0 || !shelf.CanPut(); }, 60 * 5));
    // At the desk, customers that have all they want are served while the player stands there.
    StandIn(Desk().gameObject());
    sold = FramesUntil([&] { return Pile().onTable > 0 && !Desk().serving(); }, 60 * 30);
  }
  ASSERT_TRUE(sold);
  const int paid = Pile().onTable;
  EXPECT_EQ(game::Process::normalData->deskCoin[0], paid);

  // Over the pile: money becomes coins one by one.
  StandIn(Pile().gameObject());
  ASSERT_TRUE(FramesUntil([&] { return Pile().onTable == 0; }, 60 * 30));
  Seconds(1.0f);
  EXPECT_GE(game::M_Coin::Coin(*world), startCoins + paid);
  EXPECT_EQ(game::Process::normalData->deskCoin[0], Pile().onTable);

  // The dump shows the record as the tools read it.
  const nlohmann::json dump = nlohmann::json::parse(engine::DumpScene(*world));
  EXPECT_NE(dump.dump().find("\"deskCoin\""), std::string::npos);
}

TEST_F(SaleScenarioTest, AHiredCashierWalksToItsPostAndItsDeskServesAlone) {
  engine::GameObject* cashier = world->Instantiate(game::kCashierTemplates[0], &Level().transform());
  ASSERT_NE(cashier, nullptr);
  Frame();
  auto* ai = cashier->GetComponent<game::AICashier>();
  EXPECT_NEAR(glm::distance(cashier->transform().position(), game::AICashier::kStaffEntry), 0.0f, 1.5f);
  ASSERT_TRUE(FramesUntil([&] { return ai->collect; }, 60 * 40));
  EXPECT_LT(glm::distance(cashier->transform().position(), ai->pos), ai->checkRange + 0.1f);
  const vec3 toEntry = glm::normalize(game::AICashier::kStaffEntry - cashier->transform().position());
  EXPECT_GT(glm::dot(cashier->transform().forward(), vec3(toEntry.x, 0.0f, toEntry.z)), 0.95f);

  // Hired: the desk serves customers with the player far away.
  Desk().WorkOn(0);
  game::PutDown& shelf = Shelf(ItemType::i11);
  // Kept stocked, as a worker would, until a customer has paid.
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (shelf.CanPut()) {
          engine::GameObject* item = world->Instantiate(game::kItemTemplate);
          item->GetComponent<game::ItemControl>()->ChangeType(ItemType::i11);
          shelf.AIPutDown(item);
        }
        return Pile().onTable > 0;
      },
      60 * 90));
}

TEST_F(SaleScenarioTest, CustomersWaitingAtAnEmptyShelfStandApartWithTheirBubblesClearOnScreen) {
  const vec3 stand = Shelf(ItemType::i11).transform().position() + game::sale_level::kShelfStand;
  const engine::vec2 screen(world->device().ScreenSize());
  const engine::Camera& camera = *Player().mainCamera;
  const auto onScreen = [&](const std::array<vec3, 4>& corners, bool world) {
    engine::vec2 lo(1e9f);
    engine::vec2 hi(-1e9f);
    for (const vec3& corner : corners) {
      const engine::vec2 p = world ? engine::vec2(camera.WorldToScreenPoint(corner, screen)) : engine::vec2(corner);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return engine::Rect::MinMax(lo, hi);
  };
  const auto apart = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
  };
  std::vector<engine::Rect> hud;
  for (std::string_view panel : {"CoinBar", "LevelBack", "SettingButton"}) {
    hud.push_back(onScreen(Hud(panel)->GetComponent<engine::RectTransform>()->WorldCorners(), false));
  }

  // The player south of the shelf's users, near and far: the crowd in the middle of the view, and
  // at its top, where the HUD is.
  for (float south : {5.0f, 16.0f}) {
    SCOPED_TRACE("the player " + std::to_string(south) + " south of the shelf");
    PlayerRoot().transform().SetPosition(stand - vec3(0.0f, 0.0f, south));
    std::vector<game::AICus*> customers;
    ASSERT_TRUE(FramesUntil(
        [&] {
          customers = Level().GetComponentsInChildren<game::AICus>();
          if (static_cast<int>(customers.size()) < game::sale_level::kCustomers) return false;
          for (const game::AICus* c : customers) {
            if (!c->collect || glm::length(c->agent->velocity()) > 0.02f) return false;
          }
          return true;
        },
        60 * 40));
    Frames(2);
    std::vector<engine::Rect> bubbles;
    for (std::size_t i = 0; i < customers.size(); ++i) {
      const vec3 at = customers[i]->transform().position();
      EXPECT_LT(glm::distance(vec3(at.x, 0.0f, at.z), stand), 5.0f) << "waiting at the shelf";
      for (std::size_t j = 0; j < i; ++j) {
        const vec3 other = customers[j]->transform().position();
        EXPECT_GE(glm::distance(vec3(at.x, 0.0f, at.z), vec3(other.x, 0.0f, other.z)), 1.0f) << i << " and " << j;
      }
      const auto* rect = customers[i]->NeedBubble()->gameObject().GetComponent<engine::RectTransform>();
      const engine::Rect bubble = onScreen(rect->WorldCorners(), true);
      EXPECT_TRUE(bubble.x >= 0.0f && bubble.y >= 0.0f && bubble.x + bubble.width <= screen.x &&
                  bubble.y + bubble.height <= screen.y)
          << "bubble " << i;
      for (const engine::Rect& b : bubbles) EXPECT_TRUE(apart(bubble, b)) << "bubble " << i << " over another";
      for (const engine::Rect& panel : hud) EXPECT_TRUE(apart(bubble, panel)) << "bubble " << i << " under the HUD";
      bubbles.push_back(bubble);
    }
  }
}

}  // namespace
}  // namespace scenario
