#pragma once

#include <string_view>

namespace engine {
class Templates;
}

namespace game {

class PrefebNeed;

// Plain counters standing where the cashier desks go until the desks exist: a box with a sign.
inline constexpr std::string_view kStandInDeskTemplates[] = {"StandInCashierDesk0", "StandInCashierDesk1"};

// The staff the hiring pads bring, by pad number: shelf worker, cashier 0, maker worker, cashier 1.
inline constexpr std::string_view kStaffTemplates[] = {"ShelfWorker", "Cashier0", "MakerWorker", "Cashier1"};

void RegisterUnlockBuildTemplates(engine::Templates& templates);

// What each pad builds, by kind and pad number (PrefebNeed's build lists), and the staff list.
void FillBuildLists(PrefebNeed& registry);

}  // namespace game
