#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "game/content/worker_templates.h"

namespace engine {
class Templates;
}

namespace game {

class PrefebNeed;

// Plain counters standing where the cashier desks go until the desks exist: a box with a sign.
inline constexpr std::string_view kStandInDeskTemplates[] = {"StandInCashierDesk0", "StandInCashierDesk1"};

// The staff the hiring pads bring, by pad number: shelf worker, cashier 0, maker worker, cashier 1.
// The workers are the real ones (worker_templates); until the cashiers exist, their names build
// figures that stand behind their desks in the unlock test level.
inline constexpr std::string_view kStaffTemplates[] = {kShelfWorkerTemplate, "Cashier0", kMakerWorkerTemplate,
                                                       "Cashier1"};
inline constexpr engine::vec3 kStandInCashierAt[] = {{-32.0f, 0.0f, -22.6f}, {-24.0f, 0.0f, -22.6f}};

void RegisterUnlockBuildTemplates(engine::Templates& templates);

// What each pad builds, by kind and pad number (PrefebNeed's build lists), and the staff list.
void FillBuildLists(PrefebNeed& registry);

}  // namespace game
