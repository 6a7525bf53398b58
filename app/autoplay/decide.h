#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "app/autoplay/shop_view.h"

namespace app::autoplay {

// What the autoplayer is busy with, most urgent first: the order is the priority list.
enum class Task {
  ChaseThief,    // a thief runs off with money
  BuyPad,        // the offered pad it wants most costs no more than the wallet holds
  CollectMoney,  // money lies on a pile or the floor
  Serve,         // a customer waits at a desk with no cashier
  Stock,         // carrying goods a shelf with room sells
  Feed,          // carrying what a maker desk with room takes in
  Fetch,         // picking up goods for the shortest shelf, or what its desk needs
  Trash,         // the hand is full of goods nothing takes
  SaveUp,        // standing on the pad it wants most, paying what the wallet holds
  Wait,          // nothing to do: waiting by the money pile
};

constexpr int kTaskCount = static_cast<int>(Task::Wait) + 1;
std::string_view TaskName(Task task);

struct Goal {
  Task task = Task::Wait;
  Area area;                                  // where to stand; its centre is where to walk
  bool moving = false;                        // a chase: the target moves
  game::ItemType kind = game::ItemType::i10;  // Stock, Feed, Fetch: the goods concerned
  bool locked = false;                        // BuyPad: the pad wants the player to step off and on again
  bool hasSpot = true;                        // false: nowhere in particular to go (Wait)
};

// A pile worth walking to while other work waits (or one that would pay for the pad wanted);
// smaller ones are collected when idle.
constexpr int kPileWorthAWalk = 15;

// The first entry of the priority list that applies. `avoid` holds spots the player could not
// reach lately; ties are broken with `rng`.
Goal Decide(const ShopView& view, std::mt19937_64& rng, const std::vector<engine::vec3>& avoid = {});

// The goal brought up to date with a new look at the shop, or nothing once it is done or
// pointless (the pad is paid, the pile empty, the hand full...).
std::optional<Goal> Refresh(const Goal& goal, const ShopView& view);

// Whether `next` should replace the goal being worked on: urgent work interrupts less urgent work,
// and anything interrupts waiting; otherwise a started errand is finished first.
bool Interrupts(const Goal& next, const Goal& current);

}  // namespace app::autoplay
