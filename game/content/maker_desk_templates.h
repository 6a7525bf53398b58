#pragma once

#include <string>
#include <string_view>

#include "game/production/item_type.h"

namespace engine {
class Templates;
}

namespace game {

// "MakerDesk_i11" turns i10 into i11, and so on for each conversion the shop uses.
std::string MakerDeskTemplateName(ItemType output);

// One desk per conversion: i10->i11, i11->i12, i20->i21, i21->i22, i30->i31, i31->i32.
void RegisterMakerDeskTemplates(engine::Templates& templates);

}  // namespace game
