#pragma once

#include <string>
#include <string_view>

#include "game/production/item_type.h"

namespace engine {
class GameObject;
class Templates;
class World;
}  // namespace engine

namespace game {

// "MakerDesk_i11" turns i10 into i11, and so on for each conversion the shop uses.
std::string MakerDeskTemplateName(ItemType output);

// The numbers of a desk's worker points: its output is a pick-up point, and a desk fed with raw
// material has a drop-off point at its input. Desks fed with made goods have none.
struct MakerDeskPoints {
  static constexpr int kNone = -1;  // the desk has no such point
  int getNum;
  int putNum;
};

// The numbers the desk templates use: outputs 4, 5 (wool), 11, 12 (silk), 17, 18 (cotton), the
// pick-up slots of the shelves for those goods; inputs 0 (wool), 3 (silk), 5 (cotton).
MakerDeskPoints DefaultMakerDeskPoints(ItemType output);

// A desk making `output` whose points carry the given numbers; a level placing several desks of
// one kind may number them apart.
engine::GameObject* BuildMakerDesk(engine::World& world, ItemType output, MakerDeskPoints points);

// One desk per conversion: i10->i11, i11->i12, i20->i21, i21->i22, i30->i31, i31->i32.
void RegisterMakerDeskTemplates(engine::Templates& templates);

}  // namespace game
