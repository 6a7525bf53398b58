// Customers waiting at one shelf or desk: each at a spot of its own, none inside another.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "game/core/process.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cus.h"
#include "game/npc/cashier_desk.h"
#include "game/npc/stand_spots.h"
#include "game/production/put_down.h"
#include "tests/game/npc/sale_fixture.h"

namespace {

using engine::vec3;
using game::AICus;
using game::ItemType;
using game::StandSpots;

// Shoulder to shoulder, arms included, of the widest customer look.
constexpr float kBodyWidth = 1.0f;

float Across(vec3 a, vec3 b) {
  return glm::distance(vec3(a.x, 0.0f, a.z), vec3(b.x, 0.0f, b.z));
}

TEST(StandSpots, SpotsLieApartOnTheCustomersSideOfTheStation) {
  const vec3 point(10.0f, 0.0f, 4.0f);
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "station on -z" : "station on +z");
    std::vector<vec3> spots;
    for (int i = 0; i < 3 * StandSpots::kPerRow; ++i) spots.push_back(StandSpots::SpotAt(point, reverse, i));
    EXPECT_EQ(spots[0], point) << "the first customer stands where the station is served from";
    for (std::size_t i = 0; i < spots.size(); ++i) {
      // Never on the station's side of the point.
      if (reverse) {
        EXPECT_GE(spots[i].z, point.z) << i;
      } else {
        EXPECT_LE(spots[i].z, point.z) << i;
      }
      EXPECT_EQ(spots[i].y, point.y);
      for (std::size_t j = i + 1; j < spots.size(); ++j) {
        EXPECT_GE(Across(spots[i], spots[j]), StandSpots::kSpacing - 1e-4f) << i << " and " << j;
      }
    }
    // The front row fills first: three along the front before anyone stands behind.
    for (int i = 0; i < StandSpots::kPerRow; ++i) EXPECT_EQ(spots[static_cast<std::size_t>(i)].z, point.z) << i;
  }
}

class CrowdTest : public npc_test::SaleTest {
 protected:
  void SetUp() override {
    BuildShop({ItemType::i11});
    game::Process::normalData->itemUnlock = 1.0f;  // every order is for shelf 0 only
  }

  std::vector<AICus*> Spawn(int count) {
    std::vector<AICus*> customers;
    for (int i = 0; i < count; ++i) customers.push_back(&SpawnCustomer());
    StepSteps(1);
    return customers;
  }
  static bool AtRest(const std::vector<AICus*>& customers) {
    for (const AICus* c : customers) {
      if (!c->collect || glm::length(c->agent->velocity()) > 0.02f) return false;
    }
    return true;
  }
  static void ExpectApart(const std::vector<AICus*>& customers) {
    for (std::size_t i = 0; i < customers.size(); ++i) {
      for (std::size_t j = i + 1; j < customers.size(); ++j) {
        EXPECT_GE(Across(customers[i]->transform().position(), customers[j]->transform().position()), kBodyWidth)
            << "customers " << i << " and " << j;
      }
    }
  }
};

TEST_F(CrowdTest, CustomersWaitingAtOneShelfStandABodyApart) {
  for (int count : {2, 3, 5}) {
    SCOPED_TRACE(std::to_string(count) + " customers");
    std::vector<AICus*> customers = Spawn(count);
    // The shelf is empty, so they all stay and wait.
    ASSERT_TRUE(StepUntil([&] { return AtRest(customers); }));
    StepSteps(50);
    ExpectApart(customers);
    for (AICus* c : customers) {
      EXPECT_LT(Across(c->transform().position(), c->tarPos), 0.3f) << "on its own spot";
      EXPECT_LT(Across(c->transform().position(), ShelfStand(0)), 4.0f) << "at the shelf";
      world.Destroy(&c->gameObject());
    }
    StepSteps(1);
  }
}

TEST_F(CrowdTest, CustomersWaitingAtTheDeskStandABodyApartAndAreAllServed) {
  for (int count : {2, 3}) {
    SCOPED_TRACE(std::to_string(count) + " customers");
    std::vector<AICus*> customers = Spawn(count);
    // Nobody serves: they shop, the shelf refilled as it runs empty, then all wait at the desk.
    ASSERT_TRUE(StepUntil(
        [&] {
          int wanted = 0;
          for (const AICus* c : customers) wanted += c->goodsWanted();
          if (wanted > 0 && shelves[0]->count() == 0) Stock(0, ItemType::i11, std::min(wanted, 6));
          return wanted == 0 && AtRest(customers);
        },
        6000));
    StepSteps(50);
    ExpectApart(customers);
    for (AICus* c : customers) {
      EXPECT_LT(Across(c->transform().position(), c->tarPos), 0.3f) << "on its own spot";
      EXPECT_LT(Across(c->transform().position(), vec3(22.0f, 0.0f, -7.0f)), 4.0f) << "at the desk";
    }

    // Each in turn is served from its own spot, pays and leaves.
    desk->PlayerCome(true);
    std::vector<engine::Ref<AICus>> waiting(customers.begin(), customers.end());
    ASSERT_TRUE(StepUntil(
        [&] {
          for (const auto& c : waiting) {
            if (c && !c->leaving()) return false;
          }
          return true;
        },
        3000));
    desk->PlayerCome(false);
    ASSERT_TRUE(StepUntil(
        [&] {
          for (const auto& c : waiting) {
            if (c) return false;
          }
          return true;
        },
        3000))
        << "all walked out";
  }
}

TEST_F(CrowdTest, ASpotIsKeptWhileHeldAndFreedWhenItsCustomerMovesOnOrIsGone) {
  game::StandSpots& spots = game::AIAllPos::aipos->customerSpots;
  std::vector<AICus*> c = Spawn(3);
  const vec3 shelf = ShelfStand(0);
  const vec3 desk = vec3(22.0f, 0.0f, -7.0f);
  // The three took the first three spots of the shelf, one each.
  EXPECT_EQ(c[0]->tarPos, StandSpots::SpotAt(shelf, false, 0));
  EXPECT_EQ(c[1]->tarPos, StandSpots::SpotAt(shelf, false, 1));
  EXPECT_EQ(c[2]->tarPos, StandSpots::SpotAt(shelf, false, 2));
  EXPECT_EQ(spots.Claim(shelf, false, *c[1]), c[1]->tarPos) << "asking again keeps the spot";

  // Moving on to the desk frees the shelf spot, which the next comer takes.
  EXPECT_EQ(spots.Claim(desk, true, *c[0]), StandSpots::SpotAt(desk, true, 0));
  AICus& late = SpawnCustomer();
  StepSteps(1);
  EXPECT_EQ(late.tarPos, StandSpots::SpotAt(shelf, false, 0));

  // A customer that is gone leaves its spot free, and so does one that leaves the shop.
  world.Destroy(&c[2]->gameObject());
  StepSteps(1);
  AICus& later = SpawnCustomer();
  StepSteps(1);
  EXPECT_EQ(later.tarPos, StandSpots::SpotAt(shelf, false, 2));
  spots.Release(*c[0]);
  EXPECT_EQ(spots.Claim(desk, true, *c[1]), StandSpots::SpotAt(desk, true, 0));
}

}  // namespace
