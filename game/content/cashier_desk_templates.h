#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Templates;
}

namespace game {

// "CashierDesk" (desk 0) and "CashierDesk1": the counter, the money pile with its slot markers,
// six packing points, the counter top the goods are priced on, the mat the player stands on.
// "Bag" is what flies to a customer; "Cashier0" and "Cashier1" the hired cashiers of the desks.
inline constexpr std::string_view kCashierDeskTemplates[] = {"CashierDesk", "CashierDesk1"};
inline constexpr std::string_view kCashierTemplates[] = {"Cashier0", "Cashier1"};
inline constexpr std::string_view kBagTemplate = "Bag";

// In the desk's space: customers queue on its +z side and face it, the player and the cashier
// stand on its -z side.
namespace desk_layout {
inline constexpr engine::vec3 kCustomerStand{0.0f, 0.0f, 3.0f};
inline constexpr engine::vec3 kMatAt{0.0f, 0.0f, -2.2f};
inline constexpr engine::vec3 kPileAt{3.4f, 0.0f, -0.4f};
inline constexpr engine::vec3 kCashierAt{1.2f, 0.0f, -2.2f};  // the hired cashier's post
}  // namespace desk_layout

void RegisterCashierDeskTemplates(engine::Templates& templates);

}  // namespace game
