#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The kind of an item: the first digit is the production line, the second the stage within it.
enum class ItemType : std::int32_t { i10 = 0, i11, i12, i20, i21, i22, i30, i31, i32 };

constexpr int kItemTypeCount = 9;

constexpr int ToIndex(ItemType type) { return static_cast<int>(type); }

// Made goods have a carried and a displayed look; raw materials have a single look.
constexpr bool IsMadeKind(ItemType type) {
  switch (type) {
    case ItemType::i11:
    case ItemType::i12:
    case ItemType::i21:
    case ItemType::i22:
    case ItemType::i31:
    case ItemType::i32:
      return true;
    default:
      return false;
  }
}

// Stage within the line: 0 raw, 1 and 2 made. The cashier prices a good by it.
constexpr int Stage(ItemType type) { return ToIndex(type) % 3; }

std::string_view ItemTypeName(ItemType type);

}  // namespace game
