#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "game/content/maker_desk_templates.h"

namespace engine {
class GameObject;
class Templates;
class World;
}  // namespace engine

namespace game {

// A small level to play the production chain in: floor and walls, the save component, the shelf
// registry, the player, one spawner of each line, the wool-to-yarn desk, a yarn shelf and a trash
// bin. The game plays it with `--level ProductionTestLevel`.
inline constexpr std::string_view kProductionTestLevel = "ProductionTestLevel";
inline constexpr std::string_view kTrashBinTemplate = "TrashBin";

// Where things stand, in the level's space. Stations face -z: their zones lie on that side.
namespace test_level {
inline constexpr engine::vec3 kFloorCentre{0.0f, 0.0f, 1.0f};
inline constexpr engine::vec2 kFloorSize{30.0f, 30.0f};  // x -15..15, z -14..16
inline constexpr engine::vec3 kSheepAt{-8.0f, 0.0f, 12.0f};
inline constexpr engine::vec3 kSilkAt{0.0f, 0.0f, 12.0f};
inline constexpr engine::vec3 kCottonAt{8.0f, 0.0f, 12.0f};
inline constexpr engine::vec3 kYarnDeskAt{-6.0f, 0.0f, 4.0f};
inline constexpr engine::vec3 kYarnShelfAt{4.0f, 0.0f, 4.0f};
inline constexpr engine::vec3 kTrashBinAt{7.0f, 0.0f, -2.0f};
inline constexpr engine::vec3 kPlayerAt{-10.0f, 0.0f, -5.0f};
inline constexpr engine::vec3 kYarnShelfStand{4.0f, 0.0f, 2.0f};  // the middle of the shelf's volume
inline constexpr int kShelfPlaces = 9;
// Worker points: spawner groups 0, 7, 13; the yarn desk's output 4 and input 0.
inline constexpr int kSheepPickUp = 0;
inline constexpr int kSilkPickUp = 7;
inline constexpr int kCottonPickUp = 13;
inline constexpr MakerDeskPoints kYarnDeskPoints{4, 0};
inline constexpr int kPickUpSlots = 19;  // 0 to 18, every slot the workers read
inline constexpr int kDropOffSlots = 6;  // 0 to 5, the inputs of the desk templates
}  // namespace test_level

// Builds the layout as a level object named `name`. The player is the "Player" template when the
// build has one, else a bare stand-in with the layout the stations rely on.
engine::GameObject* BuildProductionTestLevel(engine::World& world, const std::string& name);

// Registers the level and everything it places (items, stations, desks, shelves, bin).
void RegisterProductionTemplates(engine::Templates& templates);

}  // namespace game
