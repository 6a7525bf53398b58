#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Templates;
}

namespace game {

class PrefebNeed;

// Plain counters standing where the cashier desks go until the desks exist: a box with a sign.
inline constexpr std::string_view kStandInDeskTemplates[] = {"StandInCashierDesk0", "StandInCashierDesk1"};

// The staff the hiring pads bring, by pad number: shelf worker, cashier 0, maker worker, cashier 1.
// Until the workers and cashiers exist, these names build figures that stand where they were hired
// (the unlock test level's places: the workers behind their pads, the cashiers behind their desks).
inline constexpr std::string_view kStaffTemplates[] = {"ShelfWorker", "Cashier0", "MakerWorker", "Cashier1"};
inline constexpr engine::vec3 kStandInStaffAt[] = {
    {8.0f, 0.0f, -20.0f}, {-32.0f, 0.0f, -22.6f}, {24.0f, 0.0f, -20.0f}, {-24.0f, 0.0f, -22.6f}};

void RegisterUnlockBuildTemplates(engine::Templates& templates);

// What each pad builds, by kind and pad number (PrefebNeed's build lists), and the staff list.
void FillBuildLists(PrefebNeed& registry);

}  // namespace game
