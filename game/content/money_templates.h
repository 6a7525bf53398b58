#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Templates;
class Transform;
class World;
}  // namespace engine

namespace game {

class MoneyTrigger;

inline constexpr std::string_view kMoneyTemplate = "Money";            // one unit of money
inline constexpr std::string_view kLooseMoneyTemplate = "LooseMoney";  // a unit lying loose, taken once
inline constexpr std::string_view kStartMoneyTemplate = "StartMoney";  // the heap waiting at the level start

void RegisterMoneyTemplates(engine::Templates& templates);

// A start-money heap of `coins` coins (the template holds six); each coin is one coin for the wallet.
engine::GameObject* BuildStartMoney(engine::World& world, int coins);

// Gives a cashier desk its money pile: appends the pile (with its trigger volume) and then its slot
// markers to the desk's children. Call it when the desk has exactly one child, so that the pile
// becomes child 1 and the markers child 2. `at` is the pile's place on the desk.
MoneyTrigger& AddMoneyPile(engine::World& world, engine::Transform& desk, engine::vec3 at);

}  // namespace game
