#include "game/content/shop_decor.h"

#include <string>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/level_parts.h"
#include "game/content/production_test_level.h"
#include "game/content/shop_layout.h"
#include "game/content/template_parts.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using shop_level::Area;

namespace {

// Ground tints lie just above the floor and below every mat and pad.
constexpr float kTintHeight = 0.006f;

struct Plot {
  const char* name;
  Area area;
  vec4 color;
};
// Each line's farm and workshop (z 7 to 31) in its colour family: warm rose for wool, fresh green
// for silk, sky blue for cotton; the shop floor and the checkouts in calm neutrals.
constexpr Plot kPlots[] = {
    {"WoolFarm", {4.0f, 39.0f, 18.5f, 31.0f}, {0.78f, 0.86f, 0.6f, 1.0f}},
    {"WoolWorkshop", {4.0f, 41.0f, 7.0f, 18.5f}, {0.93f, 0.78f, 0.74f, 1.0f}},
    {"SilkFarm", {46.0f, 81.0f, 18.5f, 31.0f}, {0.7f, 0.86f, 0.55f, 1.0f}},
    {"SilkWorkshop", {48.0f, 74.0f, 7.0f, 18.5f}, {0.93f, 0.88f, 0.66f, 1.0f}},
    {"CottonFarm", {94.0f, 129.0f, 18.5f, 31.0f}, {0.74f, 0.85f, 0.62f, 1.0f}},
    {"CottonWorkshop", {96.0f, 122.0f, 7.0f, 18.5f}, {0.76f, 0.85f, 0.95f, 1.0f}},
    {"ShopFloor", {4.0f, 126.0f, -3.5f, 5.5f}, {0.95f, 0.93f, 0.88f, 1.0f}},
    {"Checkout", {12.0f, 38.0f, -21.0f, -6.0f}, {0.8f, 0.74f, 0.86f, 1.0f}},
    {"Checkout1", {110.0f, 139.0f, -59.0f, -42.0f}, {0.8f, 0.74f, 0.86f, 1.0f}},
    {"StaffRoom", {17.0f, 84.0f, 32.0f, 45.0f}, {0.82f, 0.8f, 0.76f, 1.0f}},
};

constexpr vec4 kDoorFrame{0.45f, 0.3f, 0.2f, 1.0f};
constexpr vec4 kDoorMat{0.55f, 0.25f, 0.22f, 1.0f};
constexpr vec4 kStaffMat{0.35f, 0.45f, 0.6f, 1.0f};
constexpr vec4 kPot{0.75f, 0.45f, 0.3f, 1.0f};
constexpr vec4 kLeaves{0.3f, 0.62f, 0.32f, 1.0f};

void AddPlot(engine::World& world, Transform& level, const Plot& p) {
  const vec3 at = p.area.Centre() + vec3(0.0f, kTintHeight, 0.0f);
  const vec3 size(p.area.Size().x, 1.0f, p.area.Size().y);
  AddPart(world, level, p.name, MeshKind::Plane, at, size, p.color);
}

// A door in a wall running along x: two posts and a lintel at `wallZ`, a mat on the inside.
void AddDoor(engine::World& world, Transform& level, const char* name, float x, float wallZ, float inward, vec4 mat) {
  Transform& door = AddChild(world, level, name, vec3(x, 0.0f, wallZ));
  for (float side : {-1.6f, 1.6f}) {
    AddPart(world, door, "Post", MeshKind::Box, vec3(side, 1.2f, 0.0f), vec3(0.4f, 2.4f, 0.8f), kDoorFrame);
  }
  AddPart(world, door, "Lintel", MeshKind::Box, vec3(0.0f, 2.5f, 0.0f), vec3(3.6f, 0.3f, 0.8f), kDoorFrame);
  AddPart(world, door, "Mat", MeshKind::Plane, vec3(0.0f, 0.015f, 1.8f * inward), vec3(3.0f, 1.0f, 2.2f), mat);
}

void AddPlant(engine::World& world, Transform& level, vec3 at) {
  Transform& plant = AddChild(world, level, "Plant", at);
  AddPart(world, plant, "Pot", MeshKind::Cylinder, vec3(0.0f, 0.35f, 0.0f), vec3(0.8f, 0.35f, 0.8f), kPot);
  AddPart(world, plant, "Leaves", MeshKind::Sphere, vec3(0.0f, 1.2f, 0.0f), vec3(1.3f, 1.2f, 1.3f), kLeaves);
}

}  // namespace

void BuildShopDecor(engine::World& world, Transform& level) {
  using namespace shop_level;
  for (const Plot& p : kPlots) AddPlot(world, level, p);

  const float southWall = kHall.z0 - kWallThickness * 0.5f;
  for (vec3 door : kCustomerDoors) AddDoor(world, level, "CustomerDoor", door.x, southWall, 1.0f, kDoorMat);
  AddDoor(world, level, "StaffDoor", kStaffEntry.x, kHall.z1 + kWallThickness * 0.5f, -1.0f, kStaffMat);

  // Along the walls, clear of every walk: corners of the hall and the annex.
  for (vec3 at : {vec3(3.5f, 0.0f, 44.5f), vec3(138.5f, 0.0f, 44.5f), vec3(3.5f, 0.0f, -20.5f),
                  vec3(106.5f, 0.0f, -20.5f), vec3(138.5f, 0.0f, -58.5f), vec3(109.5f, 0.0f, -58.5f)}) {
    AddPlant(world, level, at);
  }

  // The workers' trash point is at the bin's front; the player throws a stack away here as well.
  if (engine::GameObject* bin = world.Instantiate(kTrashBinTemplate, &level)) {
    bin->transform().SetLocalPosition(kTrashBinAt);
  }
}

}  // namespace game
