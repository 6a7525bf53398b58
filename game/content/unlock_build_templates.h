#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "game/content/cashier_desk_templates.h"
#include "game/content/worker_templates.h"

namespace engine {
class Templates;
}

namespace game {

class PrefebNeed;

// The staff the hiring pads bring, by pad number: shelf worker, cashier 0, maker worker, cashier 1.
inline constexpr std::string_view kStaffTemplates[] = {kShelfWorkerTemplate, kCashierTemplates[0], kMakerWorkerTemplate,
                                                       kCashierTemplates[1]};

void RegisterUnlockBuildTemplates(engine::Templates& templates);

// What each pad builds, by kind and pad number (PrefebNeed's build lists), and the staff list.
void FillBuildLists(PrefebNeed& registry);

}  // namespace game
