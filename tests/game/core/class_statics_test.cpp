/*
 * Dirties seven class-wide members under one World, proves that the changes took, then creates a
 * second World and expects the defaults back. Each row of the table pairs an action that leaves a
 * value behind with a check for the default, so the three passes share one list. No step or reset
 * call comes between the last two passes, so creating the World has to do the work.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "game/core/m_main.h"
#include "game/core/prefeb_need.h"
#include "game/core/ui_manager.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/all_customer.h"
#include "game/player/camera_back.h"
#include "game/player/player_move.h"

namespace {

struct StaticCase {
  const char* name;
  std::function<void(engine::World&)> leave;  // what a finished game leaves behind
  std::function<bool()> atDefault;
};

// Nobody resets by hand: the World's own list does, for classes of every subsystem.
TEST(ClassStatics, ANewWorldStartsEveryClassWideMemberAtItsDefault) {
  // CameraBack::backing defaults to true, so its row leaves false; the other rows leave something
  // set, non-empty or non-zero.
  const StaticCase cases[] = {
      {"M_Main::runTime", [](engine::World&) { game::M_Main::runTime = 12.5f; },
       [] { return game::M_Main::runTime == 0.0f; }},
      {"PrefebNeed::money", [](engine::World&) { game::PrefebNeed::money = "Coin"; },
       [] { return game::PrefebNeed::money.empty(); }},
      {"UI_Manager::InUI", [](engine::World&) { game::UI_Manager::InUI = true; },
       [] { return !game::UI_Manager::InUI; }},
      {"AllCustomer::historyNum", [](engine::World&) { game::AllCustomer::historyNum = 7; },
       [] { return game::AllCustomer::historyNum == 0; }},
      {"AIAllPos::aipos",
       [](engine::World& w) { game::AIAllPos::aipos = w.CreateObject("Registry")->AddComponent<game::AIAllPos>(); },
       [] { return !game::AIAllPos::aipos; }},
      {"PlayerMove::playerMove",
       [](engine::World& w) { game::PlayerMove::playerMove = w.CreateObject("P")->AddComponent<game::PlayerMove>(); },
       [] { return !game::PlayerMove::playerMove; }},
      {"CameraBack::backing", [](engine::World&) { game::CameraBack::backing = false; },
       [] { return game::CameraBack::backing; }},
  };
  // The old world stays alive: a Ref into it would still read as set.
  auto old = std::make_unique<engine::World>();
  for (const StaticCase& c : cases) c.leave(*old);
  // Without this pass, a row whose action did nothing would satisfy the final check even if no
  // reset took place.
  for (const StaticCase& c : cases) ASSERT_FALSE(c.atDefault()) << c.name << " was not changed";
  engine::World next;
  for (const StaticCase& c : cases) EXPECT_TRUE(c.atDefault()) << c.name;
}

}  // namespace
