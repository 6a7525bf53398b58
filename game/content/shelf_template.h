#pragma once

#include <string>

#include "game/production/item_type.h"

namespace engine {
class Templates;
}

namespace game {

// "Shelf_i10", "Shelf_i11" and so on, one per kind: a station whose child 0 is the shelf (PutDown, its
// six children the slots), child 1 its carpet and child 2 its cabinet.
std::string ShelfTemplateName(ItemType kind);

void RegisterShelfTemplates(engine::Templates& templates);

}  // namespace game
