#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Templates;
}

namespace game {

// A level to play the road of one sale in: three production lines feeding three shelves, cashier
// desk 0 with its money pile, start money beside the player, customers coming in at two doors,
// and a record that lets four of them in at a time, wanting yarn (one special customer also silk).
inline constexpr std::string_view kSaleTestLevel = "SaleTestLevel";

// Where things stand, in world space (the level sits at the origin). The desk's customer stand is
// the registry's default for desk 0, and the floor reaches the cashiers' staff entrance.
namespace sale_level {
inline constexpr engine::vec3 kFloorCentre{22.0f, 0.0f, 12.0f};
inline constexpr engine::vec2 kFloorSize{48.0f, 64.0f};  // x -2..46, z -20..44
inline constexpr engine::vec3 kDeskAt{22.0f, 0.0f, -10.0f};
inline constexpr engine::vec3 kShelfAt[] = {{12.0f, 0.0f, 3.0f}, {22.0f, 0.0f, 3.0f}, {32.0f, 0.0f, 3.0f}};
inline constexpr engine::vec3 kShelfStand{0.0f, 0.0f, -2.0f};  // from a shelf: the middle of its volume
inline constexpr engine::vec3 kEntries[] = {{2.0f, 0.0f, -17.0f}, {42.0f, 0.0f, -17.0f}};
inline constexpr engine::vec3 kPlayerAt{18.0f, 0.0f, -15.0f};
inline constexpr engine::vec3 kStartMoneyAt{13.0f, 0.0f, -15.0f};
inline constexpr int kCustomers = 4;
inline constexpr float kGoodsOnOffer = 1.5f;
}  // namespace sale_level

// Needs the production, customer and cashier desk templates registered.
void RegisterSaleTestLevel(engine::Templates& templates);

}  // namespace game
