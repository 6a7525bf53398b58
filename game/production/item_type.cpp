/*
 * Turns an item kind into its name for dumps, with "?" for a value outside 0 to 8.
 */
#include "game/production/item_type.h"

namespace game {

std::string_view ItemTypeName(ItemType type) {
  static constexpr std::string_view kNames[kItemTypeCount] = {"i10", "i11", "i12", "i20", "i21",
                                                              "i22", "i30", "i31", "i32"};
  const int index = ToIndex(type);
  return index >= 0 && index < kItemTypeCount ? kNames[index] : std::string_view("?");
}

}  // namespace game
